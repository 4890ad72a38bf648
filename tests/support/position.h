// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "rules/computer.h"
#include "rules/deal.h"
#include "rules/playdeal.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace sabilot::test {

// A deal at a position of the test's choosing: the hands as given, turn on turn, table lying
// (absent: a lead) after passRun passes. The cards no hand holds count as played, so with all
// 52 in the hands the deal is at its opening.
inline Deal dealWith(const SeatArray<Hand>& hands, Seat turn,
                     std::optional<CardList> table = std::nullopt, std::uint8_t passRun = 0) {
    SeatView v;
    v.seat = turn;
    v.hand = hands[turn];
    v.tablePlay = std::move(table);
    v.passRun = passRun;
    v.playedCards = (std::uint64_t{1} << CardCount) - 1;
    for (Seat s = 1; s <= 4; ++s) {
        for (CardIndex c : hands[s]) {
            if (!isCard(c))
                continue;
            ++v.cardsHeld[s];
            v.playedCards &= ~(std::uint64_t{1} << c);
        }
    }
    v.opening = v.playedCards == 0;
    return Deal(v, hands);
}

// The hands at the opening of a deal where seat holds hand (13 cards): the other cards go to
// the other seats in order.
inline SeatArray<Hand> openingHands(Seat seat, const Hand& hand) {
    SeatArray<Hand> hands = emptyHands();
    hands[seat] = hand;
    std::size_t next = 0;
    for (CardIndex c = 0; c < CardCount; ++c) {
        if (std::find(hand.begin(), hand.end(), c) != hand.end())
            continue;
        const Seat s = static_cast<Seat>((seat + next / HandSlots) % 4 + 1);
        hands[s][next % HandSlots] = c;
        ++next;
    }
    return hands;
}

// Every turn of seat 1 in deals of computer players, with the hands as they truly lay.
class TurnRecorder final : public MoveChooser {
public:
    Move choose(const Deal& deal) override {
        if (deal.turn() == 1)
            turns.push_back(deal);
        return chooseComputerMove(deal);
    }
    std::vector<Deal> turns;
};

} // namespace sabilot::test
