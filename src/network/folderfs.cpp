// SPDX-License-Identifier: MIT
#include "network/folderfs.h"

#include "network/folderio.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>

namespace sabilot {

using folderio::NameKind;

namespace {

FileRead::Status statusOf(NameKind kind) {
    switch (kind) {
    case NameKind::Missing:
        return FileRead::Status::Missing;
    case NameKind::Foreign:
        return FileRead::Status::Foreign;
    default:
        return FileRead::Status::Failed;
    }
}

// A hidden name in the same folder, so the rename stays on one file system, and one that no
// game's listing takes for a game file.
QString temporaryName(const QString& path) {
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.~") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

FileRead RealFolder::read(const QString& path, qint64 limit) {
    NameKind kind = NameKind::Failed;
    qint64 modifiedMs = 0;
    const int fd = folderio::openRegular(path, kind, &modifiedMs);
    if (fd < 0) {
        FileRead::Status s = statusOf(kind);
        // A vanished folder is a fault, not a game that has not begun.
        if (s == FileRead::Status::Missing && !dirExists(QFileInfo(path).absolutePath()))
            s = FileRead::Status::Failed;
        return {s, {}};
    }
    FileRead r;
    r.bytes.resize(limit + 1);
    qint64 got = 0;
    bool ok = true;
    while (got < limit + 1) {
        const qint64 n = folderio::readSome(fd, r.bytes.data() + got, limit + 1 - got);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        got += n;
    }
    r.bytes.resize(got);
    r.modifiedMs = modifiedMs;
    folderio::closeFile(fd);
    r.status = ok ? FileRead::Status::Ok : FileRead::Status::Failed;
    return r;
}

bool RealFolder::failed(WriteStep step, const QString& path) const {
    const int e = fault ? fault(step, path) : 0;
    if (e)
        errno = e;
    return e != 0;
}

bool RealFolder::write(const QString& path, const QByteArray& bytes) {
    return replace(path, bytes);
}

bool RealFolder::fill(int fd, const QString& path, const QByteArray& bytes, bool sync) const {
    // Every step is checked: a full disk may take the bytes and fail only at the flush.
    bool ok = !failed(WriteStep::Write, path) && folderio::writeAll(fd, bytes);
    ok = ok && (!sync || (!failed(WriteStep::Sync, path) && folderio::syncFile(fd)));
    return folderio::closeFile(fd) && ok && !failed(WriteStep::Close, path);
}

bool RealFolder::replace(const QString& path, const QByteArray& bytes) {
    if (const NameKind k = folderio::nameKind(path);
        k == NameKind::Foreign || k == NameKind::Failed)
        return false;
    const QString tmp = temporaryName(path);
    if (failed(WriteStep::Create, path))
        return false;
    const int fd = folderio::createExclusive(tmp);
    if (fd < 0)
        return false;
    // A link planted under the name since the look above is replaced, not written through.
    const bool ok = fill(fd, path, bytes, true) && !failed(WriteStep::Rename, path) &&
                    folderio::renameOver(tmp, path);
    if (!ok) {
        const int e = errno;
        folderio::removeName(tmp);
        errno = e;
    }
    return ok;
}

bool RealFolder::createNew(const QString& path, const QByteArray& bytes) {
    if (failed(WriteStep::Create, path))
        return false;
    const int fd = folderio::createExclusive(path);
    if (fd < 0)
        return false;
    // Half a file must not hold the name.
    const bool ok = fill(fd, path, bytes, true);
    if (!ok) {
        const int e = errno;
        folderio::removeName(path);
        errno = e;
    }
    return ok;
}

bool RealFolder::writeNew(const QString& path, const QByteArray& bytes) {
    if (createNew(path, bytes))
        return true;
    // Only a regular file is replaced: a link or a FIFO under the name stays as it is.
    return errno == EEXIST && folderio::nameKind(path) == NameKind::Regular && replace(path, bytes);
}

bool RealFolder::rewrite(const QString& path, const QByteArray& bytes) {
    NameKind kind = NameKind::Failed;
    qint64 size = 0;
    const int fd = folderio::openRegularForWrite(path, kind, &size);
    if (fd < 0)
        return kind == NameKind::Missing && createNew(path, bytes);
    // The counter only grows: a shorter content is rare, and only then is the rest cut.
    const bool cut = size <= bytes.size() || folderio::truncateFile(fd, bytes.size());
    return fill(fd, path, bytes, false) && cut;
}

bool RealFolder::remove(const QString& path) {
    switch (folderio::nameKind(path)) {
    case NameKind::Missing:
        return true;
    case NameKind::Regular:
        return folderio::removeName(path);
    default:
        return false;
    }
}
std::optional<QStringList> RealFolder::list(const QString& dir, const QStringList& patterns) {
    QDir d(dir);
    if (!d.exists() || !d.isReadable())
        return std::nullopt;
    return d.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool RealFolder::dirExists(const QString& dir) {
    return QFileInfo(dir).isDir();
}

bool RealFolder::withLock(const QString& path, const std::function<void()>& f) {
    // The lock file reads an existing lock to judge it stale: a FIFO there would block that.
    if (folderio::nameKind(path) == NameKind::Foreign)
        return false;
    QLockFile lock(path);
    // Held for a few milliseconds; a lock this old was left by an instance that stopped.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(500))
        return false;
    f();
    return true;
}

FolderFs& realFolder() {
    static RealFolder folder;
    return folder;
}

} // namespace sabilot
