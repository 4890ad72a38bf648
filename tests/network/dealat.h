// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "rules/deal.h"

namespace sabilot::test {

// The deal of deck after its opening, every hand in hand order: seat on turn, table lying.
inline Deal dealAt(const Deck& deck, Seat seat, const CardList& table) {
    SeatArray<Hand> hands = emptyHands();
    SeatView v;
    for (Seat s = 1; s <= 4; ++s) {
        std::copy_n(deck.begin() + 13 * (s - 1), HandSlots, hands[s].begin());
        sortHand(hands[s]);
        v.cardsHeld[s] = HandSlots;
    }
    v.seat = seat;
    v.hand = hands[seat];
    v.tablePlay = table;
    for (CardIndex c : table)
        v.playedCards |= std::uint64_t{1} << c;
    return Deal(v, hands);
}

} // namespace sabilot::test
