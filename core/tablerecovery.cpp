// SPDX-License-Identifier: MIT
#include "core/tablerecovery.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/indexfile.h"
#include "core/tablefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace
{

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    // On Windows the wide string carries the name to the file system unchanged. Elsewhere Qt's
    // file name encoding gives the bytes the system expects.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Why the file at `path` cannot be used, in Portuguese; `detail` is the engine's own account.
QString damageOf(const QString &path, const QString &detail)
{
    // The checks run from the plainest cause to the vaguest: a folder, an empty file, a file that
    // cannot be opened for reading, then a read-only file. Only a readable, writable, non-empty
    // file is called damaged, with the engine's `detail` attached.
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("é uma pasta, não um arquivo");
    if (info.size() == 0)
        return QStringLiteral("está vazio");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("não pode ser lido (%1)").arg(file.errorString());
    if (!info.isWritable())
        return QStringLiteral("está protegido contra gravação (%1)").arg(detail);
    return QStringLiteral("está danificado (%1)").arg(detail);
}

} // namespace

TableRecovery::TableRecovery(QString dataFolder, QString templateFolder)
    : m_dataFolder(std::move(dataFolder)), m_templateFolder(std::move(templateFolder))
{
}

QString TableRecovery::asideName(const QString &name, const QDateTime &when)
{
    // The time has a resolution of one second, so two files set aside in the same second can share
    // a name; `recover` settles that by appending a number.
    return QStringLiteral("%1.danificado-%2")
        .arg(name, when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString TableRecovery::dataPath(const QString &name) const
{
    return ResolveFileName(m_dataFolder, name);
}

QString TableRecovery::templatePath(const QString &name) const
{
    return ResolveFileName(m_templateFolder, name);
}

void TableRecovery::checkIndexFile(const QString &name, const QString &dataName,
                                   const QStringList &needed)
{
    const QString path = dataPath(name);
    // A missing index file with no template stays missing, and the engine then builds the index
    // from the data file.
    if (!QFileInfo::exists(path)) {
        if (QFileInfo::exists(templatePath(name)))
            takeTemplate(name);
        return;
    }
    IndexFile index;
    QString why;
    if (!index.load(path, dataName, &why)) {
        recover(name, damageOf(path, why));
        return;
    }
    // Every index in `needed` must be present; the first one missing sets the whole file aside.
    for (const QString &wanted : needed) {
        if (index.find(wanted) < 0) {
            // Closed before `recover` so the file is not held open while it is renamed.
            index.close();
            recover(name, QStringLiteral("não tem o índice %1").arg(wanted));
            return;
        }
    }
}

void TableRecovery::recoverDataFile(const QString &name, const QString &error)
{
    const QString path = dataPath(name);
    // A missing one: seeding found no template, or the file went since.
    recover(name, QFileInfo::exists(path) ? damageOf(path, error) : QString());
}

void TableRecovery::recover(const QString &name, const QString &reason)
{
    // The template is checked, as a regular file that opens for reading, before anything in the
    // data folder moves. A failure here leaves the damaged file untouched.
    const QString source = templatePath(name);
    // The damaged file stays where it is unless its template can take its place.
    if (!QFileInfo(source).isFile())
        throw EngineError(unusableTemplatesMessage({name}, {}));
    QFile model(source);
    if (!model.open(QIODevice::ReadOnly))
        throw EngineError(unusableTemplatesMessage({name}, model.errorString()));
    model.close();

    const QString path = dataPath(name);
    // With no file to keep, the template is simply copied and nothing is recorded, so `message`
    // does not mention it.
    if (!QFileInfo::exists(path)) {
        takeTemplate(name);
        return;
    }
    const QDateTime now(Today(), QTime::currentTime());
    QString aside = QDir(m_dataFolder).filePath(asideName(QFileInfo(path).fileName(), now));
    // On a clash the name gets "-2", then "-3", and so on, until no file of that name exists.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QDir(m_dataFolder)
                    .filePath(asideName(QFileInfo(path).fileName(), now) +
                              QStringLiteral("-%1").arg(n));
    // The `error_code` overload makes a failed rename report through `error` instead of throwing
    // `filesystem_error`, so the system's reason ends up in a Portuguese `EngineError`.
    std::error_code error;
    std::filesystem::rename(fsPath(path), fsPath(aside), error);
    if (error)
        throw EngineError(QStringLiteral("A pasta de dados %1 não pode ser gravada: %2")
                              .arg(QDir::toNativeSeparators(m_dataFolder),
                                   QString::fromLocal8Bit(error.message())));
    // Recorded once the rename has succeeded, before the copy. If the copy then throws, the file
    // is already under its new name.
    m_setAside.append({QFileInfo(path).fileName(), QFileInfo(aside).fileName(), reason});
    takeTemplate(name);
}

void TableRecovery::takeTemplate(const QString &name)
{
    // The target uses `name` as given. The default `copy_file` options report an error when the
    // target exists, which the callers avoid by copying only into a name that is absent or has
    // just been renamed away.
    const QString target = QDir(m_dataFolder).filePath(name);
    std::error_code error;
    std::filesystem::copy_file(fsPath(templatePath(name)), fsPath(target), error);
    // A template that cannot be written to (installed read-only) gives a copy that can.
    if (!error)
        std::filesystem::permissions(fsPath(target), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    if (error)
        throw EngineError(QStringLiteral("A pasta de dados %1 não pode ser gravada: %2")
                              .arg(QDir::toNativeSeparators(m_dataFolder),
                                   QString::fromLocal8Bit(error.message())));
}

// The first of `names` whose template is not a regular file gives the "missing" text. When all of
// them exist, the first name is blamed, with `error` as the reason.
QString TableRecovery::unusableTemplatesMessage(const QStringList &names,
                                                const QString &error) const
{
    const QString folder = QDir::toNativeSeparators(m_templateFolder);
    for (const QString &name : names)
        if (!QFileInfo(templatePath(name)).isFile())
            return QStringLiteral("O cálculo não pode começar: falta o modelo \"%1\" na pasta "
                                  "de trabalho %2. Copie-o de novo para essa pasta e reinicie "
                                  "o programa.")
                .arg(name, folder);
    return QStringLiteral("O cálculo não pode começar: o modelo \"%1\" da pasta de trabalho %2 "
                          "não pode ser usado (%3). Copie-o de novo para essa pasta e reinicie o "
                          "programa.")
        .arg(names.value(0), folder, error);
}

QString TableRecovery::message() const
{
    // No entries give an empty string. One entry gives a single sentence; several give a heading
    // and one line per file, in the order they were set aside.
    if (m_setAside.isEmpty())
        return {};
    const QString folder = QDir::toNativeSeparators(m_dataFolder);
    if (m_setAside.size() == 1) {
        const SetAside &file = m_setAside.first();
        return QStringLiteral(
                   "O arquivo \"%1\" da pasta de dados %2 %3. Ele foi guardado como "
                   "\"%4\" e substituído por uma cópia do modelo; o cálculo começa normalmente.")
            .arg(file.name, folder, file.reason, file.aside);
    }
    QString text = QStringLiteral("Arquivos da pasta de dados %1 não podiam ser usados: foram "
                                  "guardados com outro nome e substituídos por cópias dos "
                                  "modelos; o cálculo começa normalmente.")
                       .arg(folder);
    for (const SetAside &file : m_setAside)
        text += QStringLiteral("\n\"%1\" %2; guardado como \"%3\".")
                    .arg(file.name, file.reason, file.aside);
    return text;
}
