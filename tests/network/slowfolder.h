// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace sabilot::test {

// A real folder that takes its time over every call, as a file server does, and counts the
// calls made on the window's thread. While hung, no call comes back.
class SlowFolder final : public FolderFs {
public:
    explicit SlowFolder(int delayMs)
        : m_delayMs(delayMs) {}

    std::atomic<int> calls{0};
    std::atomic<int> onWindowThread{0};
    std::atomic<bool> hung{false};

    FileRead read(const QString& p, qint64 l) override { return wait(), m_real.read(p, l); }
    bool write(const QString& p, const QByteArray& b) override {
        return wait(), m_real.write(p, b);
    }
    bool createNew(const QString& p, const QByteArray& b) override {
        return wait(), m_real.createNew(p, b);
    }
    bool remove(const QString& p) override { return wait(), m_real.remove(p); }
    std::optional<QStringList> list(const QString& d, const QStringList& pt) override {
        return wait(), m_real.list(d, pt);
    }
    bool dirExists(const QString& d) override { return wait(), m_real.dirExists(d); }
    bool withLock(const QString& p, const std::function<void()>& f) override {
        return wait(), m_real.withLock(p, f);
    }

private:
    void wait() {
        ++calls;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++onWindowThread;
        QThread::msleep(static_cast<unsigned long>(m_delayMs));
        while (hung)
            QThread::msleep(5);
    }
    RealFolder m_real;
    int m_delayMs;
};

} // namespace sabilot::test
