// SPDX-License-Identifier: MIT
#include "core/diskfile.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// --- the system's calls --------------------------------------------------------------------------

namespace
{

// The base-class object whose calls are the system's. It is used whenever no test object is in
// place.
DiskIo g_system;

// The text of an errno value, as the system words it.
QString reasonOf(int error)
{
    // The message for an errno value, taken from the standard generic error category.
    return QString::fromStdString(std::generic_category().message(error));
}

#ifdef Q_OS_WIN
// On Windows wchar_t is UTF-16, so the string's buffer is passed as is. The pointer lives only as
// long as `path`, which is why callers pass named locals.
const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}
#endif

} // namespace

DiskIo *DiskIo::s_current = &g_system;

void DiskIo::setCurrentForTesting(DiskIo *io)
{
    // Passing null puts the system's calls back.
    s_current = io ? io : &g_system;
}

#ifdef Q_OS_WIN

// ReadWrite opens only an existing file and never creates one. Create makes or empties the file.
// Binary mode keeps bytes untranslated, and _O_NOINHERIT keeps child processes from getting the
// handle.
int DiskIo::open(const QString &path, Mode mode)
{
    const QString native = QDir::toNativeSeparators(path);
    if (mode == Mode::ReadWrite)
        return ::_wopen(wide(native), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    return ::_wopen(wide(native), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// A seek followed by a read, capped at 1 GiB because _read takes an unsigned count. A short result
// is left to the caller's loop.
qint64 DiskIo::read(int fd, void *data, qint64 size, qint64 offset)
{
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
}

// The same seek-then-write pattern with the same 1 GiB cap. Callers loop over short writes.
qint64 DiskIo::pwrite(int fd, const void *data, qint64 size, qint64 offset)
{
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_write(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
}

qint64 DiskIo::write(int fd, const void *data, qint64 size)
{
    return ::_write(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
}

int DiskIo::sync(int fd)
{
    return ::_commit(fd);
}

int DiskIo::rename(const QString &from, const QString &to)
{
    const QString source = QDir::toNativeSeparators(from), target = QDir::toNativeSeparators(to);
    // Replaces an existing target. On any failure errno is set to EACCES, whatever the actual
    // cause.
    if (::MoveFileExW(wide(source), wide(target), MOVEFILE_REPLACE_EXISTING))
        return 0;
    errno = EACCES;
    return -1;
}

int DiskIo::truncate(int fd, qint64 size)
{
    // _chsize_s returns its error code instead of setting errno, so it is moved into errno to keep
    // the POSIX convention.
    const errno_t error = ::_chsize_s(fd, size);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

int DiskIo::close(int fd)
{
    return ::_close(fd);
}

qint64 DiskIo::size(int fd)
{
    return ::_filelengthi64(fd);
}

#else

int DiskIo::open(const QString &path, Mode mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (mode == Mode::ReadWrite)
        return ::open(name.constData(), O_RDWR | O_CLOEXEC);
    // Permissions 0666 are reduced by the process umask. O_CLOEXEC keeps exec'd programs from
    // getting the descriptor.
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

qint64 DiskIo::read(int fd, void *data, qint64 size, qint64 offset)
{
    return ::pread(fd, data, size_t(size), off_t(offset));
}

qint64 DiskIo::pwrite(int fd, const void *data, qint64 size, qint64 offset)
{
    return ::pwrite(fd, data, size_t(size), off_t(offset));
}

qint64 DiskIo::write(int fd, const void *data, qint64 size)
{
    return ::write(fd, data, size_t(size));
}

int DiskIo::sync(int fd)
{
#ifdef Q_OS_LINUX
    // On Linux fdatasync puts the data on the disk without waiting for metadata that is not needed
    // to read it back.
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}

int DiskIo::rename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

int DiskIo::truncate(int fd, qint64 size)
{
    return ::ftruncate(fd, off_t(size));
}

int DiskIo::close(int fd)
{
    return ::close(fd);
}

qint64 DiskIo::size(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return -1;
    return qint64(info.st_size);
}

#endif

// --- DiskFile ------------------------------------------------------------------------------------

namespace
{

// The message is chosen from what is on the disk now, checked in order: folder missing, file
// missing, a folder in its place, and otherwise errno's reason. When no open was tried because the
// file is missing or is a folder, one of the first three applies, so an unrelated errno is not
// reported.
QString openFailure(const QString &path, int error)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return QStringLiteral("Cannot open table %1: the folder does not exist").arg(path);
    if (!info.exists())
        return QStringLiteral("Table does not exist: %1").arg(path);
    if (info.isDir())
        return QStringLiteral("Cannot open file %1: it is a folder").arg(path);
    return QStringLiteral("Cannot open file %1: %2").arg(path, reasonOf(error));
}

// Writes all of `bytes` with as many calls as it takes; `call` writes from a position and
// returns what the system call returns. False with errno set when a call fails.
template <typename Call> bool writeWhole(QByteArrayView bytes, Call call)
{
    const char *data = bytes.data();
    qint64 left = bytes.size(), done = 0;
    while (left > 0) {
        // `done` lets the call write from where the last one stopped. Example: for 10 bytes, a
        // first call that writes 6 is followed by one at data+6 with 4 left.
        const qint64 n = call(data + done, left, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC; // a write that takes nothing will take nothing next time either
            return false;
        }
        done += n;
        left -= n;
    }
    return true;
}

} // namespace

void DiskFile::open(const QString &path)
{
    QString error;
    if (!tryOpen(path, &error))
        throw EngineError(error);
}

bool DiskFile::tryOpen(const QString &path, QString *error)
{
    // Any file already open is closed first, so a second open does not leak its descriptor.
    close();
    // A replacement that a process did not finish: the file itself is still the old one whole.
    const QString part = partPath(path);
    if (QFileInfo::exists(part))
        QFile::remove(part);
    // A table file must exist already, and be a file.
    const QFileInfo info(path);
    const int fd =
        info.exists() && !info.isDir() ? DiskIo::current().open(path, DiskIo::Mode::ReadWrite) : -1;
    if (fd < 0) {
        if (error)
            *error = openFailure(path, errno);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void DiskFile::close()
{
    if (m_fd >= 0)
        DiskIo::current().close(m_fd);
    // Reset even though the result of close is ignored, so a second close does nothing.
    m_fd = -1;
}

qint64 DiskFile::size() const
{
    const qint64 size = DiskIo::current().size(m_fd);
    if (size < 0)
        fail("read");
    return size;
}

QByteArray DiskFile::readAll()
{
    DiskIo &io = DiskIo::current();
    // Each read starts at offset `done`, so a short read continues where it stopped.
    QByteArray bytes(size(), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = io.read(m_fd, bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read");
        if (n == 0)
            break; // the file became shorter since its size was taken
        done += n;
    }
    // If the file shrank while it was being read, only the bytes actually read are kept.
    bytes.truncate(done);
    return bytes;
}

void DiskFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    // Positioned writes: a change of a few bytes is a single system call.
    DiskIo &io = DiskIo::current();
    const bool written = writeWhole(bytes, [&](const char *data, qint64 size, qint64 done) {
        // Each call writes at `offset + done`, so a short write resumes at the right place in the
        // file.
        return io.pwrite(m_fd, data, size, offset + done);
    });
    if (!written)
        fail("write");
}

void DiskFile::truncate(qint64 size)
{
    if (DiskIo::current().truncate(m_fd, size) != 0)
        fail("write");
}

QString DiskFile::partPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

void DiskFile::replace(const QString &path, QByteArrayView bytes, Durability durability)
{
    DiskIo &io = DiskIo::current();
    const QString part = partPath(path);
    int fd = -1;
    // Takes errno's reason before close and remove can change errno, closes the part file if it is
    // still open, deletes it, and throws. Opening with Create also empties any part file left
    // earlier.
    auto failed = [&]() {
        const QString reason = reasonOf(errno);
        if (fd >= 0)
            io.close(fd);
        QFile::remove(part);
        throw EngineError(QStringLiteral("Cannot write file %1: %2").arg(path, reason));
    };
    fd = io.open(part, DiskIo::Mode::Create);
    if (fd < 0)
        failed();
    const bool written = writeWhole(
        bytes, [&](const char *data, qint64 size, qint64) { return io.write(fd, data, size); });
    if (!written)
        failed();
    // The new file gets the permissions of the file it replaces. For a new path it keeps the ones
    // it was created with.
    if (QFileInfo::exists(path))
        QFile::setPermissions(part, QFile::permissions(path));
    if (durability == Durability::Disk && io.sync(fd) != 0)
        failed();
    // fd is cleared before the close, so that a failing close does not make `failed` close it a
    // second time.
    const int closing = fd;
    fd = -1;
    if (io.close(closing) != 0)
        failed();
    if (io.rename(part, path) != 0)
        failed();
}

void DiskFile::fail(const char *what) const
{
    // The reason is taken from errno as it stands when fail is called, so it must follow the
    // failed call directly.
    const QString reason = reasonOf(errno);
    throw EngineError(
        QStringLiteral("Cannot %1 file %2: %3").arg(QLatin1String(what), m_path, reason));
}
