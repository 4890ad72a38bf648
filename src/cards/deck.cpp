// SPDX-License-Identifier: MIT
#include "cards/deck.h"

namespace sabilot {

Deck shuffleDeck(RandomSource& random) {
    Deck deck = emptyDeck();
    // Rejection draws keep every position equally likely; the last cards need more draws, which
    // a source that does not repeat itself always ends.
    for (int card = 0; card < CardCount; ++card) {
        int p = random.below(CardCount);
        while (deck[p] != NoCard)
            p = random.below(CardCount);
        deck[p] = static_cast<CardIndex>(card);
    }
    return deck;
}

bool isValidDeck(const Deck& deck) {
    std::array<bool, CardCount> seen{};
    for (int p = 0; p < CardCount; ++p) {
        const CardIndex c = deck[p];
        if (!isCard(c) || seen[c])
            return false;
        seen[c] = true;
    }
    return deck[52] == NoCard;
}

std::uint8_t drawBackDesign(RandomSource& random) {
    return static_cast<std::uint8_t>(random.below(10) + 53);
}

Seat openingSeat(const Deck& deck) {
    for (int i = 0; i < CardCount; ++i) {
        if (isCard(deck[i]) && kTables.strengthOf[deck[i]] == 1)
            return static_cast<Seat>(i / 13 + 1);
    }
    return 1;
}

} // namespace sabilot
