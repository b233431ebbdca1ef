// SPDX-License-Identifier: MIT
#include "tempfolder.h"

#include <QFile>

// Only plain files are read, sorted by name; a file that cannot be opened for reading is left out
// without failing.
QMap<QString, QByteArray> FilesOfFolder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), file.readAll());
    }
    return files;
}
