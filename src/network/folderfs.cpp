// SPDX-License-Identifier: MIT
#include "network/folderfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace sabilot {

FileRead RealFolder::read(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {QFileInfo::exists(path) || !dirExists(QFileInfo(path).absolutePath())
                    ? FileRead::Status::Failed
                    : FileRead::Status::Missing,
                {}};
    }
    FileRead r;
    r.bytes = f.read(limit + 1);
    r.status = f.error() == QFileDevice::NoError ? FileRead::Status::Ok : FileRead::Status::Failed;
    return r;
}

bool RealFolder::write(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // A reader must never see half a file, so no falling back to writing in place.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}

bool RealFolder::createNew(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

bool RealFolder::remove(const QString& path) {
    QFile f(path);
    return f.remove() || !QFileInfo::exists(path);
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
