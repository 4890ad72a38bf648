// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/seatview.h"

#include <cstdint>
#include <optional>

namespace sabilot {

// How hard the strong player thinks: the number of deals it plays out per decision.
struct StrongEffort {
    int rollouts = 2400;
};

// The strong computer player's move for the seat of view: slots of its hand, nothing for a
// pass. It knows only the view. For each legal move it deals the unseen cards to the other
// seats at random, as many as each holds, plays the deal out with the engine's computer
// player, and keeps the moves that score best for the seat, halving them round by round. The
// same view and seed always give the same move; a view that does not add up gets the
// computer player's own choice.
std::optional<CardList> chooseStrongMove(const SeatView& view, std::uint64_t seed,
                                         const StrongEffort& effort = {});

} // namespace sabilot
