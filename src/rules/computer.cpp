// SPDX-License-Identifier: MIT
#include "rules/computer.h"

#include "rules/combo.h"
#include "rules/validate.h"

namespace sabilot {

std::optional<Candidate> buildCandidate(std::uint8_t s, std::uint8_t e, std::uint8_t k,
                                        const Hand& hand, int held) {
    if (k == 3)
        return std::nullopt; // four cards are never a play
    Candidate c;
    if (k == 4 && held >= 6) {
        if (auto found = findFiveCardCombo(s, hand, c.score)) {
            for (std::uint8_t slot : *found) {
                c.handSlots.push_back(slot);
                c.cards.push_back(slot < HandSlots ? hand[slot] : NoCard);
            }
            return c;
        }
    }
    if (s >= HandSlots || !isCard(hand[s]))
        return std::nullopt;
    const std::uint8_t r = kTables.rankOf[hand[s]];
    const int last = e < HandSlots ? e : HandSlots - 1;
    for (int slot = s; slot <= last; ++slot) {
        const CardIndex card = hand[slot];
        if (!isCard(card) || kTables.rankOf[card] != r)
            continue;
        c.cards.push_back(card);
        c.handSlots.push_back(static_cast<std::uint8_t>(slot));
        if (c.cards.size() == static_cast<std::size_t>(k) + 1)
            return c;
    }
    return std::nullopt;
}

Move chooseComputerMove(const Hand& hand, int held, const std::optional<CardList>& tablePlay) {
    if (!tablePlay) {
        const std::uint8_t low = lowestCard(hand);
        for (std::uint8_t k : {4, 3, 2, 1}) {
            for (std::uint8_t s = 0; s < HandSlots; ++s) {
                if (!isCard(hand[s]))
                    continue;
                const auto candidate = buildCandidate(s, 12, k, hand, held);
                if (candidate && candidate->handSlots.contains(low))
                    return Move::play(candidate->handSlots);
            }
        }
        return Move::play(CardList{low});
    }

    if (tablePlay->empty())
        return Move::pass();
    const auto k = static_cast<std::uint8_t>(tablePlay->size() - 1);
    for (std::uint8_t s = 0; s < HandSlots; ++s) {
        if (!isCard(hand[s]))
            continue;
        const auto candidate = buildCandidate(s, 12, k, hand, held);
        if (candidate && judgePlay(candidate->cards, tablePlay, NoCard).accepted)
            return Move::play(candidate->handSlots);
    }
    return Move::pass();
}

Move chooseComputerMove(const GameState& g) {
    return chooseComputerMove(g.hands[g.turnSeat], cardsHeld(g, g.turnSeat), g.tablePlay);
}

} // namespace sabilot
