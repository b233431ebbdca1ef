// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The system's file calls under DiskFile, one virtual function each, as POSIX has them: a
// result below zero is a failure whose reason is in errno. The program runs on the system's
// own calls; a test puts a DiskIo of its own in place to make a call fail, or to stop the
// process, at a chosen moment, and calls the base class for everything else.
class DiskIo
{
public:
    enum class Mode {
        ReadWrite, // an existing file
        Create,    // a new empty file for writing, replacing one of that name
    };

    virtual ~DiskIo() = default;
    virtual int open(const QString &path, Mode mode);
    virtual qint64 read(int fd, void *data, qint64 size, qint64 offset); // from `offset`
    virtual qint64 pwrite(int fd, const void *data, qint64 size, qint64 offset);
    virtual qint64 write(int fd, const void *data, qint64 size);
    virtual int sync(int fd);                                   // the file's data on the disk
    virtual int rename(const QString &from, const QString &to); // over `to` when it exists
    virtual int truncate(int fd, qint64 size);
    virtual int close(int fd);
    virtual qint64 size(int fd);

    // The calls in use: the system's, unless a test has put its own in place.
    static DiskIo &current() { return *s_current; }
    // Puts `io` in place for every file, open or not; null puts the system's back.
    static void setCurrentForTesting(DiskIo *io);

private:
    static DiskIo *s_current;
};

// One open table or index file, written in place at given offsets. Every failure throws
// EngineError naming the file. Writes go straight to the system (no buffering in the program),
// so a write that returned is in the file even if the process dies right after.
class DiskFile
{
public:
    DiskFile() = default;
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;
    ~DiskFile() { close(); }

    // Opens an existing file for reading and writing. A replacement of it that a process left
    // unfinished (see replace) is removed first.
    void open(const QString &path);
    // The same without throwing; returns false and sets `error` (if given) on failure.
    bool tryOpen(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    qint64 size() const;
    QByteArray readAll();
    void writeAt(qint64 offset, QByteArrayView bytes);
    void truncate(qint64 size);

    // Puts a whole new file in place of `path` at once: written beside it under one fixed name
    // (partPath), then renamed over it, so the old file stays intact until the new one is
    // complete. A process that dies before the rename leaves only that one file behind.
    // A data file is on the disk before it takes the name, so that a power cut cannot leave the
    // name on an empty file; an index file, which is checked on every open and rebuilt from its
    // data, does not wait for the disk.
    enum class Durability { Disk, Checked };
    static void replace(const QString &path, QByteArrayView bytes,
                        Durability durability = Durability::Disk);
    static QString partPath(const QString &path);

private:
    [[noreturn]] void fail(const char *what) const;

    int m_fd = -1;
    QString m_path;
};
