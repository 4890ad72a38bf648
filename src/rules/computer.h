// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"

#include <cstdint>
#include <optional>

namespace sabilot {

// The slots of hand for a k-card candidate from slot s (e is the last slot considered);
// nothing when there is none.
std::optional<CardList> buildCandidate(GameState& g, std::uint8_t s, std::uint8_t e, std::uint8_t k,
                                       const Hand& hand);

// The computer's move for g.turnSeat holding hand: slot numbers, nothing = pass.
// Leaves the chosen slots in g.candidateSlots.
std::optional<CardList> chooseComputerMove(GameState& g, const Hand& hand,
                                           std::optional<CardList>& tablePlay);
// The same for g.turnSeat's own hand on g.tablePlay.
std::optional<CardList> chooseComputerMove(GameState& g);

} // namespace sabilot
