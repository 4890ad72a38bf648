// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/seatview.h"
#include "rules/strong.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

namespace sabilot {

// The strong computer player's decisions for one table, worked out ahead on a worker thread
// while the table pauses, so the pause stays as long as ever and the window keeps painting.
// A prepared decision is used only for the very view and seed it was made from, so a result
// left over from an abandoned deal or a changed table can never be applied.
class StrongMoves {
public:
    StrongMoves() = default;
    StrongMoves(const StrongMoves&) = delete;
    StrongMoves& operator=(const StrongMoves&) = delete;
    // Waits for work still running: no thread outlives its table.
    ~StrongMoves() = default;

    // Starts working out the move for view on a worker thread.
    void prepare(const SeatView& view, std::uint64_t seed);
    // The move for view: the prepared one when it was made from this view and seed (waiting
    // for it if need be), otherwise worked out now.
    Move take(const SeatView& view, std::uint64_t seed);
    // Drops the prepared decision without waiting for it.
    void discard();

private:
    void reapRetired();

    SeatView m_view;
    std::uint64_t m_seed = 0;
    std::future<Move> m_work;
    // Abandoned work still running; destroying a future of std::async waits for it.
    std::vector<std::future<Move>> m_retired;
};

inline void StrongMoves::prepare(const SeatView& view, std::uint64_t seed) {
    discard();
    reapRetired();
    m_view = view;
    m_seed = seed;
    try {
        m_work =
            std::async(std::launch::async, [view, seed] { return chooseStrongMove(view, seed); });
    } catch (const std::system_error&) {
        // No thread to be had: take works the move out when it is due.
    }
}

inline Move StrongMoves::take(const SeatView& view, std::uint64_t seed) {
    if (m_work.valid() && m_seed == seed && m_view == view)
        return m_work.get();
    discard();
    return chooseStrongMove(view, seed);
}

inline void StrongMoves::discard() {
    if (m_work.valid())
        m_retired.push_back(std::move(m_work));
}

inline void StrongMoves::reapRetired() {
    std::erase_if(m_retired, [](const std::future<Move>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

} // namespace sabilot
