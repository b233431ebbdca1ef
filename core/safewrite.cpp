// SPDX-License-Identifier: MIT
#include "core/safewrite.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

QString FolderProblem(const QString &path)
{
    // The absolute path of the file's info is the folder that holds it; a relative `path` is
    // resolved against the current directory first.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        return QStringLiteral("a pasta \"%1\" não existe")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("\"%1\" não é uma pasta")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("não há permissão para gravar na pasta \"%1\"")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    // Checked after the folder tests: the folder can be fine while the target's own name is taken
    // by a directory, which a saved file could not replace.
    if (QFileInfo(path).isDir())
        return QStringLiteral("já existe uma pasta com esse nome");
    return {};
}

// Each case keeps the system's text in parentheses so its detail is not lost; error kinds without
// a case of their own fall to "erro do sistema".
QString FileErrorReason(QFileDevice::FileError error, const QString &systemText)
{
    switch (error) {
    case QFileDevice::ResourceError:
        return QStringLiteral("não há espaço livre no disco (%1)").arg(systemText);
    case QFileDevice::PermissionsError:
        return QStringLiteral("não há permissão para gravar esse arquivo (%1)").arg(systemText);
    case QFileDevice::WriteError:
        return QStringLiteral("a gravação falhou; o disco pode estar cheio (%1)").arg(systemText);
    case QFileDevice::RenameError:
        return QStringLiteral("o arquivo novo não pôde tomar o lugar do antigo (%1)")
            .arg(systemText);
    default:
        return QStringLiteral("erro do sistema (%1)").arg(systemText);
    }
}

// Used when a write falls short without a file error; strerror gives the system's text, decoded
// from the local 8-bit encoding.
QString SystemErrorReason(int error)
{
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    // ENOSPC and, on platforms that define it, EDQUOT (a quota exceeded) both read as no free
    // space.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("não há espaço livre no disco (%1)").arg(text);
    case EFBIG:
        return QStringLiteral("o arquivo passa do tamanho permitido (%1)").arg(text);
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para gravar esse arquivo (%1)").arg(text);
    case EROFS:
        return QStringLiteral("o disco só permite leitura (%1)").arg(text);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe (%1)").arg(text);
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome (%1)").arg(text);
    default:
        return QStringLiteral("erro do sistema (%1)").arg(text);
    }
}

// Example: path "a/b.txt" on Windows with reason "x" gives: Não foi possível gravar o arquivo
// "a\b.txt": x.
QString WriteFailureMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Callers get either the whole file or an Error: each failure after the save file opens discards
// its temporary file before throwing, so a file already at `path` is left as it was.
void WriteFileSafely(const QString &path, const QByteArray &bytes)
{
    const QString problem = FolderProblem(path);
    if (!problem.isEmpty())
        throw Error(WriteFailureMessage(path, problem));
    // QSaveFile writes to a temporary file and gives it the target's name only on commit.
    QSaveFile file(path);
    // Reads the file's error and text before discarding the temporary file, then throws.
    auto fail = [&] {
        const QString reason = FileErrorReason(file.error(), file.errorString());
        file.cancelWriting();
        throw Error(WriteFailureMessage(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // Cleared so that a nonzero errno after the write comes from this write, not from an earlier
    // call.
    errno = 0;
    // write returns -1 on an error or fewer bytes than asked on a short write; both are caught by
    // comparing with the full size.
    if (file.write(bytes) != bytes.size()) {
        // A short write sets no error of the file's own: the system's number says why.
        const int error = errno;
        // When the file did record an error, fail() below reports that one instead.
        if (file.error() == QFileDevice::NoError) {
            file.cancelWriting();
            throw Error(WriteFailureMessage(
                path, error ? SystemErrorReason(error)
                            : QStringLiteral("a gravação ficou incompleta; o disco pode estar "
                                             "cheio")));
        }
        fail();
    }
    // A failure here can be the rename itself, which FileErrorReason reports as the new file not
    // taking the old one's place.
    if (!file.commit())
        throw Error(WriteFailureMessage(path, FileErrorReason(file.error(), file.errorString())));
}
