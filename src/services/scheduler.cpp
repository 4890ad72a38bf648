// SPDX-License-Identifier: MIT
#include "services/scheduler.h"

#include <QTimer>

namespace sabilot {

// Runs functions after a delay, on real timers in QtScheduler or on a clock moved by hand in
// ManualScheduler. ScheduledTasks passes its requests to another scheduler and remembers the
// pending ids, so that its own tasks can be cancelled together.
QtScheduler::QtScheduler() {
    m_clock.start();
}

QtScheduler::~QtScheduler() {
    qDeleteAll(m_timers);
}

qint64 QtScheduler::now() const {
    return m_clock.elapsed();
}

Scheduler::TaskId QtScheduler::after(int ms, std::function<void()> task) {
    const TaskId id = m_next++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    // Coarse timers fire early by up to 5 %; the game's pauses are meant to be felt exactly.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, task = std::move(task)] {
        // Off the list before the task runs, so cancelling its own id from inside does nothing.
        // The timer is in the middle of its own signal, hence deleteLater.
        if (QTimer* t = m_timers.take(id))
            t->deleteLater();
        task();
    });
    m_timers.insert(id, timer);
    timer->start(ms < 0 ? 0 : ms);
    return id;
}

void QtScheduler::cancel(TaskId id) {
    if (QTimer* t = m_timers.take(id)) {
        t->stop();
        t->deleteLater();
    }
}

Scheduler::TaskId ScheduledTasks::after(int ms, std::function<void()> task) {
    // The task needs its id, which is known only once after returns, so both share a slot that is
    // filled then.
    auto id = std::make_shared<Scheduler::TaskId>(0);
    *id = m_scheduler.after(ms, [this, id, task = std::move(task)] {
        m_pending.erase(*id);
        task();
    });
    m_pending.insert(*id);
    return *id;
}

void ScheduledTasks::cancel(Scheduler::TaskId id) {
    // Ids that have run or were not scheduled here are not passed on.
    if (m_pending.erase(id))
        m_scheduler.cancel(id);
}

void ScheduledTasks::cancelAll() {
    for (Scheduler::TaskId id : m_pending)
        m_scheduler.cancel(id);
    m_pending.clear();
}

Scheduler::TaskId ManualScheduler::after(int ms, std::function<void()> task) {
    const TaskId id = m_next++;
    m_tasks.emplace(Key{m_now + (ms < 0 ? 0 : ms), id}, std::move(task));
    return id;
}

void ManualScheduler::cancel(TaskId id) {
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->first.id == id) {
            m_tasks.erase(it);
            return;
        }
    }
}

bool ManualScheduler::runNext(qint64 until) {
    if (m_tasks.empty() || m_tasks.begin()->first.due > until)
        return false;
    // Taken out and the clock set before the call, so the task can add or cancel others and its
    // new delays count from its own due time.
    auto node = m_tasks.extract(m_tasks.begin());
    m_now = node.key().due;
    ++m_ran;
    node.mapped()();
    return true;
}

void ManualScheduler::advance(qint64 ms) {
    const qint64 until = m_now + ms;
    // From 1000, advance(500) runs a task due at 1200 and also one that it adds with a delay of
    // 300, due at 1500.
    while (runNext(until)) {
    }
    m_now = until;
}

bool ManualScheduler::runUntil(const std::function<bool()>& stop, qint64 limitMs) {
    const qint64 until = m_now + limitMs;
    while (runNext(until)) {
        if (stop())
            return true;
    }
    // Reached when no task is left within the limit; the clock stays at the last task run.
    return stop();
}

} // namespace sabilot
