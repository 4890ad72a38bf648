// SPDX-License-Identifier: MIT
#pragma once

#include "cards/gamestate.h"
#include "cards/random.h"

namespace sabilot {

// prevSeat, nextSeat and acrossSeat from nYou.
void setSeatNeighbours(GameState& g);

// Each card 0..51 in turn goes to a free position drawn uniformly; position 52 stays NoCard.
Deck shuffleDeck(RandomSource& random);

// A deck is usable when positions 0..51 hold every card once and position 52 holds NoCard.
bool isValidDeck(const Deck& deck);

// The state part of the start of a deal (beginInit without the dealing): every per-deal field
// to its initial value. passRun, lastWasPass, aPlayerPoints and revealAll carry over.
void resetForDeal(GameState& g, std::uint8_t backDesign);

// The back design for a deal, 53..62.
std::uint8_t drawBackDesign(RandomSource& random);

// Deals g.deck: the local hand sorted, the other hands in deal order, turnSeat the seat dealt
// the 3 of clubs.
void dealFromDeck(GameState& g);

// The seat dealt the 3 of clubs.
Seat openingSeat(const Deck& deck);

// Every selected mark cleared and every moveCount 0.
void clearSelections(GameState& g);

} // namespace sabilot
