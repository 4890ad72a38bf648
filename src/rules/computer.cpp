// SPDX-License-Identifier: MIT
#include "rules/computer.h"

#include "rules/combo.h"
#include "rules/combofinder.h"
#include "rules/validate.h"

#include <bit>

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

namespace {

// The computer player's candidates, built in place from one summary of the hand made per
// move; each is what buildCandidate(s, 12, k, hand, held) would offer, in the same order.
class CandidateMaker {
public:
    CandidateMaker(const Hand& hand, int held)
        : m_hand(hand)
        , m_held(held) {
        for (std::uint8_t slot = 0; slot < HandSlots; ++slot) {
            if (isCard(hand[slot]))
                m_ofRank[kTables.rankOf[hand[slot]]] |= static_cast<std::uint16_t>(1u << slot);
        }
    }

    // The slots of the k+1-card candidate from slot s (a slot holding a card) into slots;
    // false when there is none. score: the five-card search's.
    bool build(std::uint8_t s, std::uint8_t k, CardList& slots, std::int16_t& score) const {
        slots.clear();
        score = 0;
        if (k == 3)
            return false; // four cards are never a play
        if (k == 4 && m_held >= 6) {
            if (!m_finder && ComboFinder::fits(m_hand))
                m_finder.emplace(m_hand);
            const auto found =
                m_finder ? m_finder->find(s, score) : findFiveCardCombo(s, m_hand, score);
            if (found) {
                for (std::uint8_t slot : *found)
                    slots.push_back(slot);
                return true;
            }
        }
        unsigned bits = m_ofRank[kTables.rankOf[m_hand[s]]] & (0xFFFFu << s);
        for (int i = 0; i <= k; ++i) {
            if (!bits)
                return false;
            slots.push_back(static_cast<std::uint8_t>(std::countr_zero(bits)));
            bits &= bits - 1;
        }
        return true;
    }

    CardList cardsOf(const CardList& slots) const {
        CardList cards;
        for (std::uint8_t slot : slots)
            cards.push_back(slot < HandSlots ? m_hand[slot] : NoCard);
        return cards;
    }

private:
    const Hand& m_hand;
    int m_held;
    std::array<std::uint16_t, 14> m_ofRank{}; // bit slot: the slot holds a card of that rank
    // Made the first time a five-card candidate is asked for, unless the hand holds a card
    // twice.
    mutable std::optional<ComboFinder> m_finder;
};

} // namespace

Move chooseComputerMove(const Hand& hand, int held, const std::optional<CardList>& tablePlay) {
    if (tablePlay && tablePlay->empty())
        return Move::pass();
    const CandidateMaker maker(hand, held);
    CardList slots;
    std::int16_t score = 0;
    if (!tablePlay) {
        const std::uint8_t low = lowestCard(hand);
        for (std::uint8_t k : {4, 3, 2, 1}) {
            for (std::uint8_t s = 0; s < HandSlots; ++s) {
                if (isCard(hand[s]) && maker.build(s, k, slots, score) && slots.contains(low))
                    return Move::play(slots);
            }
        }
        return Move::play(CardList{low});
    }

    const auto k = static_cast<std::uint8_t>(tablePlay->size() - 1);
    for (std::uint8_t s = 0; s < HandSlots; ++s) {
        if (isCard(hand[s]) && maker.build(s, k, slots, score) &&
            judgePlay(maker.cardsOf(slots), tablePlay, NoCard).accepted)
            return Move::play(slots);
    }
    return Move::pass();
}

Move chooseComputerMove(const GameState& g) {
    return chooseComputerMove(g.hands[g.turnSeat], cardsHeld(g, g.turnSeat), g.tablePlay);
}

} // namespace sabilot
