// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"
#include "rules/playflow.h"

namespace sabilot {

struct DealEvent {
    enum class Kind { Play, Pass, Clear };
    Kind kind = Kind::Pass;
    Seat seat = 0;  // the mover; 0 for Clear
    CardList cards; // a play as it lies on the table
};

class DealObserver {
public:
    virtual ~DealObserver() = default;
    virtual void onEvent(const DealEvent& event) = 0;
};

struct DealResult {
    Seat winner = 0;
    std::uint8_t factor = 1;    // nSabilot of the deal
    SeatArray<int> cardsLeft{}; // after the scoring: the winner's is 0
    SeatArray<int> points{};    // change of each seat's total
    int moves = 0;              // plays and passes
};

// Chooses the move of g.turnSeat in a deal played to its end.
class MoveChooser {
public:
    virtual ~MoveChooser() = default;
    virtual Move choose(const GameState& g) = 0;
};

// A state ready for a deal of four computer seats from deck: no local seat, every hand in deal
// order, the holder of the 3 of clubs on turn. The scores start at zero.
GameState computerDealState(const Deck& deck);

// Plays the deal in g from where it stands to its end, every move from chooser, and scores
// it, in the order the table makes the moves. g.nYou must not be a seat. A deal already won
// is only scored.
DealResult playDeal(GameState& g, MoveChooser& chooser, DealObserver* observer = nullptr);

// playDeal with every seat the computer player of chooseComputerMove.
DealResult playComputerDeal(GameState& g, DealObserver* observer = nullptr);

} // namespace sabilot
