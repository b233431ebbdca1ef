// SPDX-License-Identifier: MIT
#pragma once

#include "core/diskfile.h"

#include <QHash>
#include <QString>

// The disk of the fault tests: the system's own calls, with one fault armed. It is in place for
// every file from its construction to its destruction.
//
// Writes (positioned or not) are counted from arm(); changes are the writes, cuts and renames.
class FaultyDisk : public DiskIo
{
public:
    enum class Fault {
        None,
        NoSpace,     // from write `at` on, every write fails with ENOSPC: the disk is full
        ShortWrite,  // as NoSpace, but write `at`, when it grows its file, takes half its
                     // bytes first: a full disk cuts short a write that needs new space, and
                     // fails one inside the file whole
        Crash,       // at change `at` the process stops: throws Stopped, and that change and
                     // every later one never reach the disk
        ReadError,   // every read of a file whose name ends with `file` fails with EIO
        RenameFails, // every rename fails with EACCES
        Halves,      // every write takes half its bytes (at least one): the caller writes the rest
    };
    // What a crash throws, to unwind the operation under way as a stop of the process would.
    struct Stopped {
    };

    FaultyDisk();
    ~FaultyDisk() override;
    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    void arm(Fault fault, int at = 1, const QString &file = {});
    void disarm(); // the disk works again; the counts go on
    int writes() const { return m_writes; }
    int changes() const { return m_changes; }
    bool tripped() const { return m_tripped; } // the armed fault has happened

    int open(const QString &path, Mode mode) override;
    qint64 read(int fd, void *data, qint64 size, qint64 offset) override;
    qint64 pwrite(int fd, const void *data, qint64 size, qint64 offset) override;
    qint64 write(int fd, const void *data, qint64 size) override;
    int rename(const QString &from, const QString &to) override;
    int truncate(int fd, qint64 size) override;
    int close(int fd) override;

private:
    enum class Verdict { Go, Fail, Pretend };
    // Counts a change (and a write when `size` is given) and says what becomes of it: it goes
    // on (a write perhaps cut short), fails with errno set, or is dropped by a stopped process.
    // `grows`: the write needs new space.
    Verdict onChange(qint64 *size, bool grows = true);

    Fault m_fault = Fault::None;
    int m_at = 0;
    QString m_file;
    int m_writes = 0;
    int m_changes = 0;
    bool m_tripped = false;
    bool m_stopped = false; // a crash happened: nothing reaches the disk any more
    QHash<int, QString> m_paths;
};
