// SPDX-License-Identifier: MIT
#include "rules/moves.h"

#include "rules/validate.h"

namespace sabilot {

namespace {

// Finds the legal plays of a hand by trying subsets of its filled slots and keeping those
// judgePlay accepts. collect picks the sizes, subsets grows m_slots recursively, and consider
// tests each full subset. Results are slots, not cards, and a collector serves one call, since
// collect moves its list out.
class PlayCollector {
public:
    PlayCollector(const Hand& hand, const std::optional<CardList>& tablePlay, bool holdLowest)
        : m_hand(hand)
        , m_table(tablePlay) {
        for (std::uint8_t slot = 0; slot < HandSlots; ++slot)
            if (isCard(hand[slot]))
                m_held.push_back(slot);
        if (holdLowest && !m_held.empty())
            m_lowest = lowestCard(hand);
    }

    std::vector<CardList> collect() {
        // Only plays of the table's size are tried; an empty table play yields none.
        if (m_table) {
            if (!m_table->empty())
                subsets(m_table->size(), 0);
        } else {
            for (std::size_t size : {1, 2, 3, 5})
                subsets(size, 0);
        }
        return std::move(m_plays);
    }

private:
    // Every size-card subset of the held slots, from held position from on.
    void subsets(std::size_t size, std::size_t from) {
        if (m_slots.size() == size) {
            consider();
            return;
        }
        const std::size_t missing = size - m_slots.size();
        // Stops where too few slots remain: with 13 held and size 5, the first pick goes no
        // further than position 8.
        for (std::size_t i = from; i + missing <= m_held.size(); ++i) {
            const std::uint8_t slot = m_held[i];
            // Pairs and trios are of one rank: prune other ranks early.
            if (size <= 3 && !m_slots.empty() &&
                kTables.rankOf[m_hand[slot]] != kTables.rankOf[m_hand[m_slots[0]]])
                continue;
            m_slots.push_back(slot);
            subsets(size, i + 1);
            // Restores the prefix, so the next candidate extends the same earlier picks.
            m_slots.pop_back();
        }
    }

    void consider() {
        // m_lowest is a slot, compared with slots; NoCard means no slot is compulsory.
        if (m_lowest != NoCard && !m_slots.contains(m_lowest))
            return;
        CardList cards;
        for (std::uint8_t slot : m_slots)
            cards.push_back(m_hand[slot]);
        // The opening rule was met above, by slot.
        if (judgePlay(cards, m_table, NoCard).accepted)
            m_plays.push_back(m_slots);
    }

    const Hand& m_hand;
    const std::optional<CardList>& m_table;
    CardList m_held;
    CardList m_slots;
    std::uint8_t m_lowest = NoCard;
    std::vector<CardList> m_plays;
};

} // namespace

std::vector<CardList> legalPlays(const Hand& hand, const std::optional<CardList>& tablePlay,
                                 bool holdLowest) {
    return PlayCollector(hand, tablePlay, holdLowest).collect();
}

} // namespace sabilot
