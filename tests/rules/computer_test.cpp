// SPDX-License-Identifier: MIT
#include "rules/computer.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

using namespace sabilot;
using namespace sabilot::cardnames;

namespace {

struct Case {
    const char* what;
    const char* hand;                   // slot order
    const char* table;                  // nullptr: the seat leads
    std::vector<std::uint8_t> expected; // empty: a pass
};

std::optional<CardList> choose(const char* handNames, const char* table) {
    const std::optional<CardList> tablePlay = table ? std::optional(play(table)) : std::nullopt;
    return chooseComputerSlots(hand(handNames), static_cast<int>(cards(handNames).size()),
                               tablePlay);
}

} // namespace

TEST(ChooseComputerMove, FollowsItsFixedPreferences) {
    const Case cases[] = {
        {"opens with the pair of 3s", "KD 3H 9S 3C JD 5S 7C 2H QC 8D 6H TS AS", nullptr, {1, 3}},
        {"opens with the 3 of clubs alone", "KD 9H 9S 3C JD 5S 7C 2H QC 8D 6H TS AS", nullptr, {3}},
        {"leads the pair of its lowest rank", "4C 4D 9S JH KS 2C", nullptr, {0, 1}},
        {"leads the trio over the pair", "4C 4S 4D 9S JH KS 2C", nullptr, {0, 1, 2}},
        {"leads a low straight", "5C 6S 7H 8D 9C JS KH", nullptr, {0, 1, 2, 3, 4}},
        {"leads a single from five cards", "5C 6S 7H 8D 9C", nullptr, {0}},
        // The search from slot 0 finds four 9s, whose fifth card is the lowest one.
        {"leads four of a kind with its lowest card",
         "3C 4S 5H 6D 7C 9C 9S 9H 9D KS",
         nullptr,
         {5, 6, 7, 8, 0}},
        // The full house found first does not hold the 3; the straight is never offered.
        {"misses a straight behind a full house", "3C 4S 5H 6D 7C 9C 9S 9H KD KS", nullptr, {0}},
        {"leads three of four of a kind", "6C 6S 6H 6D", nullptr, {0, 1, 2}},
        {"follows with the first card that wins", "4C 9S TD 2C", "9H", {2}},
        {"follows with a 2 when that is the first winner", "4C 5D 2S", "AD", {2}},
        {"follows a pair with the next two of a rank", "4C 7H 7D 9S", "7C 7S", {1, 2}},
        {"passes without a winning trio", "4C 4S 4H 9C 9S KD", "8C 8S 8H", {}},
        {"follows a trio with a higher one", "4C 4S 4H 9C 9S 9D", "8C 8S 8H", {3, 4, 5}},
        {"passes on five cards while holding five", "9C 9S 9H 9D 2D", "4C 5S 6H 7D 8C", {}},
        {"beats a straight with a flush",
         "3H 5H 8C 9H JH KH 2S",
         "4C 5S 6H 7D 8S",
         {0, 1, 3, 4, 5}},
        // From slot 0 the search finds the lower straight, from slot 1 the winning one.
        {"tries the next start slot", "3C 4S 5H 6D 7C 8S JD", "3S 4C 5C 6S 7D", {1, 2, 3, 4, 5}},
        {"passes when nothing beats a single", "3C 4S 5H", "2D", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto move = choose(c.hand, c.table);
        if (c.expected.empty()) {
            EXPECT_FALSE(move);
        } else {
            ASSERT_TRUE(move);
            EXPECT_EQ(std::vector<std::uint8_t>(move->begin(), move->end()), c.expected);
        }
    }
}

TEST(BuildCandidate, OffersCardsOfOneRankOrTheSearchsFind) {
    const Hand h = hand("4C 9S 4H TD 4D 9H 3C 3D");
    int held = 8;

    EXPECT_FALSE(buildCandidate(0, 12, 3, h, held)); // four cards: not even looked at
    EXPECT_EQ(buildCandidate(0, 12, 2, h, held), (Candidate{play("4C 4H 4D"), {0, 2, 4}, 0}));
    EXPECT_EQ(buildCandidate(1, 12, 1, h, held), (Candidate{play("9S 9H"), {1, 5}, 0}));
    EXPECT_FALSE(buildCandidate(2, 12, 2, h, held)); // only two 4s from slot 2
    // The pair is the lowest rank with two cards, the 3s, not the 9s met first.
    EXPECT_EQ(buildCandidate(0, 12, 4, h, held),
              (Candidate{play("4C 4H 4D 3C 3D"), {0, 2, 4, 6, 7}, 501}));
    EXPECT_FALSE(buildCandidate(5, 12, 4, h, held)); // from slot 5 no combination

    const Hand straight = hand("9S 3C 4S 5H 6D 7C");
    held = 6;
    EXPECT_EQ(buildCandidate(0, 12, 4, straight, held),
              (Candidate{play("3C 4S 5H 6D 7C"), {1, 2, 3, 4, 5}, 202}));
    held = 5; // five cards or fewer held: no five-card candidate
    EXPECT_FALSE(buildCandidate(0, 12, 4, straight, held));
}
