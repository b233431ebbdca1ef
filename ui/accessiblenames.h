// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Gives the main window's controls the names a screen reader reads, in Portuguese. A control's
// hint is its description; the oval buttons are named by their captions and the navigator's
// buttons by their hints (controls/accessible.h, installed before the window makes its
// controls). Labels that show a figure keep a fixed name and give the figure as their value.
void NameControlsForScreenReaders(QWidget &window);
