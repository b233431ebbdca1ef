// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writing a whole file so that a failure never leaves a partial one: the bytes go to a
// temporary file in the target's folder, which then takes the target's name. Failures throw
// Error with the file's name and the reason in Portuguese.

// Writes `bytes` as the file `path`, replacing a file of that name only once the new one is
// complete.
void WriteFileSafely(const QString &path, const QByteArray &bytes);

// Why the folder of `path` cannot take a new file (it does not exist, is no folder, or cannot be
// written), or an empty text when it can.
QString FolderProblem(const QString &path);

// A reason in Portuguese for a file operation that failed, from the file's error and the
// system's own text of it.
QString FileErrorReason(QFileDevice::FileError error, const QString &systemText);
// A reason in Portuguese from the system's error number (errno).
QString SystemErrorReason(int error);

// "Não foi possível gravar o arquivo "<path>": <reason>."
QString WriteFailureMessage(const QString &path, const QString &reason);
