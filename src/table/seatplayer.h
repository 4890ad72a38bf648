// SPDX-License-Identifier: MIT
#pragma once

#include "rules/deal.h"

#include <cstdint>
#include <functional>

namespace sabilot {

class GameLink;
class StrongMoves;

// Where the move of a seat comes from: the person at this table, a computer player, or
// another instance through the shared folder. The table asks the seat on turn and goes on
// when the answer comes, at once or later.
class SeatPlayer {
public:
    using Reply = std::function<void(const Move&)>;
    virtual ~SeatPlayer() = default;
    // The move of the seat on turn in deal; done runs once with it, now or later.
    virtual void requestMove(const Deal& deal, Reply done) = 0;
    // The turn comes to this seat once the table has paused; deal is as the seat will find
    // it. A seat may start thinking.
    virtual void prepare(const Deal& deal) { (void)deal; }
};

// The fixed, greedy computer player.
class GreedySeat final : public SeatPlayer {
public:
    void requestMove(const Deal& deal, Reply done) override;
};

// The strong computer player, deciding from the seat's own view with the deal's seed, on a
// worker thread: the move comes when it is worked out.
class StrongSeat final : public SeatPlayer {
public:
    explicit StrongSeat(StrongMoves& moves)
        : m_moves(moves) {}
    void setSeed(std::uint64_t seed) { m_seed = seed; }
    void requestMove(const Deal& deal, Reply done) override;
    void prepare(const Deal& deal) override;

private:
    StrongMoves& m_moves;
    std::uint64_t m_seed = 0;
};

// A person at another instance: the move is read from the shared folder.
class RemoteSeat final : public SeatPlayer {
public:
    void setLink(GameLink* link) { m_link = link; }
    void requestMove(const Deal& deal, Reply done) override;

private:
    GameLink* m_link = nullptr;
};

} // namespace sabilot
