// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/move.h"
#include "rules/seatview.h"
#include "rules/strong.h"
#include "services/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <system_error>
#include <vector>

namespace sabilot {

// The strong computer player's decisions for one table, always worked out on a worker thread:
// ahead, while the table pauses, or when asked. The window's thread only looks in on the work
// between its events, so it never waits for a decision. A prepared decision is used only for
// the very view, seed and effort it was made from, so a result left over from an abandoned
// deal or a changed table can never be applied.
class StrongMoves {
public:
    using Done = std::function<void(const Move&)>;

    explicit StrongMoves(ScheduledTasks& tasks)
        : m_tasks(tasks) {}
    StrongMoves(const StrongMoves&) = delete;
    StrongMoves& operator=(const StrongMoves&) = delete;
    // Waits for work still running: no thread outlives its table.
    ~StrongMoves() = default;

    // Starts working out the move for view on a worker thread.
    void prepare(const SeatView& view, std::uint64_t seed, const StrongEffort& effort = {});
    // Hands the move for view to done on this thread once it is worked out: at once when the
    // prepared one is ready, later otherwise, never before returning when nothing was
    // prepared. A new request or discard() drops the last.
    void request(const SeatView& view, std::uint64_t seed, const StrongEffort& effort, Done done);
    // Drops the prepared decision and any request without waiting for them.
    void discard();

private:
    using Work = std::future<Move>;
    // How long one look at unfinished work may hold the window's thread.
    static constexpr std::chrono::milliseconds LookMs{2};

    bool preparedFor(const SeatView& view, std::uint64_t seed, const StrongEffort& effort) const;
    void deliverWhenReady(Done done);
    void lookLater(Done done);
    void reapRetired();

    ScheduledTasks& m_tasks;
    SeatView m_view;
    std::uint64_t m_seed = 0;
    StrongEffort m_effort;
    Work m_work;
    Scheduler::TaskId m_look = 0;
    // Abandoned work still running; destroying a future of std::async waits for it.
    std::vector<Work> m_retired;
};

inline void StrongMoves::prepare(const SeatView& view, std::uint64_t seed,
                                 const StrongEffort& effort) {
    discard();
    reapRetired();
    m_view = view;
    m_seed = seed;
    m_effort = effort;
    try {
        m_work = std::async(std::launch::async,
                            [view, seed, effort] { return chooseStrongMove(view, seed, effort); });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done on this thread when it is asked for.
        m_work = std::async(std::launch::deferred,
                            [view, seed, effort] { return chooseStrongMove(view, seed, effort); });
    }
}

inline bool StrongMoves::preparedFor(const SeatView& view, std::uint64_t seed,
                                     const StrongEffort& effort) const {
    return m_work.valid() && m_seed == seed && m_view == view && m_effort == effort;
}

inline void StrongMoves::request(const SeatView& view, std::uint64_t seed,
                                 const StrongEffort& effort, Done done) {
    m_tasks.cancel(m_look);
    m_look = 0;
    if (preparedFor(view, seed, effort)) {
        deliverWhenReady(std::move(done));
        return;
    }
    // Work begun now is never taken before the asker has returned.
    prepare(view, seed, effort);
    lookLater(std::move(done));
}

inline void StrongMoves::lookLater(Done done) {
    // Looked at again as soon as the window's pending events have run.
    m_look = m_tasks.after(0, [this, done = std::move(done)]() mutable {
        m_look = 0;
        deliverWhenReady(std::move(done));
    });
}

inline void StrongMoves::deliverWhenReady(Done done) {
    if (m_work.wait_for(LookMs) != std::future_status::timeout) {
        done(m_work.get());
        return;
    }
    lookLater(std::move(done));
}

inline void StrongMoves::discard() {
    m_tasks.cancel(m_look);
    m_look = 0;
    if (m_work.valid())
        m_retired.push_back(std::move(m_work));
}

inline void StrongMoves::reapRetired() {
    std::erase_if(m_retired, [](const Work& f) {
        return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    });
}

} // namespace sabilot
