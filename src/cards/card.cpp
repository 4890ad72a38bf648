// SPDX-License-Identifier: MIT
#include "cards/card.h"

#include <algorithm>

namespace sabilot {

std::span<CardIndex> sortAscending(std::span<CardIndex> list) {
    std::sort(list.begin(), list.end());
    return list;
}

std::span<CardIndex> sortHand(std::span<CardIndex> list) {
    // Strength is unique per card, so ordering by it gives exactly the hand order. Hands are
    // short and nearly in order already, which insertion suits.
    auto key = [](CardIndex c) { return isCard(c) ? kTables.strengthOf[c] : 1000 + c; };
    for (std::size_t i = 1; i < list.size(); ++i) {
        const CardIndex c = list[i];
        const int k = key(c);
        std::size_t j = i;
        for (; j > 0 && key(list[j - 1]) > k; --j)
            list[j] = list[j - 1];
        list[j] = c;
    }
    return list;
}

} // namespace sabilot
