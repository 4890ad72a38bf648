// SPDX-License-Identifier: MIT
#include "cards/card.h"
#include "cards/cardlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace sabilot {
namespace {

// The full tables by face (rows A, 2, 3 ... K) and suit (clubs, spades, hearts, diamonds).
constexpr int kRank[13] = {12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Each value is 5 * (rank - 1) plus 1, 2, 3 or 5 by suit: the ace of hearts has rank 12, so 55 + 3
// = 58. The suit thus decides only between cards of one rank.
constexpr int kStrength[13][4] = {
    {56, 57, 58, 60}, {61, 62, 63, 65}, {1, 2, 3, 5},     {6, 7, 8, 10},    {11, 12, 13, 15},
    {16, 17, 18, 20}, {21, 22, 23, 25}, {26, 27, 28, 30}, {31, 32, 33, 35}, {36, 37, 38, 40},
    {41, 42, 43, 45}, {46, 47, 48, 50}, {51, 52, 53, 55}};
// Each value is face * 4 plus 0, 3, 2 or 1, so the four cards of a face lie together: the 3 of
// spades is 2 * 4 + 3 = 11.
constexpr int kFace[13][4] = {
    {0, 3, 2, 1},     {4, 7, 6, 5},     {8, 11, 10, 9},   {12, 15, 14, 13}, {16, 19, 18, 17},
    {20, 23, 22, 21}, {24, 27, 26, 25}, {28, 31, 30, 29}, {32, 35, 34, 33}, {36, 39, 38, 37},
    {40, 43, 42, 41}, {44, 47, 46, 45}, {48, 51, 50, 49}};

TEST(CardTables, MatchEveryValue) {
    CardTables t;
    buildTables(t);
    for (int face = 0; face < 13; ++face) {
        for (int suit = 0; suit < 4; ++suit) {
            // Cards run suit by suit, thirteen to a suit: 3 * 13 + 1 = 40 is the 2 of diamonds.
            const int c = suit * 13 + face;
            SCOPED_TRACE(c);
            EXPECT_EQ(t.rankOf[c], kRank[face]);
            EXPECT_EQ(t.rankOf2[c], kRank[face]);
            EXPECT_EQ(t.strengthOf[c], kStrength[face][suit]);
            EXPECT_EQ(t.suitOf[c], suit + 1);
            EXPECT_EQ(t.ordinalOf[c], c + 1);
            EXPECT_EQ(faceIndex(static_cast<CardIndex>(c)), kFace[face][suit]);
        }
    }
    EXPECT_EQ(kTables.strengthOf, t.strengthOf);
}

TEST(CardTables, StrengthsAreDistinctAndSkipFourMod5) {
    // Indexed by strength, whose top value is 65, hence 66 places.
    std::vector<bool> seen(66, false);
    for (int c = 0; c < CardCount; ++c) {
        const int s = kTables.strengthOf[c];
        EXPECT_FALSE(seen[s]);
        seen[s] = true;
        EXPECT_NE(s % 5, 4);
    }
    EXPECT_EQ(kTables.strengthOf[2], 1);   // 3 of clubs
    EXPECT_EQ(kTables.strengthOf[40], 65); // 2 of diamonds
}

struct SortCase {
    std::vector<CardIndex> in;
    std::vector<CardIndex> out;
};

class SortHandTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortHandTest, GivesHandOrder) {
    // A copy, since sortHand reorders its argument in place and the parameter is const.
    auto list = GetParam().in;
    sortHand(list);
    EXPECT_EQ(list, GetParam().out);
}

// In the last case the kings 12, 25, 38, 51 have strengths 51, 52, 53, 55, and the ace of clubs
// (56) and the 2 of spades (62) follow them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortHandTest,
    testing::Values(
        // NoCard, 3D, 3C, 2C, AH -> 3C, 3D, AH, 2C, NoCard
        SortCase{{NoCard, 41, 2, 1, 26}, {2, 41, 26, 1, NoCard}}, SortCase{{7}, {7}},
        SortCase{{NoCard, NoCard}, {NoCard, NoCard}},
        // kings of all suits with a 2 and an ace: suits clubs, spades, hearts, diamonds
        SortCase{{51, 38, 25, 12, 14, 0}, {12, 25, 38, 51, 0, 14}}));

TEST(SortAscending, IsNumeric) {
    // Hand order would put 0, the ace of clubs, after 3 and 51 (strengths 56, 6 and 55), so this
    // input tells the two sorts apart.
    std::vector<CardIndex> list = {100, 3, 51, 0};
    sortAscending(list);
    EXPECT_EQ(list, (std::vector<CardIndex>{0, 3, 51, 100}));
}

TEST(CardList, HoldsThirteenInPlace) {
    CardList l = {5, 6};
    l.push_back(7);
    EXPECT_EQ(l.size(), 3u);
    EXPECT_TRUE(l.contains(6));
    EXPECT_EQ(l, (CardList{5, 6, 7}));
}

} // namespace
} // namespace sabilot
