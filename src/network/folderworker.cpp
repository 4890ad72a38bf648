// SPDX-License-Identifier: MIT
#include "network/folderworker.h"

#include <QCoreApplication>
#include <QThread>

namespace sabilot {

namespace {

std::shared_ptr<FolderWorker>& programWorker() {
    static std::shared_ptr<FolderWorker> worker;
    return worker;
}

} // namespace

std::shared_ptr<FolderWorker> FolderWorker::forScheduler(Scheduler& tableScheduler) {
    if (!dynamic_cast<QtScheduler*>(&tableScheduler))
        return std::make_shared<FolderWorker>(tableScheduler);
    std::shared_ptr<FolderWorker>& worker = programWorker();
    if (!worker) {
        worker.reset(new FolderWorker);
        // Its objects go on its own thread, before the application's objects do.
        qAddPostRoutine([] {
            if (std::shared_ptr<FolderWorker>& w = programWorker())
                w->stop();
        });
    }
    return worker;
}

FolderWorker::FolderWorker(Scheduler& inlineScheduler)
    : m_scheduler(&inlineScheduler) {}

FolderWorker::FolderWorker()
    : m_threaded(true)
    , m_thread(new QThread) {
    m_thread->setObjectName(QStringLiteral("shared folder"));
    m_context = new QObject;
    m_mailbox = new QObject;
    m_context->moveToThread(m_thread);
    // QtScheduler's timers belong to the thread that starts them: only the worker does.
    m_ownScheduler = std::make_unique<QtScheduler>();
    m_scheduler = m_ownScheduler.get();
    m_thread->start();
}

FolderWorker::~FolderWorker() {
    stop();
}

void FolderWorker::post(std::function<void()> f) {
    if (!m_threaded) {
        f();
        return;
    }
    if (m_stopped)
        return;
    QMetaObject::invokeMethod(m_context, std::move(f), Qt::QueuedConnection);
}

void FolderWorker::reply(QPointer<QObject> receiver, std::function<void()> f) {
    auto deliver = [receiver = std::move(receiver), f = std::move(f)] {
        if (receiver)
            f();
    };
    if (!m_threaded)
        deliver();
    else
        QMetaObject::invokeMethod(m_mailbox, std::move(deliver), Qt::QueuedConnection);
}

void FolderWorker::drain() {
    if (m_threaded && !m_stopped)
        QMetaObject::invokeMethod(
            m_context, [] {}, Qt::BlockingQueuedConnection);
}

void FolderWorker::stop() {
    if (!m_threaded || m_stopped)
        return;
    m_stopped = true;
    // Posted after everything else: the objects go, their timers with them, on their thread.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // The games cancel their waits on the scheduler as they go, so it goes last.
            while (!m_context->children().isEmpty())
                delete m_context->children().constFirst();
            m_ownScheduler.reset();
            m_context->deleteLater(); // when the thread ends
            m_context = nullptr;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    delete m_mailbox;
    m_mailbox = nullptr;
}

} // namespace sabilot
