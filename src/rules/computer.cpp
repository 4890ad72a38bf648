// SPDX-License-Identifier: MIT
#include "rules/computer.h"

#include "rules/combo.h"
#include "rules/validate.h"

namespace sabilot {

std::optional<CardList> buildCandidate(GameState& g, std::uint8_t s, std::uint8_t e, std::uint8_t k,
                                       const Hand& hand) {
    if (k == 3)
        return std::nullopt; // four cards are never a play
    if (k == 4 && g.topIndex[g.turnSeat] >= 5) {
        if (auto found = findFiveCardCombo(s, hand, g.comboScore)) {
            g.candidateSlots.clear();
            CardList cards;
            for (std::uint8_t slot : *found) {
                g.candidateSlots.push_back(slot);
                cards.push_back(slot < HandSlots ? hand[slot] : NoCard);
            }
            return cards;
        }
    }
    g.candidateSlots.clear();
    if (s >= HandSlots || !isCard(hand[s]))
        return std::nullopt;
    const std::uint8_t r = kTables.rankOf[hand[s]];
    CardList cards;
    const int last = e < HandSlots ? e : HandSlots - 1;
    for (int slot = s; slot <= last; ++slot) {
        const CardIndex c = hand[slot];
        if (!isCard(c) || kTables.rankOf[c] != r)
            continue;
        cards.push_back(c);
        g.candidateSlots.push_back(static_cast<std::uint8_t>(slot));
        if (cards.size() == static_cast<std::size_t>(k) + 1)
            return cards;
    }
    return std::nullopt;
}

std::optional<CardList> chooseComputerMove(GameState& g, const Hand& hand,
                                           std::optional<CardList>& tablePlay) {
    if (!tablePlay) {
        const std::uint8_t low = lowestCard(hand);
        for (std::uint8_t k : {4, 3, 2, 1}) {
            for (std::uint8_t s = 0; s < HandSlots; ++s) {
                if (!isCard(hand[s]))
                    continue;
                if (buildCandidate(g, s, 12, k, hand) && g.candidateSlots.contains(low))
                    return g.candidateSlots;
            }
        }
        return CardList{low};
    }

    if (tablePlay->empty())
        return std::nullopt;
    const auto k = static_cast<std::uint8_t>(tablePlay->size() - 1);
    for (std::uint8_t s = 0; s < HandSlots; ++s) {
        if (!isCard(hand[s]))
            continue;
        const auto candidate = buildCandidate(g, s, 12, k, hand);
        if (candidate && validateMove(g, *candidate, tablePlay))
            return g.candidateSlots;
    }
    return std::nullopt;
}

std::optional<CardList> chooseComputerMove(GameState& g) {
    const Hand hand = g.hands[g.turnSeat];
    return chooseComputerMove(g, hand, g.tablePlay);
}

} // namespace sabilot
