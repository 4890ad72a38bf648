// SPDX-License-Identifier: MIT
#pragma once

#include "rules/gamestate.h"

namespace sabilot {

// The local player's marks, changed by a click on a slot of the local hand: an unmarked card
// is marked (never a sixth), a marked one unmarked; while a play lies on the table the marks
// keep the latest clicked cards, as many as that play has.
void toggleLocalSlot(GameState& g, int slot);

// The cards of the marked slots of the local hand, taken in slot order (as many as moveCount),
// in hand order: the play the local player offers.
CardList chosenCards(const GameState& g);

// Keeps selOrder and selCount after the mark of slot changed (selecting: it was just marked),
// and makes the marks follow them. Does nothing while no play lies on the table.
void updateSelOrder(GameState& g, bool selecting, int slot);

} // namespace sabilot
