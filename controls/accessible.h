// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QString;

// What a screen reader finds of the program's own controls. Qt describes its stock widgets by
// itself; the oval button and the record navigator paint themselves, so they tell it here what
// they are: the oval button a push button named by its caption without the "&", the navigator a
// tool bar of push buttons named by their hints, each pressed as a click presses it. A label
// that shows a figure (a total, a date) keeps a fixed name and gives the figure as its value and
// description, where a plain label's name would be the figure alone.
namespace Accessibility
{
// Installs the descriptions above, before the controls are made; later calls do nothing.
void Install();
// Marks `label` as showing a figure called `name`.
void NameFigure(QLabel *label, const QString &name);
// The caption as read aloud: single "&" dropped, "&&" read as "&".
QString WithoutMnemonic(const QString &caption);
} // namespace Accessibility
