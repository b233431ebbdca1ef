// SPDX-License-Identifier: MIT
#include "faultydisk.h"

#include <cerrno>

FaultyDisk::FaultyDisk()
{
    // Installed as the current disk for as long as this object lives; the destructor removes it
    // again.
    DiskIo::setCurrentForTesting(this);
}

FaultyDisk::~FaultyDisk()
{
    DiskIo::setCurrentForTesting(nullptr);
}

void FaultyDisk::arm(Fault fault, int at, const QString &file)
{
    m_fault = fault;
    m_at = at;
    m_file = file;
    // Resetting the counts here makes `at` count from this call, not from construction.
    m_writes = m_changes = 0;
    m_tripped = m_stopped = false;
}

void FaultyDisk::disarm()
{
    m_fault = Fault::None;
    // Clearing m_stopped lets changes reach the disk again after a crash, while m_writes and
    // m_changes keep counting.
    m_stopped = false;
}

FaultyDisk::Verdict FaultyDisk::onChange(qint64 *size, bool grows)
{
    if (m_stopped)
        return Verdict::Pretend;
    ++m_changes;
    // Once the crash has happened, m_stopped makes every later change return Pretend above, so
    // Stopped is thrown only once.
    if (m_fault == Fault::Crash && m_changes >= m_at) {
        m_stopped = m_tripped = true;
        throw Stopped();
    }
    // truncate and rename pass no size, so they count as changes but never as writes.
    if (!size)
        return Verdict::Go;
    ++m_writes;
    // Halves is checked before `at` and so applies to every write: for example, 7 bytes become 3,
    // while a 1-byte write stays whole.
    if (m_fault == Fault::Halves && *size > 1) {
        *size /= 2;
        m_tripped = true;
    }
    if (m_writes < m_at)
        return Verdict::Go;
    // With ShortWrite and `at` set to 2, the first write goes through, a growing second write of
    // 10 bytes writes 5, and every later write fails; a second write that does not grow fails
    // whole.
    if (m_fault == Fault::ShortWrite && m_writes == m_at && grows && *size > 1) {
        *size /= 2;
        m_tripped = true;
        return Verdict::Go;
    }
    if (m_fault == Fault::NoSpace || m_fault == Fault::ShortWrite) {
        m_tripped = true;
        errno = ENOSPC;
        return Verdict::Fail;
    }
    return Verdict::Go;
}

int FaultyDisk::open(const QString &path, Mode mode)
{
    const int fd = DiskIo::open(path, mode);
    if (fd >= 0)
        m_paths.insert(fd, path);
    return fd;
}

int FaultyDisk::close(int fd)
{
    m_paths.remove(fd);
    return DiskIo::close(fd);
}

qint64 FaultyDisk::read(int fd, void *data, qint64 size, qint64 offset)
{
    // The file is matched by the end of the path it was opened with, ignoring case, through the
    // descriptor recorded in open.
    if (m_fault == Fault::ReadError && m_paths.value(fd).endsWith(m_file, Qt::CaseInsensitive)) {
        m_tripped = true;
        errno = EIO;
        return -1;
    }
    return DiskIo::read(fd, data, size, offset);
}

qint64 FaultyDisk::pwrite(int fd, const void *data, qint64 size, qint64 offset)
{
    // The write grows its file when it ends past the file's current size.
    switch (onChange(&size, offset + size > DiskIo::size(fd))) {
    case Verdict::Fail:
        return -1;
    case Verdict::Pretend:
        // A stopped process reports the whole write as done without writing anything.
        return size;
    case Verdict::Go:
        break;
    }
    return DiskIo::pwrite(fd, data, size, offset);
}

qint64 FaultyDisk::write(int fd, const void *data, qint64 size)
{
    switch (onChange(&size)) {
    case Verdict::Fail:
        return -1;
    case Verdict::Pretend:
        return size;
    case Verdict::Go:
        break;
    }
    return DiskIo::write(fd, data, size);
}

int FaultyDisk::truncate(int fd, qint64 size)
{
    if (onChange(nullptr) == Verdict::Pretend)
        return 0;
    return DiskIo::truncate(fd, size);
}

int FaultyDisk::rename(const QString &from, const QString &to)
{
    if (onChange(nullptr) == Verdict::Pretend)
        return 0;
    // A crash is checked first, so after a crash a rename is dropped rather than failing.
    if (m_fault == Fault::RenameFails) {
        m_tripped = true;
        errno = EACCES;
        return -1;
    }
    return DiskIo::rename(from, to);
}
