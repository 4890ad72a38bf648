// SPDX-License-Identifier: MIT
#include "combo_oracle.h"
#include "rules/combo.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

using namespace sabilot;
using namespace sabilot::cardnames;
using namespace sabilot::oracle;

namespace {

constexpr ComboPositions positions(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                                   std::uint8_t e) {
    return {a, b, c, d, e};
}

struct FiveCase {
    const char* names;
    int score; // 0: no combination
};

} // namespace

TEST(FiveCardSearch, ClassifiesFiveCardSets) {
    const FiveCase cases[] = {
        {"AC 2S 3H 4D 5C", 200},  // the lowest straight, ace low
        {"TC JS QH KD AC", 209},  // the highest straight, ace high
        {"JC QS KH AD 2C", 0},    // no run goes round past the 2
        {"QC KS AH 2D 3C", 0},    //
        {"KC AS 2H 3D 4C", 0},    //
        {"JC QC KC AC 2C", 300},  // not a run, so a flush and not a royal
        {"2H 3H 4H 5H 6H", 1021}, // royal, hearts, run 1
        {"TC JC QC KC AC", 1009}, //
        {"AS 2S 3S 4S 5S", 1010}, //
        {"TD JD QD KD AD", 1039}, // the highest five
        {"2C 2S 2H 3C 3S", 512},  // full house of 2s
        {"3C 3S 3H 3D 9C", 800},  // four 3s
        {"3D 4D 5D 6D 8D", 303},  // diamond flush
        {"TS JS QS KS 2S", 301},  // spade flush with high cards
        {"7C 7S 7H KC KS", 504},  //
        {"7C 7S KC KS KH", 510},  //
        {"7C 7S 7H KC QS", 0},    // three of a kind and two odd cards
        {"7C 7S KC KS QS", 0},    // two pairs
        {"3C 5S 8H JD 2C", 0},    // nothing
        {"3C 4S 5H 6D 7H", 202},  //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const auto list = cards(c.names);
        std::int16_t score = -1;
        const auto found = findFiveCardCombo(0, list, score);
        EXPECT_EQ(found.has_value(), c.score != 0);
        EXPECT_EQ(score, c.score);
    }
}

TEST(FiveCardSearch, ReturnsPositionsInListOrder) {
    struct Case {
        const char* names;
        std::uint8_t start;
        int score;
        ComboPositions at;
    };
    const Case cases[] = {
        {"4C 4S 4H 4D 9C", 0, 801, positions(0, 1, 2, 3, 4)},
        {"9C 4C 4S 4H 4D", 0, 801, positions(1, 2, 3, 4, 0)},
        // The fifth card of four of a kind is looked for from the head, not from the start.
        {"3C 5C 5S 5H 5D 9C JD KS", 1, 802, positions(1, 2, 3, 4, 0)},
        {"5C 5S 5H 5D", 0, 802, positions(0, 1, 2, 3, NoPosition)},
        {"7C KC 7S KS 7H", 0, 504, positions(0, 2, 4, 1, 3)},
        // The pair is the first rank with exactly two cards from the start; a trio is no pair.
        {"5C 5S 5H 8C 8S 8H 9C 9S", 0, 502, positions(0, 1, 2, 6, 7)},
        {"9C 5C 5S 5H 9S", 0, 502, positions(1, 2, 3, 0, 4)},
        // Seven clubs: the first five in list order.
        {"3C 5D 6C 8C 9S TC QC KC 2C", 0, 300, positions(0, 2, 3, 5, 6)},
        // The lowest complete run, each rank's first card.
        {"3C 4S 5H 6D 7C 8S", 0, 202, positions(0, 1, 2, 3, 4)},
        {"8S 7C 3C 4S 5H 4D 6D", 0, 202, positions(1, 2, 3, 4, 6)},
        // A royal wins over four of a kind in the same hand.
        {"3C 4C 5C 6C 7C 9S 9H 9D 9C", 0, 1002, positions(0, 1, 2, 3, 4)},
        {"9S 9H 9D 9C 7C 6C 5C 4C 3C", 0, 1002, positions(4, 5, 6, 7, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const auto list = cards(c.names);
        std::int16_t score = -1;
        const auto found = findFiveCardCombo(c.start, list, score);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.at);
        EXPECT_EQ(score, c.score);
    }
}

TEST(FiveCardSearch, FindsNothingWhereNoPatternCompletesFromTheStart) {
    struct Case {
        const char* names;
        std::uint8_t start;
    };
    const Case cases[] = {
        {"3C 4C", 5},                      // start past every card
        {"3C 4C 5C 6C 7C", 1},             // the royal's first card lies before the start
        {"9C 5C 5S 5H 9S", 1},             // one 9 from the start: no pair
        {"7C 7S 7H KC KS KH 2D", 0},       // two trios and no pair
        {"- - - - -", 0},                  // empty slots only
        {"3C - 4S - 5H - 6D - 8C - JS", 0} // holes between unrelated cards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const auto list = cards(c.names);
        std::int16_t score = 999;
        EXPECT_FALSE(findFiveCardCombo(c.start, list, score));
        EXPECT_EQ(score, 0);
    }
}

TEST(FiveCardSearch, SearchArrayResetsTheScoreWhenAFullHouseHasNoPair) {
    const auto list = cards("7C 7S 7H KC QS");
    std::int16_t score = 999;
    EXPECT_FALSE(SearchArray(ComboKind::Full, 0, list, score));
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(SearchArray(ComboKind::Flush, 0, cards("3H 8H 2H QH 5H"), score));
    EXPECT_EQ(score, 302);
}

TEST(FiveCardSearch, ClassifiesASetTheSameInEveryOrder) {
    const char* sets[] = {"TD JD QD KD AD", "4C 4S 4H 4D 9C", "7C 7S KC KS KH", "3D 4D 5D 6D 8D",
                          "AC 2S 3H 4D 5C", "7C 7S 7H KC QS", "JC QS KH AD 2C"};
    for (const char* names : sets) {
        SCOPED_TRACE(names);
        auto list = cards(names);
        std::sort(list.begin(), list.end());
        std::int16_t firstScore = 0;
        findFiveCardCombo(0, list, firstScore);
        int orders = 0;
        do {
            std::int16_t score = -1;
            const auto found = findFiveCardCombo(0, list, score);
            ASSERT_EQ(score, firstScore);
            if (found) {
                // The positions name all five cards once.
                auto sorted = *found;
                std::sort(sorted.begin(), sorted.end());
                ASSERT_EQ(sorted, positions(0, 1, 2, 3, 4));
            }
            ++orders;
        } while (std::next_permutation(list.begin(), list.end()));
        EXPECT_EQ(orders, 120);
    }
}

namespace {

// Compares the engine's search with the literal one on one list from every start position,
// for the whole search and for each kind alone.
void expectSameAsOracle(const std::vector<CardIndex>& list, std::array<int, 6>& kindsSeen) {
    for (std::size_t start = 0; start <= list.size(); ++start) {
        const auto s = static_cast<std::uint8_t>(start);
        std::int16_t expectedScore = -1;
        std::int16_t score = -2;
        const auto expected = oracleFindFiveCardCombo(s, list, expectedScore);
        const auto found = findFiveCardCombo(s, list, score);
        ASSERT_EQ(found, expected) << ::testing::PrintToString(list) << " from " << start;
        ASSERT_EQ(score, expectedScore) << ::testing::PrintToString(list) << " from " << start;
        ++kindsSeen[expectedScore >= 1000  ? 0
                    : expectedScore >= 800 ? 1
                    : expectedScore >= 500 ? 2
                    : expectedScore >= 300 ? 3
                    : expectedScore >= 200 ? 4
                                           : 5];
        for (ComboKind kind : {ComboKind::Royal, ComboKind::Quadro, ComboKind::Full,
                               ComboKind::Flush, ComboKind::Straight}) {
            PatternSet set = oraclePatterns(kind);
            std::int16_t oneExpected = -1;
            std::int16_t one = -2;
            ASSERT_EQ(SearchArray(kind, s, list, one),
                      oracleSearchArray(kind, s, set, list, oneExpected))
                << ::testing::PrintToString(list) << " from " << start;
            ASSERT_EQ(one, oneExpected);
        }
    }
}

// Cards drawn from a few ranks and suits, so that every kind turns up often.
std::vector<CardIndex> crowdedCards(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> firstRank(0, 12);
    std::uniform_int_distribution<int> spread(3, 7);
    std::uniform_int_distribution<int> suitCount(1, 4);
    const int base = firstRank(rng);
    const int ranks = spread(rng);
    const int suits = suitCount(rng);
    std::vector<CardIndex> pool;
    for (int r = 0; r < ranks; ++r)
        for (int s = 0; s < suits; ++s)
            pool.push_back(static_cast<CardIndex>(13 * s + (base + r) % 13));
    std::shuffle(pool.begin(), pool.end(), rng);
    pool.resize(std::min<std::size_t>(pool.size(), static_cast<std::size_t>(count)));
    return pool;
}

std::vector<CardIndex> anyCards(std::mt19937& rng, int count) {
    std::vector<CardIndex> deck(CardCount);
    for (int c = 0; c < CardCount; ++c)
        deck[c] = static_cast<CardIndex>(c);
    std::shuffle(deck.begin(), deck.end(), rng);
    deck.resize(static_cast<std::size_t>(count));
    return deck;
}

// A 13-slot hand: the cards at random slots, NoCard in the others.
std::vector<CardIndex> withHoles(std::mt19937& rng, std::vector<CardIndex> cards) {
    std::vector<CardIndex> slots(13, NoCard);
    std::vector<int> order(13);
    for (int i = 0; i < 13; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t i = 0; i < cards.size() && i < 13; ++i)
        slots[order[i]] = cards[i];
    return slots;
}

} // namespace

TEST(FiveCardSearch, AgreesWithTheLiteralPatternSearch) {
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> held(0, 13);
    std::array<int, 6> kindsSeen{};
    for (int round = 0; round < 800; ++round) {
        expectSameAsOracle(anyCards(rng, 5), kindsSeen);
        expectSameAsOracle(crowdedCards(rng, 5), kindsSeen);
        expectSameAsOracle(anyCards(rng, 13), kindsSeen);
        expectSameAsOracle(crowdedCards(rng, 13), kindsSeen);
        expectSameAsOracle(withHoles(rng, anyCards(rng, held(rng))), kindsSeen);
        expectSameAsOracle(withHoles(rng, crowdedCards(rng, held(rng))), kindsSeen);
        if (HasFatalFailure())
            return;
    }
    // Every kind, and lists with none, were really compared.
    for (int k = 0; k < 6; ++k)
        EXPECT_GT(kindsSeen[k], 100) << "kind " << k;
}

TEST(FiveCardSearch, AgreesWithTheLiteralSearchOnRepeatedCards) {
    // The command-line search takes any list, so a card may appear twice.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(1, 13);
    std::uniform_int_distribution<int> pick(0, 19);
    std::array<int, 6> kindsSeen{};
    for (int round = 0; round < 1500 && !HasFatalFailure(); ++round) {
        const auto pool = crowdedCards(rng, 8);
        std::vector<CardIndex> list;
        const int n = length(rng);
        for (int i = 0; i < n; ++i) {
            const int p = pick(rng);
            list.push_back(p < static_cast<int>(pool.size()) ? pool[p] : NoCard);
        }
        expectSameAsOracle(list, kindsSeen);
    }
}
