// SPDX-License-Identifier: MIT
#include "rules/gamestate.h"

namespace sabilot {

int playerTotal(const GameState& g, Seat s) {
    int sum = 0;
    for (Seat q = 1; q <= 4; ++q)
        sum += g.aPlayerPoints[s][q];
    return sum;
}

void addDealPoints(GameState& g, const DealResult& r) {
    const Seat w = r.winner;
    if (!isSeat(w))
        return;
    for (Seat k = 1; k <= 4; ++k) {
        g.aPlayerPoints[w][k] += r.cardsLeft[k] * r.factor;
        g.aPlayerPoints[k][w] -= r.cardsLeft[k] * r.factor;
    }
}

void setSeatNeighbours(GameState& g) {
    g.acrossSeat = static_cast<Seat>(g.nYou > 2 ? g.nYou - 2 : g.nYou + 2);
    g.nextSeat = static_cast<Seat>(g.nYou == 4 ? 1 : g.nYou + 1);
    g.prevSeat = static_cast<Seat>(g.nYou == 1 ? 4 : g.nYou - 1);
}

void resetForDeal(GameState& g, std::uint8_t backDesign) {
    g.backDesign = backDesign;
    g.countdown = NoCard;
    g.deal = Deal();
    g.tablePlay.reset();
    setSeatNeighbours(g);
    g.nPlayerWinner = 0;
    g.errorText.clear();
    g.remarkIndex = 0;
    g.tickCount = 0;
    g.myPlay.reset();
    clearSelections(g);
}

void dealFromDeck(GameState& g, const Deck& deck) {
    g.deal = Deal(deck);
    if (isSeat(g.nYou))
        g.deal.sortHand(g.nYou);
    g.turnSeat = g.deal.turn();
}

void clearSelections(GameState& g) {
    g.moveCount = 0;
    g.selected.fill(false);
    g.selCount = 0;
    g.selOrder.fill(NoCard);
}

} // namespace sabilot
