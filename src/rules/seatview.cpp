// SPDX-License-Identifier: MIT
#include "rules/seatview.h"

#include <bit>

namespace sabilot {

// Copies from the game record what one seat may know, and checks that such a view adds up. Of the
// other hands only the card counts go in; opening follows from playedCards being empty, not from
// the history.
SeatView seatView(const GameState& g, Seat seat) {
    SeatView v;
    v.seat = seat;
    v.hand = g.hands[seat];
    v.tablePlay = g.tablePlay;
    v.passRun = g.passRun;
    for (Seat s = 1; s <= 4; ++s)
        v.cardsHeld[s] = cardsHeld(g, s);
    v.playedCards = g.playedCards;
    v.opening = g.playedCards == 0;
    v.history.reserve(g.history.size());
    for (const MadeMove& m : g.history)
        v.history.push_back({m.seat, m.cards});
    return v;
}

bool isConsistent(const SeatView& v) {
    if (!isSeat(v.seat))
        return false;
    std::uint64_t mine = 0;
    int held = 0;
    for (CardIndex c : v.hand) {
        if (!isCard(c))
            continue;
        // Catches a card held twice as well as one both held and played.
        if ((mine | v.playedCards) & (std::uint64_t{1} << c))
            return false;
        mine |= std::uint64_t{1} << c;
        ++held;
    }
    // An empty hand fails even when its count agrees.
    if (held == 0 || held != v.cardsHeld[v.seat])
        return false;
    int others = 0;
    for (Seat s = 1; s <= 4; ++s) {
        if (v.cardsHeld[s] < 0 || v.cardsHeld[s] > HandSlots)
            return false;
        if (s != v.seat)
            others += v.cardsHeld[s];
    }
    const int played = std::popcount(v.playedCards);
    // No bit may lie beyond the deck, and with 10 held and 12 played the others must hold 30.
    return v.playedCards >> CardCount == 0 && held + played + others == CardCount;
}

} // namespace sabilot
