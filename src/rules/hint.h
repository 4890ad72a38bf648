// SPDX-License-Identifier: MIT
#pragma once

#include "rules/deal.h"
#include "rules/gamestate.h"
#include "rules/strong.h"

namespace sabilot {

// The seed of every hint: asking twice at the same turn gives the same answer.
inline constexpr std::uint64_t HintSeed = 0x5AB1107;

// What the strong computer player would do in seat, which must be on turn, seeing only what a
// person there sees: the cards to play, or a pass. The same view gives the same hint, however
// the other hands lie.
Move hintFor(const Deal& deal, Seat seat, const StrongEffort& effort = {});

// Marks the hint's cards in the local hand as the player's own clicks would, after taking
// away the marks there were; a pass leaves no mark.
void markHint(GameState& g, const Move& hint);

} // namespace sabilot
