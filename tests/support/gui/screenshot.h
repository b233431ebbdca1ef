// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

// Keeps a picture of a window for a person to look at, in the folder that CHEQUES_SCREENSHOTS
// names; without it nothing is written, for tests write only into their temporary folders.
// False when the picture could not be saved.
inline bool KeepScreenshot(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("CHEQUES_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    const QString path = QDir(folder).filePath(name);
    if (!shot.save(path))
        return false;
    qInfo("screenshot: %s", qPrintable(path));
    return true;
}
