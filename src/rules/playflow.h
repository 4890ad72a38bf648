// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"

#include <optional>
#include <utility>

namespace sabilot {

// The move of the seat on turn: the slots of its hand that it lays on the table, or a pass.
struct Move {
    std::optional<CardList> handSlots; // absent: a pass
    static Move pass() { return {}; }
    static Move play(CardList handSlots) { return {std::move(handSlots)}; }
    bool isPass() const { return !handSlots; }
    friend bool operator==(const Move&, const Move&) = default;
};

// The rules of play as changes of the game record. The window adds the timing, the painting
// and the boxes around them; sabilot-sim and the tests call the same functions.
//
// A move of g.turnSeat: applyMove, after judgePlay or validateMove for a play that still needs
// judging (the local seat's; after a refused lead the table makes tablePlay absent again).
// Then advanceTurn hands the turn on, unless the play set nPlayerWinner: then scoreDeal.

// The cards of the local seat's selected slots, taken in slot order (as many as its
// moveCount), into g.myPlay in hand order.
void collectMyPlay(GameState& g);
// The same for g.turnSeat, into g.tablePlay.
void collectTablePlay(GameState& g);
// collectTablePlay, then the slots of g.turnSeat holding those cards become NoCard.
void removePlayedCards(GameState& g);

// Makes move for g.turnSeat, without judging it. A pass: moveCount NoCard, lastWasPass and
// advancePending; hand and table stay as they are. A play: its slots are marked, the cards go
// to tablePlay and into playedCards, the selection is reset for every seat, the hand is
// compacted into hand order, the clock stops, and topIndex falls by the cards played unless
// they were the last, which makes the seat nPlayerWinner. Either joins the deal's history. A
// play of no slots changes nothing, as Drop on an empty selection.
void applyMove(GameState& g, const Move& move);

// The table describes a move in moveCount and the selected marks of g.turnSeat before its
// Drop routine makes it: markMove writes a move there, markedMove reads it back (the marked
// slots in slot order, as many as moveCount; moveCount NoCard is a pass).
void markMove(GameState& g, const Move& move);
Move markedMove(const GameState& g);

// Hands the turn on after a move, or at the start of a deal that a seat other than the local one
// opens: counts passes in a row (the third clears tablePlay), and moves turnSeat on, except
// that the first hand-over leaves a non-local opener on turn.
void advanceTurn(GameState& g);

// Whether a winning play doubles the deal's points: it holds a 2.
bool winningPlayDoubles(const CardList& play);
// Scores the deal won by g.nPlayerWinner with the play in g.tablePlay: nSabilot, each seat's
// cards left (times nSabilot) from every loser to the winner in aPlayerPoints, which stays
// antisymmetric, and the winner's topIndex to -1.
void scoreDeal(GameState& g);

} // namespace sabilot
