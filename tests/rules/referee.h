// SPDX-License-Identifier: MIT
#pragma once

#include "rules/playdeal.h"
#include "rules/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>

namespace sabilot::dealcheck {

// Follows a deal through its events and checks turn order, passes, table clearing, legality of
// plays and the state of the hands. The Referee copies the hands as sets of cards, updates those
// copies from the events alone, and compares them with the live deal after each play. The helpers
// here turn a hand into such a set and find its weakest card's strength. A Referee is built on the
// deal, then started, and only then given events.
inline std::bitset<CardCount> heldBy(const Deal& deal, Seat s) {
    std::bitset<CardCount> held;
    for (CardIndex c : deal.hand(s))
        if (isCard(c))
            held.set(c);
    return held;
}

// Returns 1000 for an empty set, a value meant to lie above the strength of any card.
inline int strengthOfLowest(const std::bitset<CardCount>& held) {
    int low = 1000;
    for (int c = 0; c < CardCount; ++c)
        if (held.test(c))
            low = std::min<int>(low, kTables.strengthOf[c]);
    return low;
}

// Watches a deal move by move with its own record of the hands and the table.
class Referee final : public DealObserver {
public:
    // Which leads must hold the leader's lowest card: every one (the computer player's way) or
    // only the deal's opening lead (the rule for every seat).
    enum class LowestCard { EveryLead, OpeningLead };

    // Keeps a reference, so the deal must outlive the referee and its later changes show through;
    // the sets in m_held are copies taken now.
    explicit Referee(const Deal& deal, LowestCard lowest = LowestCard::EveryLead)
        : m_deal(deal)
        , m_lowest(lowest) {
        for (Seat s = 1; s <= 4; ++s)
            m_held[s] = heldBy(deal, s);
    }

    void onEvent(const DealEvent& e) override {
        switch (e.kind) {
        // A clear takes no turn. After a play by seat 2, passes by 3, 4 and 1 bring the expected
        // seat back to 2, who must lead.
        case DealEvent::Kind::Clear:
            EXPECT_EQ(m_passesInARow, 3);
            m_table.reset();
            m_passesInARow = 0;
            break;
        case DealEvent::Kind::Pass:
            EXPECT_TRUE(m_table) << "a leader passed";
            EXPECT_EQ(m_deal.hand(e.seat), m_before[e.seat]);
            ++m_passesInARow;
            EXPECT_LE(m_passesInARow, 3);
            break;
        case DealEvent::Kind::Play:
            checkPlay(e);
            break;
        }
        if (e.kind == DealEvent::Kind::Clear) {
            EXPECT_EQ(m_expectedSeat, m_lastPlayer) << "the last player does not lead";
        } else {
            EXPECT_EQ(e.seat, m_expectedSeat) << "out of turn";
            // Seats go round from 1 to 4: seat 3 gives 4, and seat 4 gives 1.
            m_expectedSeat = static_cast<Seat>(e.seat % 4 + 1);
            ++m_moves;
        }
        if (e.kind == DealEvent::Kind::Play)
            m_lastPlayer = e.seat;
        // Taken after every event, so a later pass can be checked to have left the seat's hand
        // untouched.
        for (Seat s = 1; s <= 4; ++s)
            m_before[s] = m_deal.hand(s);
    }

    // Call before the first event: until then the expected seat is 0, which matches no seat.
    void start() {
        m_expectedSeat = m_deal.turn();
        for (Seat s = 1; s <= 4; ++s)
            m_before[s] = m_deal.hand(s);
    }

    int moves() const { return m_moves; }
    // Empty after a clear until the next lead; once a deal is over it holds the winning play.
    const std::optional<CardList>& lastPlay() const { return m_table; }

private:
    void checkPlay(const DealEvent& e) {
        const CardList& cards = e.cards;
        // A failed ASSERT leaves only this method; onEvent still moves the turn on.
        ASSERT_FALSE(cards.empty());
        EXPECT_NE(cards.size(), 4u);
        EXPECT_LE(cards.size(), 5u);
        std::bitset<CardCount> played;
        for (CardIndex c : cards) {
            ASSERT_TRUE(isCard(c));
            EXPECT_TRUE(m_held[e.seat].test(c)) << "played a card it does not hold";
            played.set(c);
        }
        // A card listed twice sets one bit, so the counts would differ.
        EXPECT_EQ(played.count(), cards.size());

        // Judged as the local player's own play would be.
        EXPECT_TRUE(judgePlay(cards, m_table, NoCard).accepted);
        // m_cardsPlayed is still 0 only at the opening lead, as it is raised further down.
        if (!m_table && (m_lowest == LowestCard::EveryLead || m_cardsPlayed == 0)) {
            int low = 1000;
            for (CardIndex c : cards)
                low = std::min<int>(low, kTables.strengthOf[c]);
            // Must run before the played cards leave m_held, or the lowest card would already be
            // gone.
            EXPECT_EQ(low, strengthOfLowest(m_held[e.seat])) << "a lead without the lowest card";
        }

        m_held[e.seat] &= ~played;
        // The event arrives after the deal has taken the cards out, so both records must now
        // agree.
        EXPECT_EQ(heldBy(m_deal, e.seat), m_held[e.seat]);
        // After its play a hand is compacted into hand order.
        const Hand& h = m_deal.hand(e.seat);
        EXPECT_TRUE(std::is_sorted(h.begin(), h.end(), [](CardIndex a, CardIndex b) {
            // Empty slots rank as 1000, which puts them behind the cards.
            const int ka = isCard(a) ? kTables.strengthOf[a] : 1000;
            const int kb = isCard(b) ? kTables.strengthOf[b] : 1000;
            return ka < kb;
        }));
        m_table = cards;
        m_passesInARow = 0;
        m_cardsPlayed += static_cast<int>(cards.size());
        int held = 0;
        for (Seat s = 1; s <= 4; ++s)
            held += static_cast<int>(m_held[s].count());
        // Cards still held and cards played must together make the full deck, so none is lost or
        // doubled.
        EXPECT_EQ(held + m_cardsPlayed, CardCount);
    }

    const Deal& m_deal;
    LowestCard m_lowest;
    SeatArray<std::bitset<CardCount>> m_held{};
    SeatArray<Hand> m_before{};
    std::optional<CardList> m_table;
    int m_passesInARow = 0;
    int m_cardsPlayed = 0;
    int m_moves = 0;
    Seat m_expectedSeat = 0;
    Seat m_lastPlayer = 0;
};

} // namespace sabilot::dealcheck
