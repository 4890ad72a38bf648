// SPDX-License-Identifier: MIT
#pragma once

#include "services/scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

class QThread;

namespace sabilot {

// Where the shared folder's work runs. In the program it is one thread of its own, so a slow
// file server never stalls the window: every listing, read, write, rename and delete goes
// there, and the results come back to the window's thread as queued calls. Tables in virtual
// time (tests) get a worker that runs everything at once on the caller's thread.
class FolderWorker {
public:
    // The worker for tables on this scheduler: the program's thread for real time, else one
    // that runs inline on the scheduler given.
    static std::shared_ptr<FolderWorker> forScheduler(Scheduler& tableScheduler);

    explicit FolderWorker(Scheduler& inlineScheduler); // runs inline
    FolderWorker(const FolderWorker&) = delete;
    FolderWorker& operator=(const FolderWorker&) = delete;
    ~FolderWorker();

    bool threaded() const { return m_threaded; }
    // The clock of the folder's own waits; only used on the worker.
    Scheduler& scheduler() { return *m_scheduler; }
    // Parent of the worker's own objects; deleted, with them, when the worker stops.
    QObject* context() const { return m_context; }

    // Runs f on the worker; nothing once the worker has stopped.
    void post(std::function<void()> f);
    // Runs f on the window's thread, unless receiver is gone by then. The pointer is made on
    // that thread; the worker only passes it on.
    void reply(QPointer<QObject> receiver, std::function<void()> f);

    // job on the worker, then done with its result on receiver's thread.
    template <class R>
    void run(QObject* receiver, std::function<R()> job, std::function<void(R)> done) {
        post([this, receiver = QPointer<QObject>(receiver), job = std::move(job),
              done = std::move(done)]() mutable {
            R result = job();
            reply(receiver, [done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(result));
            });
        });
    }

    // Waits until the work posted so far has run; for tests, before their folder layer goes.
    void drain();
    // Stops the thread after the work already posted; for the program's end.
    void stop();

private:
    FolderWorker();

    bool m_threaded = false;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // on the worker
    QObject* m_mailbox = nullptr; // on the window's thread, for the replies
    std::unique_ptr<Scheduler> m_ownScheduler;
    Scheduler* m_scheduler = nullptr;
    bool m_stopped = false;
};

} // namespace sabilot
