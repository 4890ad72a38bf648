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
    // A file that should be new (a move record): made in place where the name is free, since
    // on a share a rename costs several round trips, so a reader may see it part written for
    // a moment; a regular file already under the name is replaced as write does.
    virtual bool writeNew(const QString& path, const QByteArray& bytes) {
        return write(path, bytes);
    }
    // Writes over the file in place, without waiting for the disk: for a file that is only
    // ever a sign of life (a heartbeat), which a reader may see part written and whose loss
    // costs nothing. A name that is not a regular file is left as it is.
    virtual bool rewrite(const QString& path, const QByteArray& bytes) {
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
    bool writeNew(const QString& path, const QByteArray& bytes) override;
    bool rewrite(const QString& path, const QByteArray& bytes) override;
    bool createNew(const QString& path, const QByteArray& bytes) override;
    bool remove(const QString& path) override;
    std::optional<QStringList> list(const QString& dir, const QStringList& patterns) override;
    bool dirExists(const QString& dir) override;
    bool withLock(const QString& path, const std::function<void()>& f) override;

private:
    // A step of a write that a test makes fail.
    bool failed(WriteStep step, const QString& path) const;
    // Writes bytes through fd, synced if asked, and closes it; true when every step did.
    bool fill(int fd, const QString& path, const QByteArray& bytes, bool sync) const;
    bool replace(const QString& path, const QByteArray& bytes);
};

// The real folder layer holds no state: one serves the whole program, and outlives every game.
FolderFs& realFolder();

} // namespace sabilot
