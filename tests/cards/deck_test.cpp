// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "rules/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sabilot {
namespace {

// Exercises the shuffle and the deal without any window. One part runs shuffleDeck on a seeded and
// on a regular source and checks that whole decks come out. The other lays out decks or seats by
// hand, or deals a shuffled deck into a GameState, and compares the result with the deck's slices
// of 13. A deck position p belongs to seat p / 13 + 1, and card 2 is the three of clubs
// throughout.
TEST(Shuffle, IsAPermutationReachingEveryPosition) {
    SeededRandom random(7);
    std::array<std::array<bool, 52>, 52> reached{};
    // With even draws a given card misses a given position in 2000 rounds with a chance of
    // (51/52)^2000, about 1e-17, so a false entry in reached points to a biased shuffle and not to
    // bad luck.
    for (int round = 0; round < 2000; ++round) {
        const Deck deck = shuffleDeck(random);
        ASSERT_TRUE(isValidDeck(deck));
        for (int p = 0; p < 52; ++p)
            reached[deck[p]][p] = true;
    }
    for (const auto& row : reached)
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](bool b) { return b; }));
}

// A source stuck on one value must still let the shuffle end: the draws walk on.
class Repeating final : public RandomSource {
public:
    // Steps through the middles of 52 equal bands, from 0.5/52 to 51.5/52, so the result never
    // touches 0 or 1.
    double uniform() override { return (m_n++ % 52 + 0.5) / 52.0; }

private:
    int m_n = 0;
};

TEST(Shuffle, EndsWithAPoorSource) {
    Repeating r;
    EXPECT_TRUE(isValidDeck(shuffleDeck(r)));
}

TEST(Deal, OpenerIsTheSeatDealtTheThreeOfClubs) {
    // The first and last position of each seat's 13: 12 gives 12 / 13 + 1 = 1, while 13 gives 2.
    for (int pos : {0, 12, 13, 25, 26, 38, 39, 51}) {
        Deck deck = emptyDeck();
        std::vector<CardIndex> others;
        for (int c = 0; c < 52; ++c)
            if (c != 2)
                others.push_back(static_cast<CardIndex>(c));
        // k moves on only when another card is placed, so the 51 others fill the gaps around pos
        // in order.
        for (int p = 0, k = 0; p < 52; ++p)
            deck[p] = p == pos ? 2 : others[k++];
        EXPECT_EQ(openingSeat(deck), pos / 13 + 1) << pos;
    }
}

TEST(Deal, NeighboursOfEverySeat) {
    struct Case {
        Seat you, next, across, prev;
    };
    for (const Case c : {Case{1, 2, 3, 4}, Case{2, 3, 4, 1}, Case{3, 4, 1, 2}, Case{4, 1, 2, 3}}) {
        GameState g;
        g.nYou = c.you;
        setSeatNeighbours(g);
        EXPECT_EQ(g.nextSeat, c.next);
        EXPECT_EQ(g.acrossSeat, c.across);
        EXPECT_EQ(g.prevSeat, c.prev);
    }
}

TEST(Deal, LocalHandSortedOthersInDealOrder) {
    SeededRandom random(3);
    for (Seat you = 1; you <= 4; ++you) {
        GameState g;
        g.nYou = you;
        resetForDeal(g, drawBackDesign(random));
        EXPECT_GE(g.shown.backDesign, 53);
        EXPECT_LE(g.shown.backDesign, 62);
        const Deck deck = shuffleDeck(random);
        dealFromDeck(g, deck);
        for (Seat s = 1; s <= 4; ++s) {
            EXPECT_EQ(g.deal.held(s), 13);
            // Seat 2, for example, takes positions 13 to 25.
            std::vector<CardIndex> dealt(deck.begin() + 13 * (s - 1), deck.begin() + 13 * s);
            const Hand& hand = g.deal.hand(s);
            std::vector<CardIndex> held(hand.begin(), hand.end());
            // Only the local seat's expected cards are sorted; a sort applied to another hand
            // would fail the comparison below.
            if (s == you) {
                sortHand(dealt);
                for (int i = 1; i < 13; ++i)
                    EXPECT_LT(kTables.strengthOf[held[i - 1]], kTables.strengthOf[held[i]]);
            }
            EXPECT_EQ(held, dealt);
        }
        EXPECT_EQ(g.deal.turn(), openingSeat(deck));
        EXPECT_EQ(g.turnSeat, g.deal.turn());
    }
}

} // namespace
} // namespace sabilot
