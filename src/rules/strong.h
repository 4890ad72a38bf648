// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/playflow.h"
#include "rules/seatview.h"

#include <cstdint>

namespace sabilot {

// How hard the strong player thinks: about the number of deals it plays out per decision.
// Twice or six times as many were measured to win no more often.
struct StrongEffort {
    int rollouts = 1200;
};

// The strong computer player's move for the seat of view. It knows only the view. For each
// legal move it deals the unseen cards to the other seats at random, as many as each holds,
// plays the deal out with the engine's computer player at every seat (its own seat also going
// out with its last five cards when they make a play), and keeps the moves that score best
// for the seat, halving them round by round. The same view and seed always give the same
// move; a view that does not add up gets the computer player's own choice.
Move chooseStrongMove(const SeatView& view, std::uint64_t seed, const StrongEffort& effort = {});

} // namespace sabilot
