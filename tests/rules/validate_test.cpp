// SPDX-License-Identifier: MIT
#include "rules/validate.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

using namespace sabilot;
using namespace sabilot::cardnames;

namespace {

constexpr const char* kHand = "3C 4C 4S 4H 4D 5C 6S 7H 8D 9C TS JH QD";

struct Case {
    bool first;
    bool local;
    const char* table; // nullptr: the table is clear
    const char* candidate;
    const char* refusal; // nullptr: accepted
};

GameState stateFor(const Case& c) {
    GameState g;
    g.firstMove = c.first;
    g.turnSeat = 2;
    g.nYou = c.local ? 2 : 1;
    g.hands[2] = hand(kHand);
    return g;
}

const Case kCases[] = {
    // The opening rule comes before every other check.
    {true, true, nullptr, "4C", "Drop your lowest card the 3 of clubs"},
    {true, true, nullptr, "4C 4S", "Drop your lowest card the 3 of clubs"},
    {true, true, nullptr, "4C 4S 4H 4D", "Drop your lowest card the 3 of clubs"},
    {true, true, nullptr, "4C 5C 6S 7H 9C", "Drop your lowest card the 3 of clubs"},
    {true, true, nullptr, "3C 4C 4S 4H", "Invalid number of cards selected"},
    {true, true, nullptr, "3C", nullptr},
    {true, true, nullptr, "3C 4C 5C 6S 7H", nullptr},
    // Only the local seat's opening is held to it.
    {true, false, nullptr, "4C", nullptr},
    // Leading: anything legal goes; a seat that is not local is not checked at all.
    {false, true, nullptr, "QD", nullptr},
    {false, true, nullptr, "4C 5C", "Invalid card combination"},
    {false, true, nullptr, "4C 4S 5C", "Invalid card combination"},
    {false, true, nullptr, "4C 6S 8D TS QD", "Invalid 5 cards combination"},
    {false, true, nullptr, "4C 4S 4H 4D", "Invalid number of cards selected"},
    {false, false, nullptr, "4C 9D", nullptr},
    // The count must match the table.
    {false, true, "7C 7S", "9C 9S 9H", "Drop  2 Card/s"},
    {false, false, "7C 7S", "9C", "Drop  2 Card/s"},
    {false, true, "7C", "9C 9S", "Drop  1 Card/s"},
    {false, true, "3C 4S 5H 6D 7C", "9C 9S 9H", "Drop  5 Card/s"},
    {false, true, "3C 3S 3H 3D", "4C 4S 4H 4D", "Invalid number of cards selected"},
    // Worth.
    {false, false, "9H", "9S", "Your card is lower"},
    {false, false, "9H", "9D", nullptr},
    {false, false, "5S 5H", "5C 5D", nullptr},
    {false, false, "5C 5D", "5S 5H", "Your card is lower"},
    {false, false, "7C 7S 7H", "8C 8S 8D", nullptr},
    {false, false, "7C 7S 7H", "6S 6H 6D", "Your card is lower"},
    {false, false, "7C 7S", "7H 8H", "Invalid card combination"},
    {false, false, "TC JC QC KC AC", "AS 2S 3S 4S 5S", nullptr},
    {false, false, "AS 2S 3S 4S 5S", "TC JC QC KC AC", "Your card is lower"},
    {false, false, "2C 2S 2H 3C 3S", "3C 3S 3H 3D 9C", nullptr},
    {false, false, "TS JS QS KS 2S", "3D 4D 5D 6D 8D", nullptr},
    {false, false, "JC JS JH JD 2C", "8C 8S 8H KC KS", "Your card is lower"},
    {false, false, "3C 4S 5H 6D 8C", "3S 4S 5S 6S 8S", nullptr}, // no combination is worth 0
    // Equal worth: the highest card decides.
    {false, false, "3H 5H 7H 9H JH", "4H 6H 8H TH QH", nullptr},
    {false, false, "3H 5H 7H 9H JH", "4H 5H 6H 8H TH", "Your card is lower"},
    {false, false, "3C 4S 5H 6D 7D", "3S 4C 5C 6S 7H", "Your card is lower"},
    {false, false, "3C 4S 5H 6D 7H", "3S 4C 5C 6S 7D", nullptr},
    {false, false, "AC 2S 3H 4D 5C", "AD 2H 3C 4C 5S", nullptr},
    // A table of nothing is beaten by any legal play of its size.
    {false, false, "- -", "4C 4S", nullptr},
    {false, false, "- - - - -", "3C 4S 5H 6D 7C", nullptr},
};

} // namespace

TEST(ValidateMove, DecidesAndExplainsInTheFixedOrder) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.candidate << " on " << (c.table ? c.table : "clear")
                     << (c.first ? " opening" : "") << (c.local ? " local" : ""));
        GameState g = stateFor(c);
        g.errorText = "earlier";
        std::optional<CardList> table;
        if (c.table)
            table = play(c.table);
        const bool ok = validateMove(g, play(c.candidate), table);
        EXPECT_EQ(ok, c.refusal == nullptr);
        EXPECT_EQ(g.errorText, c.refusal ? c.refusal : "earlier");
    }
}

// The table's check is the pure verdict read into the game record: on every case both decide
// alike, for the same reason, and leave the same score when five cards were judged.
TEST(JudgePlay, AgreesWithValidateMove) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.candidate << " on " << (c.table ? c.table : "clear")
                     << (c.first ? " opening" : "") << (c.local ? " local" : ""));
        GameState g = stateFor(c);
        g.comboScore = -1; // still -1: validateMove judged no five cards
        const std::optional<CardList> table = c.table ? std::optional(play(c.table)) : std::nullopt;
        std::optional<CardList> passed = table;
        const CardList candidate = play(c.candidate);
        const bool ok = validateMove(g, candidate, passed);
        if (!c.local && !table) {
            EXPECT_TRUE(ok) << "another seat's lead is accepted unseen";
            continue;
        }
        const Verdict v = judgePlay(candidate, table, c.first && c.local ? card("3C") : NoCard);
        EXPECT_EQ(v.accepted, ok);
        EXPECT_EQ(v.refusal == Refusal::None, ok);
        EXPECT_EQ(refusalText(v), ok ? "" : g.errorText);
        EXPECT_EQ(v.scored ? v.score : -1, g.comboScore);
    }
}

TEST(ValidateMove, ALocalLeadIsCheckedAgainstAPlaceholderTable) {
    const Case refused{false, true, nullptr, "4C 5C", "x"};
    const Case accepted{false, true, nullptr, "4C 4S 4H", nullptr};
    for (const Case& c : {refused, accepted}) {
        GameState g = stateFor(c);
        std::optional<CardList> table;
        const CardList candidate = play(c.candidate);
        validateMove(g, candidate, table);
        ASSERT_TRUE(table);
        EXPECT_EQ(*table, CardList(std::vector<CardIndex>(candidate.size(), NoCard)));
    }
    // A seat that is not local leaves a clear table clear.
    GameState g = stateFor({false, false, nullptr, "4C", nullptr});
    std::optional<CardList> table;
    EXPECT_TRUE(validateMove(g, play("4C"), table));
    EXPECT_FALSE(table);
}

TEST(ValidateMove, LeavesTheCandidatesScoreAfterFiveCards) {
    GameState g = stateFor({false, false, nullptr, "", nullptr});
    std::optional<CardList> table = play("3C 4S 5H 6D 7C");
    EXPECT_TRUE(validateMove(g, play("4H 4S 4C 4D 9C"), table));
    EXPECT_EQ(g.comboScore, 801);
    EXPECT_FALSE(validateMove(g, play("3D 5S 8H JD 2C"), table));
    EXPECT_EQ(g.comboScore, 0);
    EXPECT_EQ(g.errorText, "Invalid 5 cards combination");
}

TEST(LowestCard, FindsThePositionOfTheWeakestCard) {
    struct LowCase {
        const char* names;
        std::uint8_t at;
    };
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
