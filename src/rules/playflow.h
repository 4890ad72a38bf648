// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"

#include <optional>

namespace sabilot {

// The local seat's selected cards, in selection order, into g.myPlay.
void collectMyPlay(GameState& g);
// The cards of the play into g.tablePlay, sorted.
void collectTablePlay(GameState& g);
// Takes the cards of g.tablePlay out of the mover's hand.
void removePlayedCards(GameState& g);

// A computer or remote seat's choice: a pass sets moveCount[turnSeat] = NoCard, a play marks
// its slots.
void markMove(GameState& g, const std::optional<CardList>& slots);

// The state of a pass by g.turnSeat.
void applyPass(GameState& g);
// The state of a play by g.turnSeat already chosen (and for the local seat, validated).
void applyPlay(GameState& g);
// Hands the turn on.
void advanceTurn(GameState& g);

// Whether a deal's winning play doubles its points.
bool winningPlayDoubles(const CardList& play);
// Scores the deal won by g.nPlayerWinner.
void scoreDeal(GameState& g);

} // namespace sabilot
