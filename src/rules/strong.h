// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "rules/handguess.h"
#include "rules/move.h"
#include "rules/seatview.h"

#include <cstdint>

namespace sabilot {

// How hard the strong player thinks: about the number of deals it plays out per decision.
struct StrongEffort {
    int rollouts = 2000;
    // The other seats are the engine's computer player, whose moves follow from its hand: a
    // guess of the hidden hands must explain every move they made. Only where that is known;
    // people at the other seats are read more loosely.
    bool othersAreComputers = false;
    // In a play-out the seat, when it could beat the table, also tries passing there, and
    // with five cards or fewer tries every move, keeping what plays out better. Without it the
    // play-outs undervalue holding cards back, which more play-outs do not mend.
    bool lookahead = true;

    friend bool operator==(const StrongEffort&, const StrongEffort&) = default;
};

// The strong computer player's move for the seat of view. It knows only the view. For each
// legal move it guesses the hidden hands from the deal's history (HandGuesser), plays the deal
// out with the engine's computer player at the other seats and its own (going out with its
// last five cards when they make a play, and with the lookahead), and keeps the moves that win
// most often, then score best, halving them round by round. The same view and seed always give
// the same move; a view that does not add up gets the computer player's own choice.
Move chooseStrongMove(const SeatView& view, std::uint64_t seed, const StrongEffort& effort = {});

// For measuring what is left to gain only: the same player handed the true hidden hands.
Move chooseStrongMoveKnowing(const SeatView& view, const Guess& hands, std::uint64_t seed,
                             const StrongEffort& effort = {});

} // namespace sabilot
