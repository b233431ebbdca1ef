// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

// The program: start-up, the main window's run, and the end. `shown`, when given, is called
// with the main window right after it was shown (the start-up benchmark watches it).
//
// Before the window is built the program moves into its working folder (core/workingfolder.h):
// the folder it was started in when that holds the templates and can be written, otherwise the
// per-user folder, seeded from the templates installed beside the program (share/cheques) or,
// for the build's program, in its own folder.
//
// CHEQUES_START_CHECK, when set to anything, makes the run a check that the program reaches
// its window with no error: every message box is written to stderr instead of the screen, as
// "caption: text" (a question is answered Cancel), the window closes as soon as it has been
// shown, as the close box closes it, and the exit code is 3 when any box was shown. The
// installation tests use it.
int RunCheques(int argc, char **argv, const std::function<void(QWidget &)> &shown = {});
