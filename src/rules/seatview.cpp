// SPDX-License-Identifier: MIT
#include "rules/seatview.h"

#include <bit>

namespace sabilot {

bool isConsistent(const SeatView& v) {
    if (!isSeat(v.seat))
        return false;
    std::uint64_t mine = 0;
    int held = 0;
    for (CardIndex c : v.hand) {
        if (!isCard(c))
            continue;
        if ((mine | v.playedCards) & (std::uint64_t{1} << c))
            return false;
        mine |= std::uint64_t{1} << c;
        ++held;
    }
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
    return v.playedCards >> CardCount == 0 && held + played + others == CardCount;
}

} // namespace sabilot
