// SPDX-License-Identifier: MIT
#include "rules/validate.h"
#include "support/cardnames.h"
#include "support/position.h"

#include <gtest/gtest.h>

using namespace sabilot;
using namespace sabilot::cardnames;

namespace {

// Puts each move of a table before Deal::judge and compares the verdict and its exact wording,
// then checks judgePlay and lowestCard on their own. dealFor turns a row into a position where the
// seat on turn holds the candidate's cards. For opening rows that is true only while the candidate
// is drawn from this hand.
constexpr const char* kHand = "3C 4C 4S 4H 4D 5C 6S 7H 8D 9C TS JH QD";

struct Case {
    bool first;
    const char* table; // nullptr: the table is clear
    const char* candidate;
    const char* refusal; // nullptr: accepted
};

// Seat 2 on turn: at the opening holding kHand, else holding the candidate's cards.
Deal dealFor(const Case& c) {
    SeatArray<Hand> hands = emptyHands();
    // Holding just the candidate, the seat cannot be refused for cards it lacks. The row's table
    // is read only on this branch; an opening position starts with none.
    if (!c.first) {
        hands[2] = hand(c.candidate);
        return test::dealWith(hands, 2, c.table ? std::optional(play(c.table)) : std::nullopt);
    }
    return test::dealWith(test::openingHands(2, hand(kHand)), 2);
}

// Where a row breaks several rules, its text shows which check speaks first: four cards without
// the 3 of clubs get the opening refusal, four with it the size refusal. Some five-card orders are
// not the usual poker ones. In one suit, ace to five beats ten to ace, and a diamond flush up to
// the 8 beats a spade flush with the king and the 2. Between equal ranks, suits rise from clubs
// through spades and hearts to diamonds.
const Case kCases[] = {
    // The opening rule comes before every other check, whichever seat opens.
    {true, nullptr, "4C", "Drop your lowest card the 3 of clubs"},
    {true, nullptr, "4C 4S", "Drop your lowest card the 3 of clubs"},
    {true, nullptr, "4C 4S 4H 4D", "Drop your lowest card the 3 of clubs"},
    {true, nullptr, "4C 5C 6S 7H 9C", "Drop your lowest card the 3 of clubs"},
    {true, nullptr, "3C 4C 4S 4H", "Invalid number of cards selected"},
    {true, nullptr, "3C", nullptr},
    {true, nullptr, "3C 4C 5C 6S 7H", nullptr},
    // Leading: anything legal goes.
    {false, nullptr, "QD", nullptr},
    {false, nullptr, "4C 5C", "Invalid card combination"},
    {false, nullptr, "4C 4S 5C", "Invalid card combination"},
    {false, nullptr, "4C 6S 8D TS QD", "Invalid 5 cards combination"},
    {false, nullptr, "4C 4S 4H 4D", "Invalid number of cards selected"},
    // The count must match the table.
    {false, "7C 7S", "9C 9S 9H", "Drop  2 Card/s"},
    {false, "7C 7S", "9C", "Drop  2 Card/s"},
    {false, "7C", "9C 9S", "Drop  1 Card/s"},
    {false, "3C 4S 5H 6D 7C", "9C 9S 9H", "Drop  5 Card/s"},
    {false, "3C 3S 3H 3D", "4C 4S 4H 4D", "Invalid number of cards selected"},
    // Worth.
    {false, "9H", "9S", "Your card is lower"},
    {false, "9H", "9D", nullptr},
    {false, "5S 5H", "5C 5D", nullptr},
    {false, "5C 5D", "5S 5H", "Your card is lower"},
    {false, "7C 7S 7H", "8C 8S 8D", nullptr},
    {false, "7C 7S 7H", "6S 6H 6D", "Your card is lower"},
    {false, "7C 7S", "7H 8H", "Invalid card combination"},
    {false, "TC JC QC KC AC", "AS 2S 3S 4S 5S", nullptr},
    {false, "AS 2S 3S 4S 5S", "TC JC QC KC AC", "Your card is lower"},
    {false, "2C 2S 2H 3C 3S", "3C 3S 3H 3D 9C", nullptr},
    {false, "TS JS QS KS 2S", "3D 4D 5D 6D 8D", nullptr},
    {false, "JC JS JH JD 2C", "8C 8S 8H KC KS", "Your card is lower"},
    {false, "3C 4S 5H 6D 8C", "3S 4S 5S 6S 8S", nullptr}, // no combination is worth 0
    // Equal worth: the highest card decides.
    {false, "3H 5H 7H 9H JH", "4H 6H 8H TH QH", nullptr},
    {false, "3H 5H 7H 9H JH", "4H 5H 6H 8H TH", "Your card is lower"},
    {false, "3C 4S 5H 6D 7D", "3S 4C 5C 6S 7H", "Your card is lower"},
    {false, "3C 4S 5H 6D 7H", "3S 4C 5C 6S 7D", nullptr},
    {false, "AC 2S 3H 4D 5C", "AD 2H 3C 4C 5S", nullptr},
    // A table of nothing is beaten by any legal play of its size.
    {false, "- -", "4C 4S", nullptr},
    {false, "- - - - -", "3C 4S 5H 6D 7C", nullptr},
};

} // namespace

TEST(JudgeMove, DecidesAndExplainsInTheFixedOrder) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.candidate << " on " << (c.table ? c.table : "clear")
                                          << (c.first ? " opening" : ""));
        const Verdict v = dealFor(c).judge(Move::play(play(c.candidate)));
        EXPECT_EQ(v.accepted, c.refusal == nullptr);
        EXPECT_EQ(v.refusal == Refusal::None, c.refusal == nullptr);
        EXPECT_EQ(refusalText(v), c.refusal ? c.refusal : "");
    }
}

TEST(JudgePlay, GivesTheCandidatesScoreAfterFiveCards) {
    const std::optional<CardList> table = play("3C 4S 5H 6D 7C");
    // NoCard leaves the opening rule out. Four fours beat the straight and score 801, as in the
    // batch search; five cards that form no combination score 0, and a pair is judged without a
    // score.
    Verdict v = judgePlay(play("4H 4S 4C 4D 9C"), table, NoCard);
    EXPECT_TRUE(v.accepted);
    EXPECT_TRUE(v.scored);
    EXPECT_EQ(v.score, 801);
    v = judgePlay(play("3D 5S 8H JD 2C"), table, NoCard);
    EXPECT_FALSE(v.accepted);
    EXPECT_EQ(v.score, 0);
    EXPECT_EQ(refusalText(v), "Invalid 5 cards combination");
    EXPECT_FALSE(judgePlay(play("9C 9S"), play("8C 8S"), NoCard).scored);
}

TEST(LowestCard, FindsThePositionOfTheWeakestCard) {
    struct LowCase {
        const char* names;
        std::uint8_t at;
    };
    // Gaps are passed over but still count as positions: in - 4C 3D - 3C the 3 of clubs is found
    // at 4, below the 3 of diamonds. The ace ranks below the 2. Gaps alone give 0, the same as a
    // weakest card in first place, so the result does not tell the two apart.
    const LowCase cases[] = {
        {"KD", 0},
        {"-", 0}, // one entry answers at once
        {"4C 3D 5H", 1},
        {"- 4C 3D - 3C", 4},
        {"2D AC 2C", 1},
        {"- - -", 0},
        {"4C 4S 4H 4D 5C 6S 7H 8D 9C TS JH QD 3C", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(lowestCard(cards(c.names)), c.at);
    }
}
