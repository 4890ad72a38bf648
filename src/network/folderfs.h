// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sabilot {

struct FileRead {
    // Foreign: the name is a link, a directory, a FIFO, a socket or a device; never read.
    enum class Status { Ok, Missing, Failed, Foreign };
    Status status = Status::Missing;
    QByteArray bytes;      // at most one byte more than a game file may hold
    qint64 modifiedMs = 0; // when the file last changed, ms since the epoch; 0 when unknown
};

// The file operations of the shared folder, behind one interface so tests can make a folder
// fail in ways a real one rarely does.
class FolderFs {
public:
    virtual ~FolderFs() = default;
    // Opens, reads at most limit + 1 bytes, closes.
    virtual FileRead read(const QString& path, qint64 limit) = 0;
    // Replaces the file atomically: a reader sees the old or the new content, never a part.
    // False unless every step reached the folder; a name that is not a regular file is left
    // as it is.
    virtual bool write(const QString& path, const QByteArray& bytes) = 0;
    // The same checks without waiting for the bytes to reach the disk: for a file whose loss
    // in a crash costs nothing (a heartbeat), on a share where every sync is a round trip.
    virtual bool writeUnsynced(const QString& path, const QByteArray& bytes) {
        return write(path, bytes);
    }
    // Creates the file only if no file of that name exists.
    virtual bool createNew(const QString& path, const QByteArray& bytes) = 0;
    // True when the file is gone afterwards, also when it was never there; false for a name
    // that is not a regular file, which is left as it is.
    virtual bool remove(const QString& path) = 0;
    // Names in dir matching one of the wildcard patterns, sorted; nothing when dir cannot be
    // listed.
    virtual std::optional<QStringList> list(const QString& dir, const QStringList& patterns) = 0;
    virtual bool dirExists(const QString& dir) = 0;
    // Runs f while holding the lock file path; false, without running f, when it cannot be had
    // at once.
    virtual bool withLock(const QString& path, const std::function<void()>& f) = 0;
};

class RealFolder final : public FolderFs {
public:
    enum class WriteStep { Create, Write, Sync, Close, Rename };
    // For tests: a step of a write fails with the errno this gives (0 lets it run).
    std::function<int(WriteStep, const QString& path)> fault;

    FileRead read(const QString& path, qint64 limit) override;
    bool write(const QString& path, const QByteArray& bytes) override;
    bool writeUnsynced(const QString& path, const QByteArray& bytes) override;
    bool createNew(const QString& path, const QByteArray& bytes) override;
    bool remove(const QString& path) override;
    std::optional<QStringList> list(const QString& dir, const QStringList& patterns) override;
    bool dirExists(const QString& dir) override;
    bool withLock(const QString& path, const std::function<void()>& f) override;

private:
    bool replace(const QString& path, const QByteArray& bytes, bool sync);
};

// The real folder layer holds no state: one serves the whole program, and outlives every game.
FolderFs& realFolder();

} // namespace sabilot
