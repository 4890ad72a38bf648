// SPDX-License-Identifier: MIT
#include "cards/card.h"

#include <algorithm>

namespace sabilot {

std::span<CardIndex> sortAscending(std::span<CardIndex> list) {
    std::sort(list.begin(), list.end());
    return list;
}

std::span<CardIndex> sortHand(std::span<CardIndex> list) {
    // Strength is unique per card, so a plain sort by it gives exactly the hand order.
    std::sort(list.begin(), list.end(), [](CardIndex a, CardIndex b) {
        const int ka = isCard(a) ? kTables.strengthOf[a] : 1000 + a;
        const int kb = isCard(b) ? kTables.strengthOf[b] : 1000 + b;
        return ka < kb;
    });
    return list;
}

} // namespace sabilot
