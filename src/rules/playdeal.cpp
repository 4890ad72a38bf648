// SPDX-License-Identifier: MIT
#include "rules/playdeal.h"

#include "cards/deal.h"
#include "rules/computer.h"
#include "rules/playflow.h"

#include <algorithm>

namespace sabilot {

GameState computerDealState(const Deck& deck) {
    GameState g;
    g.nYou = NoCard;
    g.tables = kTables;
    g.deck = deck;
    for (Seat s = 1; s <= 4; ++s)
        std::copy_n(deck.begin() + 13 * (s - 1), HandSlots, g.hands[s].begin());
    g.turnSeat = openingSeat(deck);
    return g;
}

namespace {

class GreedyChooser final : public MoveChooser {
public:
    Move choose(const GameState& g) override { return chooseComputerMove(g); }
};

} // namespace

DealResult playComputerDeal(GameState& g, DealObserver* observer) {
    GreedyChooser greedy;
    return playDeal(g, greedy, observer);
}

DealResult playDeal(GameState& g, MoveChooser& chooser, DealObserver* observer) {
    DealResult result;
    SeatArray<int> before{};
    for (Seat s = 1; s <= 4; ++s)
        before[s] = playerTotal(g, s);

    auto report = [&](DealEvent::Kind kind, Seat seat, const CardList& cards) {
        if (observer)
            observer->onEvent(DealEvent{kind, seat, cards});
    };

    // Choosers play when they lead and every play takes cards, so the deal always ends.
    while (g.nPlayerWinner == 0) {
        const bool tableWasSet = g.tablePlay.has_value();
        advanceTurn(g);
        if (tableWasSet && !g.tablePlay)
            report(DealEvent::Kind::Clear, 0, {});
        g.advancePending = true;
        const Move move = chooser.choose(g);
        g.otherPlay = move.handSlots;
        applyMove(g, move);
        ++result.moves;
        if (move.isPass())
            report(DealEvent::Kind::Pass, g.turnSeat, {});
        else
            report(DealEvent::Kind::Play, g.turnSeat, *g.tablePlay);
    }

    scoreDeal(g);
    result.winner = g.nPlayerWinner;
    result.factor = g.nSabilot;
    for (Seat s = 1; s <= 4; ++s) {
        result.cardsLeft[s] = cardsHeld(g, s);
        result.points[s] = playerTotal(g, s) - before[s];
    }
    return result;
}

} // namespace sabilot
