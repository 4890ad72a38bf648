// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/deal.h"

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

// Chooses the move of the seat on turn in a deal played to its end.
class MoveChooser {
public:
    virtual ~MoveChooser() = default;
    virtual Move choose(const Deal& deal) = 0;
};

// Plays deal from where it stands to its end, every move from chooser, and gives its result.
// A deal already won only gives its result.
DealResult playDeal(Deal& deal, MoveChooser& chooser, DealObserver* observer = nullptr);

// playDeal with every seat the computer player of chooseComputerMove.
DealResult playComputerDeal(Deal& deal, DealObserver* observer = nullptr);

} // namespace sabilot
