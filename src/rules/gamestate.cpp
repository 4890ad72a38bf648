// SPDX-License-Identifier: MIT
#include "rules/gamestate.h"

namespace sabilot {

// Keeps the table's record in step with its deal, from reset and dealing to booking the points.
// Each entry of the score table is mirrored with opposite sign, so a seat's total is its row's
// sum. resetForDeal belongs before dealFromDeck, because it replaces the deal with an empty one.
int playerTotal(const GameState& g, Seat s) {
    int sum = 0;
    for (Seat q = 1; q <= 4; ++q)
        sum += g.scores.aPlayerPoints[s][q];
    return sum;
}

void addDealPoints(GameState& g, const DealResult& r) {
    const Seat w = r.winner;
    // A default DealResult has winner 0 and books nothing.
    if (!isSeat(w))
        return;
    for (Seat k = 1; k <= 4; ++k) {
        g.scores.aPlayerPoints[w][k] += r.cardsLeft[k] * r.factor;
        g.scores.aPlayerPoints[k][w] -= r.cardsLeft[k] * r.factor;
    }
}

void setSeatNeighbours(GameState& g) {
    g.acrossSeat = static_cast<Seat>(g.nYou > 2 ? g.nYou - 2 : g.nYou + 2);
    g.nextSeat = static_cast<Seat>(g.nYou == 4 ? 1 : g.nYou + 1);
    g.prevSeat = static_cast<Seat>(g.nYou == 1 ? 4 : g.nYou - 1);
}

void resetForDeal(GameState& g, std::uint8_t backDesign) {
    g.shown.backDesign = backDesign;
    g.clock.countdown = NoCard;
    g.deal = Deal();
    g.tablePlay.reset();
    setSeatNeighbours(g);
    g.nPlayerWinner = 0;
    g.choice.errorText.clear();
    g.shown.remarkIndex = 0;
    g.clock.tickCount = 0;
    g.choice.myPlay.reset();
    clearSelections(g);
}

void dealFromDeck(GameState& g, const Deck& deck) {
    g.deal = Deal(deck);
    if (isSeat(g.nYou))
        g.deal.sortHand(g.nYou);
    // Copied, not shared: a later move in the deal leaves turnSeat unchanged.
    g.turnSeat = g.deal.turn();
}

void clearSelections(GameState& g) {
    g.choice.moveCount = 0;
    g.choice.selected.fill(false);
    g.choice.selCount = 0;
    g.choice.selOrder.fill(NoCard);
}

} // namespace sabilot
