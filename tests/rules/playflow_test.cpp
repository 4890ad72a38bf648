// SPDX-License-Identifier: MIT
#include "rules/playflow.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

using namespace sabilot;
using namespace sabilot::cardnames;

namespace {

// A deal in progress: every seat holds ten cards, seat 2 to move, the table holding a low card.
GameState midDeal() {
    GameState g;
    g.nYou = 1;
    g.firstMove = false;
    // Each seat holds one suit from 3 to queen, so slot 0 is a 3 and any card is easily traced to
    // its seat.
    g.hands[1] = hand("3C 4C 5C 6C 7C 8C 9C TC JC QC");
    g.hands[2] = hand("3S 4S 5S 6S 7S 8S 9S TS JS QS");
    g.hands[3] = hand("3H 4H 5H 6H 7H 8H 9H TH JH QH");
    g.hands[4] = hand("3D 4D 5D 6D 7D 8D 9D TD JD QD");
    // topIndex is the index of the last card, one less than the number held: 9 for ten cards.
    for (Seat s = 1; s <= 4; ++s)
        g.topIndex[s] = 9;
    g.turnSeat = 2;
    return g;
}

// Makes a whole turn: applyMove records the pass for the seat on turn, and advanceTurn then counts
// it and moves the turn on.
void pass(GameState& g) {
    applyMove(g, Move::pass());
    advanceTurn(g);
}

// Takes slot numbers in the hand of the seat on turn, not cards; {0} plays that seat's 3 in a
// fresh midDeal.
void playSlots(GameState& g, CardList slots) {
    applyMove(g, Move::play(slots));
    advanceTurn(g);
}

} // namespace

// Seat 2 plays, then seats 3, 4 and 1 pass. Two passes leave the table standing; the third clears
// it, sets the run back to 0 and returns the lead to seat 2.
TEST(AdvanceTurn, ThreePassesInARowClearTheTableForTheLastPlayer) {
    GameState g = midDeal();
    playSlots(g, {0});
    EXPECT_EQ(g.turnSeat, 3);
    pass(g);
    pass(g);
    ASSERT_TRUE(g.tablePlay);
    EXPECT_EQ(g.passRun, 2);
    pass(g); // seat 1's pass is the third
    EXPECT_FALSE(g.tablePlay);
    EXPECT_EQ(g.passRun, 0);
    EXPECT_EQ(g.turnSeat, 2);
}

// Seat 3's play must restart the run. Had seat 2's earlier pass still counted, the passes of seats
// 4 and 1 would make three and clear the table.
TEST(AdvanceTurn, PassesBrokenByAPlayDoNotClear) {
    GameState g = midDeal();
    g.tablePlay = play("3C");
    pass(g);           // seat 2
    playSlots(g, {0}); // seat 3
    pass(g);           // seat 4
    pass(g);           // seat 1
    ASSERT_TRUE(g.tablePlay);
    EXPECT_EQ(*g.tablePlay, play("3H"));
    EXPECT_EQ(g.passRun, 2);
    EXPECT_EQ(g.turnSeat, 2);
}

TEST(AdvanceTurn, TheOpeningSeatKeepsTheTurnUnlessItIsLocal) {
    struct Case {
        Seat local;
        Seat opener;
        Seat afterFirst;  // on turn after the turn is first handed on
        Seat afterSecond; // after the opener's move
    };
    // With local seat 1 and opener 3, the first call leaves seat 3 on turn and the second moves to
    // 4. When seat 2 is both, the first call already moves to 3. NoCard stands for no local seat,
    // so opener 1 keeps its turn.
    const Case cases[] = {{1, 3, 3, 4}, {1, 4, 4, 1}, {2, 2, 3, 4}, {NoCard, 1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "local " << int(c.local) << " opener " << int(c.opener));
        GameState g;
        g.nYou = c.local;
        g.turnSeat = c.opener;
        g.moveCount[c.opener] = 1;
        advanceTurn(g);
        EXPECT_EQ(g.turnSeat, c.afterFirst);
        EXPECT_FALSE(g.firstMove);
        EXPECT_TRUE(g.awaitingMove);
        EXPECT_EQ(g.moveCount[c.opener], 0);
        advanceTurn(g);
        EXPECT_EQ(g.turnSeat, c.afterSecond);
    }
}

TEST(ApplyMove, APlayTakesTheCardsAndCompactsTheHand) {
    GameState g = midDeal();
    // The hand has gaps at slots 2 and 7 and is out of order, so the move must pick by slot: 4, 1
    // and 9 are 5S, 3S and TS.
    g.hands[2] = hand("9S 3S - QS 5S 8S 6S - 4S TS 3D AH");
    g.selCount = 3;
    g.selOrder = {4, 1, 9, NoCard, NoCard};
    g.selected[1][0] = true; // a stray mark elsewhere is cleared too
    g.countdown = 5;
    g.lastWasPass = true;
    applyMove(g, Move::play({4, 1, 9}));

    EXPECT_EQ(*g.tablePlay, play("3S 5S TS"));
    EXPECT_EQ(g.hands[2], hand("3D 4S 6S 8S 9S QS AH"));
    // Ten cards less three leaves seven, so the last index is 6.
    EXPECT_EQ(g.topIndex[2], 6);
    EXPECT_EQ(g.nPlayerWinner, 0);
    EXPECT_FALSE(g.lastWasPass);
    EXPECT_TRUE(g.advancePending);
    EXPECT_EQ(g.countdown, NoCard);
    EXPECT_EQ(g.selCount, 0);
    for (std::uint8_t s : g.selOrder)
        EXPECT_EQ(s, NoCard);
    for (Seat s = 1; s <= 4; ++s) {
        EXPECT_EQ(g.moveCount[s], 0);
        for (bool mark : g.selected[s])
            EXPECT_FALSE(mark);
    }
}

TEST(ApplyMove, TheLastCardsMakeTheWinnerAndKeepTheCount) {
    GameState g = midDeal();
    g.hands[2] = hand("KS 2D");
    g.topIndex[2] = 1;
    applyMove(g, Move::play({0, 1}));
    // A pair of different ranks is not checked here: computer and remote plays arrive chosen.
    EXPECT_EQ(g.nPlayerWinner, 2);
    // The hand is empty, yet topIndex still reads 1 from before the play; scoreDeal is what brings
    // the winner's index to -1.
    EXPECT_EQ(g.topIndex[2], 1);
    EXPECT_EQ(g.hands[2], hand(""));
}

// An empty play is not a pass: it leaves advancePending unset, so the turn is not due to move on.
TEST(ApplyMove, APlayOfNoSlotsChangesNothing) {
    GameState g = midDeal();
    const GameState before = g;
    applyMove(g, Move::play({}));
    EXPECT_EQ(g.hands, before.hands);
    EXPECT_FALSE(g.tablePlay);
    EXPECT_FALSE(g.advancePending);
}

TEST(ApplyMove, APassLeavesHandAndTableAlone) {
    GameState g = midDeal();
    g.tablePlay = play("7D");
    applyMove(g, Move::pass());
    // A pass is recorded as NoCard in the seat's moveCount, which keeps it apart from a count of
    // 0.
    EXPECT_EQ(g.moveCount[2], NoCard);
    EXPECT_TRUE(g.lastWasPass);
    EXPECT_TRUE(g.advancePending);
    EXPECT_EQ(*g.tablePlay, play("7D"));
    EXPECT_EQ(g.hands[2], midDeal().hands[2]);
}

// markMove writes a move into the seat's marks and count, and markedMove must rebuild the same
// move from them, a pass included.
TEST(MarkMove, TheDropRoutineReadsBackTheMoveMarked) {
    for (const Move& m : {Move::pass(), Move::play({0}), Move::play({1, 4, 9})}) {
        GameState g = midDeal();
        markMove(g, m);
        EXPECT_EQ(markedMove(g), m);
    }
    // Marks beyond the count chosen are not part of the move; the first in slot order are.
    GameState g = midDeal();
    // Slots 2, 5 and 7 are marked but the count is 2, so 7 is dropped.
    g.selected[2][7] = g.selected[2][2] = g.selected[2][5] = true;
    g.moveCount[2] = 2;
    EXPECT_EQ(markedMove(g), Move::play({2, 5}));
}

TEST(CollectMyPlay, TakesTheSelectedSlotsInHandOrder) {
    GameState g = midDeal();
    g.nYou = 3;
    g.hands[3] = hand("KH 3D 9C 3S 2C");
    g.selected[3][0] = g.selected[3][3] = g.selected[3][4] = true;
    g.moveCount[3] = 3;
    collectMyPlay(g);
    ASSERT_TRUE(g.myPlay);
    // Slots 0, 3 and 4 hold KH, 3S and 2C; the play lists them from low to high, not by slot.
    EXPECT_EQ(*g.myPlay, play("3S KH 2C"));
}

TEST(ScoreDeal, TheWinnerTakesEachSeatsCardsDoubledByA2) {
    struct Case {
        const char* winningPlay;
        int factor;
    };
    // A 2 doubles the score wherever it stands in the play, even as a low card in the straight
    // from the ace to 5.
    const Case cases[] = {{"KS", 1}, {"2S", 2}, {"AC 2S 3H 4D 5C", 2}, {"TC JC QC KC AC", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winningPlay);
        GameState g;
        g.aPlayerPoints[1][3] = 4; // an earlier deal
        g.aPlayerPoints[3][1] = -4;
        g.nPlayerWinner = 2;
        g.tablePlay = play(c.winningPlay);
        // Seats 1, 3 and 4 hold 5, 7 and 3 cards, one more than their index, so the winner gets 15
        // times the factor. Entry 0 belongs to no seat, and the winner's entry still reflects its
        // last play.
        g.topIndex = {12, 4, static_cast<std::int16_t>(g.tablePlay->size() - 1), 6, 2};
        EXPECT_EQ(winningPlayDoubles(*g.tablePlay), c.factor == 2);
        scoreDeal(g);
        const int f = c.factor;
        EXPECT_EQ(g.nSabilot, f);
        EXPECT_EQ(g.aPlayerPoints[2][1], 5 * f);
        EXPECT_EQ(g.aPlayerPoints[2][3], 7 * f);
        EXPECT_EQ(g.aPlayerPoints[2][4], 3 * f);
        EXPECT_EQ(g.aPlayerPoints[1][2], -5 * f);
        EXPECT_EQ(g.aPlayerPoints[3][2], -7 * f);
        EXPECT_EQ(g.aPlayerPoints[4][2], -3 * f);
        EXPECT_EQ(g.aPlayerPoints[2][2], 0);
        EXPECT_EQ(playerTotal(g, 2), 15 * f);
        // The 4 points from the earlier deal must survive: scoring adds to the table instead of
        // replacing it.
        EXPECT_EQ(playerTotal(g, 1), -5 * f + 4);
        EXPECT_EQ(playerTotal(g, 3), -7 * f - 4);
        EXPECT_EQ(playerTotal(g, 4), -3 * f);
        EXPECT_EQ(g.topIndex[2], -1);
        EXPECT_EQ(cardsHeld(g, 2), 0);
    }
}
