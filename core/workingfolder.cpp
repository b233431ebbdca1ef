// SPDX-License-Identifier: MIT
#include "core/workingfolder.h"

#include "core/calculationstore.h"
#include "core/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

const QString kBackgroundFileName = QStringLiteral("fundo.bmp");

QString UserFolder()
{
#ifdef Q_OS_WIN
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(base + QStringLiteral("/Cheques"));
#else
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directories say: the
    // folder must not move when the program changes its current folder.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/cheques"));
#endif
}

bool HoldsTemplates(const QString &folder)
{
    for (const QString &name : kSeedFiles)
        if (!QFile::exists(ResolveFileName(folder, name)))
            return false;
    return true;
}

bool SeedFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QStringList names = kSeedFiles;
    names << kBackgroundFileName;
    for (const QString &name : names) {
        if (QFile::exists(ResolveFileName(to, name)))
            continue;
        const QString source = ResolveFileName(from, name);
        const QString target = QDir(to).filePath(name);
        // Installed templates are read-only; the working copies must not be.
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return true;
}

QString ChooseWorkingFolder(const QString &current, const QStringList &sources)
{
    // A folder the settings file cannot be written in (the installed templates themselves, or
    // the install folder on Windows) is not worked in.
    if (HoldsTemplates(current) && QFileInfo(current).isWritable())
        return current;
    const QString user = UserFolder();
    for (const QString &source : sources) {
        if (HoldsTemplates(source)) {
            SeedFolder(source, user);
            break;
        }
    }
    return HoldsTemplates(user) ? user : current;
}
