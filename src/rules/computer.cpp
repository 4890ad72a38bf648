// SPDX-License-Identifier: MIT
#include "rules/computer.h"

#include "rules/combo.h"
#include "rules/combofinder.h"
#include "rules/validate.h"

#include <algorithm>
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
    // false when there is none. score: the five-card search's. With exact, score is also what
    // the five cards score on their own: the search's find holds no stronger combination, as
    // it would have been found first.
    bool build(std::uint8_t s, std::uint8_t k, CardList& slots, std::int16_t& score,
               bool& exact) const {
        slots.clear();
        score = 0;
        exact = false;
        if (k == 3)
            return false; // four cards are never a play
        if (k == 4 && m_held >= 6) {
            const ComboFinder* finder = this->finder();
            const auto found =
                finder ? finder->find(s, score) : findFiveCardCombo(s, m_hand, score);
            if (found) {
                for (std::uint8_t slot : *found)
                    slots.push_back(slot);
                exact = finder != nullptr;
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

    // Whether the five-card candidate from slot s may hold slot low: a find lies from s on,
    // except the fifth card of four of a kind.
    bool fiveMayHold(std::uint8_t s, std::uint8_t low) const {
        if (s <= low)
            return true;
        const ComboFinder* finder = this->finder();
        return !finder || finder->hasFourFrom(s);
    }

    // Bit slot: the slot holds a card of rank r.
    unsigned slotsOfRank(int r) const { return m_ofRank[r]; }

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
    // Made the first time a five-card candidate is asked for; none when the hand holds a card
    // twice.
    const ComboFinder* finder() const {
        if (!m_finderTried) {
            m_finderTried = true;
            if (ComboFinder::fits(m_hand))
                m_finder.emplace(m_hand);
        }
        return m_finder ? &*m_finder : nullptr;
    }
    mutable bool m_finderTried = false;
    mutable std::optional<ComboFinder> m_finder;
};

} // namespace

namespace {

int strength(CardIndex c) {
    return isCard(c) ? kTables.strengthOf[c] : 0;
}

// judgePlay's verdict on the candidates of one table, with what depends on the table alone
// worked out once: every candidate has as many cards as the table, of one rank below five.
// The table is not empty.
class TableJudge {
public:
    explicit TableJudge(const CardList& table)
        : m_size(table.size()) {
        const bool nothingToBeat = table[0] == NoCard;
        for (CardIndex c : table) {
            m_theirs += strength(c);
            m_highest = std::max(m_highest, strength(c));
        }
        if (m_size == 5) {
            std::int16_t score = 0;
            if (!nothingToBeat)
                findFiveCardCombo(0, table.span(), score);
            m_theirs = score;
        } else if (nothingToBeat) {
            m_theirs = 0;
        }
    }

    // exactScore: the five cards' score when it is known already.
    bool accepts(const CardList& cards, std::optional<std::int16_t> exactScore) const {
        if (m_size == 0 || m_size == 4 || m_size > 5)
            return false; // never a play
        int mine = 0;
        int highest = 0;
        for (CardIndex c : cards) {
            mine += strength(c);
            highest = std::max(highest, strength(c));
        }
        if (m_size == 5) {
            std::int16_t score = 0;
            if (exactScore)
                score = *exactScore;
            else if (!findFiveCardCombo(0, cards.span(), score))
                return false;
            mine = score;
        }
        return beats(mine, highest);
    }

    // The verdict on cards below five of the table's number, worth mine with highest its
    // strongest card.
    bool beats(int mine, int highest) const {
        return mine > m_theirs || (mine == m_theirs && highest > m_highest);
    }

private:
    std::size_t m_size;
    int m_theirs = 0;
    int m_highest = 0;
};

} // namespace

std::optional<CardList> chooseComputerSlots(const Hand& hand, int held,
                                            const std::optional<CardList>& tablePlay) {
    if (tablePlay && tablePlay->empty())
        return std::nullopt;
    const CandidateMaker maker(hand, held);
    CardList slots;
    std::int16_t score = 0;
    bool exact = false;
    if (!tablePlay) {
        const std::uint8_t low = lowestCard(hand);
        for (std::uint8_t s = 0; s < HandSlots; ++s) {
            if (isCard(hand[s]) && maker.fiveMayHold(s, low) &&
                maker.build(s, 4, slots, score, exact) && slots.contains(low))
                return slots;
        }
        // Below five cards a candidate is of one rank, so only that of the lowest card can
        // hold it. Four cards are never offered.
        if (isCard(hand[low])) {
            const std::uint8_t lowRank = kTables.rankOf[hand[low]];
            for (std::uint8_t k : {2, 1}) {
                for (std::uint8_t s = 0; s <= low; ++s) {
                    if (isCard(hand[s]) && kTables.rankOf[hand[s]] == lowRank &&
                        maker.build(s, k, slots, score, exact) && slots.contains(low))
                        return slots;
                }
            }
        }
        return CardList{low};
    }

    const auto k = static_cast<std::uint8_t>(tablePlay->size() - 1);
    if (k == 3)
        return std::nullopt; // four cards are never offered
    const TableJudge judge(*tablePlay);
    if (k < 3) {
        // Cards of one rank: the sum is worked out on the slots, and the slots written only
        // for the play made.
        for (std::uint8_t s = 0; s < HandSlots; ++s) {
            if (!isCard(hand[s]))
                continue;
            unsigned bits = maker.slotsOfRank(kTables.rankOf[hand[s]]) & (0xFFFFu << s);
            const unsigned first = bits;
            int mine = 0;
            int highest = 0;
            int taken = 0;
            for (; taken <= k && bits; ++taken) {
                const int st = kTables.strengthOf[hand[std::countr_zero(bits)]];
                mine += st;
                highest = std::max(highest, st);
                bits &= bits - 1;
            }
            if (taken <= k || !judge.beats(mine, highest))
                continue;
            slots.clear();
            for (unsigned b = first; slots.size() <= k; b &= b - 1)
                slots.push_back(static_cast<std::uint8_t>(std::countr_zero(b)));
            return slots;
        }
        return std::nullopt;
    }
    for (std::uint8_t s = 0; s < HandSlots; ++s) {
        if (isCard(hand[s]) && maker.build(s, k, slots, score, exact) &&
            judge.accepts(maker.cardsOf(slots), exact ? std::optional(score) : std::nullopt))
            return slots;
    }
    return std::nullopt;
}

Move chooseComputerMove(const Deal& deal) {
    const Hand& hand = deal.hand(deal.turn());
    const std::optional<CardList> slots =
        chooseComputerSlots(hand, deal.held(deal.turn()), deal.tablePlay());
    if (!slots)
        return Move::pass();
    CardList cards;
    for (std::uint8_t slot : *slots)
        if (slot < HandSlots)
            cards.push_back(hand[slot]);
    sortHand(cards.span());
    return Move::play(cards);
}

} // namespace sabilot
