// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace sabilot::test {

// A real folder that fails on request: writes that fail a number of times, files that read as
// something else (half written, garbage) or as missing, a folder that cannot be read.
class FaultyFolder final : public FolderFs {
public:
    // Endings are matched against the end of the path ("Ann.pmv" or ".pmv").
    QHash<QString, int> failWrites;
    QHash<QString, QByteArray> serve;
    QSet<QString> hidden;
    bool unreadable = false;
    // Every create wins, even over a file that is there, as on smbnetfs or a synced folder.
    bool createsAlwaysWin = false;
    int writes = 0;
    QStringList log; // "path=bytes" of every write that reached the folder, "-path" of deletions
    // A step of the real write fails with the errno this gives (0 lets it run).
    std::function<int(RealFolder::WriteStep, const QString&)>& stepFault() { return m_real.fault; }

    FileRead read(const QString& path, qint64 limit) override {
        if (unreadable)
            return {FileRead::Status::Failed, {}};
        if (match(hidden, path))
            return {FileRead::Status::Missing, {}};
        for (auto it = serve.begin(); it != serve.end(); ++it) {
            if (path.endsWith(it.key()))
                return {FileRead::Status::Ok, it.value()};
        }
        return m_real.read(path, limit);
    }
    bool write(const QString& path, const QByteArray& bytes) override {
        return written(path, bytes) && m_real.write(path, bytes);
    }
    bool writeNew(const QString& path, const QByteArray& bytes) override {
        return written(path, bytes) && m_real.writeNew(path, bytes);
    }
    bool rewrite(const QString& path, const QByteArray& bytes) override {
        return written(path, bytes) && m_real.rewrite(path, bytes);
    }
    bool createNew(const QString& path, const QByteArray& bytes) override {
        if (unreadable)
            return false;
        return createsAlwaysWin ? m_real.write(path, bytes) : m_real.createNew(path, bytes);
    }
    bool remove(const QString& path) override {
        if (unreadable || consumeFailure(path))
            return false;
        log << QLatin1Char('-') + path;
        return m_real.remove(path);
    }
    std::optional<QStringList> list(const QString& dir, const QStringList& patterns) override {
        if (unreadable)
            return std::nullopt;
        return m_real.list(dir, patterns);
    }
    bool dirExists(const QString& dir) override { return !unreadable && m_real.dirExists(dir); }
    bool withLock(const QString& path, const std::function<void()>& f) override {
        return m_real.withLock(path, f);
    }

private:
    // Whether a write may go on to the real folder; logged when it does.
    bool written(const QString& path, const QByteArray& bytes) {
        ++writes;
        if (unreadable || consumeFailure(path))
            return false;
        log << path + QLatin1Char('=') + QString::fromLatin1(bytes);
        return true;
    }
    const QString* match(const QSet<QString>& set, const QString& path) const {
        for (const QString& s : set) {
            if (path.endsWith(s))
                return &s;
        }
        return nullptr;
    }
    bool consumeFailure(const QString& path) {
        for (auto it = failWrites.begin(); it != failWrites.end(); ++it) {
            if (path.endsWith(it.key()) && it.value() > 0) {
                --it.value();
                return true;
            }
        }
        return false;
    }
    RealFolder m_real;
};

} // namespace sabilot::test
