// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

class QTimer;

namespace sabilot {

// Every wait of the program is a task scheduled to run later, never a nested event loop, so
// the window stays responsive and tests can run minutes of play in virtual time.
class Scheduler {
public:
    using TaskId = quint64;
    virtual ~Scheduler() = default;
    // Milliseconds on a monotonic clock.
    virtual qint64 now() const = 0;
    // Runs task once after ms milliseconds. Returns an id for cancel().
    virtual TaskId after(int ms, std::function<void()> task) = 0;
    // Cancelling an unknown or finished task does nothing.
    virtual void cancel(TaskId id) = 0;
};

class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    qint64 now() const override;
    TaskId after(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    QElapsedTimer m_clock;
    QHash<TaskId, QTimer*> m_timers;
    TaskId m_next = 1;
};

// The pending tasks of one owner. Each runs at most once; the owner's destruction, or
// cancelAll(), cancels every one still pending, so no task outlives the object it calls back.
// Callbacks that others hold (a message box, a wait of the folder) are guarded the same way.
class ScheduledTasks {
public:
    explicit ScheduledTasks(Scheduler& scheduler)
        : m_scheduler(scheduler) {}
    ScheduledTasks(const ScheduledTasks&) = delete;
    ScheduledTasks& operator=(const ScheduledTasks&) = delete;
    ~ScheduledTasks() { cancelAll(); }

    Scheduler& scheduler() const { return m_scheduler; }
    qint64 now() const { return m_scheduler.now(); }
    Scheduler::TaskId after(int ms, std::function<void()> task);
    void cancel(Scheduler::TaskId id);
    void cancelAll();
    bool isPending(Scheduler::TaskId id) const { return m_pending.contains(id); }
    // f, made to do nothing once the owner is gone.
    template <class F> auto guard(F f) const {
        return [alive = std::weak_ptr<const int>(m_alive), f = std::move(f)](auto&&... args) {
            if (!alive.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    Scheduler& m_scheduler;
    std::unordered_set<Scheduler::TaskId> m_pending;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

// Virtual time for tests: nothing runs until advance() or runFor().
class ManualScheduler final : public Scheduler {
public:
    qint64 now() const override { return m_now; }
    TaskId after(int ms, std::function<void()> task) override;
    void cancel(TaskId id) override;

    // Runs every task due within the next ms milliseconds, in time order, moving the clock.
    void advance(qint64 ms);
    // Runs tasks until none is due before now + limitMs, or until stop() returns true after a
    // task. Returns whether stop() ended it.
    bool runUntil(const std::function<bool()>& stop, qint64 limitMs);
    std::size_t pending() const { return m_tasks.size(); }
    // Tasks run so far: each a wakeup of the program in real time.
    std::size_t ran() const { return m_ran; }

private:
    struct Key {
        qint64 due;
        TaskId id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    bool runNext(qint64 until);
    std::map<Key, std::function<void()>> m_tasks;
    qint64 m_now = 0;
    TaskId m_next = 1;
    std::size_t m_ran = 0;
};

} // namespace sabilot
