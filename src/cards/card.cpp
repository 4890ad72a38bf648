// SPDX-License-Identifier: MIT
#include "cards/card.h"

#include <algorithm>

namespace sabilot {

std::span<CardIndex> sortAscending(std::span<CardIndex> list) {
    std::sort(list.begin(), list.end());
    return list;
}

namespace {

// The sort key of every value a list entry can take: its strength for a card, and past every
// card in numeric order for the rest.
constexpr std::array<std::int16_t, 256> makeHandKeys() {
    std::array<std::int16_t, 256> keys{};
    for (int v = 0; v < 256; ++v)
        keys[v] = static_cast<std::int16_t>(isCard(v) ? kTables.strengthOf[v] : 1000 + v);
    return keys;
}
constexpr std::array<std::int16_t, 256> kHandKeys = makeHandKeys();

} // namespace

std::span<CardIndex> sortHand(std::span<CardIndex> list) {
    // Strength is unique per card, so ordering by it gives exactly the hand order. Hands are
    // short and nearly in order already, which insertion suits.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const CardIndex c = list[i];
        const int k = kHandKeys[c];
        std::size_t j = i;
        for (; j > 0 && kHandKeys[list[j - 1]] > k; --j)
            list[j] = list[j - 1];
        list[j] = c;
    }
    return list;
}

} // namespace sabilot
