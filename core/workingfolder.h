// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The working folder: where the templates, the background and the settings file are, named
// relative to it. Started inside a writable folder that holds the templates (the build's
// program folder, or a folder a user prepared), the program works there. Otherwise it works in
// the per-user folder, created on its first start and seeded from the installed templates; a
// file already there is never overwritten, so a user's own fundo.bmp stays.

// The background picture, read from the working folder.
extern const QString kBackgroundFileName; // fundo.bmp

// The per-user folder: $XDG_DATA_HOME/cheques, ~/.local/share/cheques when that variable is unset
// or not an absolute path; %LOCALAPPDATA%\Cheques on Windows. Absolute, without a trailing
// separator; not created here.
QString UserFolder();

// True when `folder` holds every template table (in any letter case).
bool HoldsTemplates(const QString &folder);

// Copies the templates and the background from `from` into `to`, creating `to` when missing;
// files already in `to` (in any letter case) are left as they are. False when `to` could not be
// created; a file that cannot be copied is passed over, as the data folder's seeding does.
bool SeedFolder(const QString &from, const QString &to);

// The folder to work in: `current` when it holds the templates and can be written; otherwise
// the per-user folder, seeded first from the first of `sources` that holds the templates, when
// it then holds them; otherwise `current`, and the start-up reports what is missing there as it
// always did.
QString ChooseWorkingFolder(const QString &current, const QStringList &sources);
