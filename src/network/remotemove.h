// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"
#include "network/gamefiles.h"

namespace sabilot {

enum class MoveCheck {
    Accepted,
    OtherSeat, // the file holds the move of a seat that is not to move
    NotHeld,   // a card the seat does not hold
    Illegal,   // against the rules on this table, from the seat's own view
};

struct CheckedMove {
    MoveCheck check = MoveCheck::Accepted;
    bool isPass = false;
    CardList handSlots; // slots of the seat's hand, in the order of the move's cards
};

// Checks a move read from the folder for g.turnSeat as that seat's own instance would have
// checked it. opening: no move of the deal has been made yet (the table has already handed the
// turn to the opener by then, so firstMove no longer tells). So the last move of an earlier
// deal never passes as the opening of a new one, which must hold the 3 of clubs.
CheckedMove checkRemoteMove(const GameState& g, const gamefiles::MoveRecord& move, bool opening);

} // namespace sabilot
