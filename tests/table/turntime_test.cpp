// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include <QAction>

namespace sabilot::test {
namespace {

// A deal where seat 1 holds every club but the 2 and the 2 of diamonds, the highest card.
Deck clubsDeck() {
    return deckOf({{"3C", "4C", "5C", "6C", "7C", "8C", "9C", "TC", "JC", "QC", "KC", "AC", "2D"},
                   {"2C", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "TS", "JS", "QS", "KS", "AS"},
                   {"2S", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "TH", "JH", "QH", "KH", "AH"},
                   {"2H", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "TD", "JD", "QD", "KD", "AD"}});
}

class TurnTimeTest : public TableTest {
protected:
    void TearDown() override {
        // The choice is remembered: the next tests start from the default again.
        choose(0);
        TableTest::TearDown();
    }
    void choose(int item) {
        table->mnuTurnTime[item]->trigger();
        ASSERT_TRUE(table->mnuTurnTime[item]->isChecked());
    }
    // The local player follows the opening 3 of clubs.
    qint64 toFollowingTurn() {
        startSingle(clubsDeck());
        bot->clickSlot(slotOf("3C"));
        bot->pressDrop();
        EXPECT_TRUE(runToMyTurn());
        return scheduler.now();
    }
};

TEST_F(TurnTimeTest, SixtySecondsCountDownAndPassAfterThem) {
    choose(1);
    const qint64 t = toFollowingTurn();
    const std::size_t before = moves.size();
    EXPECT_TRUE(table->dealLog().back().endsWith(QStringLiteral("; 60 seconds")));
    scheduler.advance(1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 60"));
    scheduler.advance(59999);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 1"));
    EXPECT_EQ(moves.size(), before);
    scheduler.advance(1);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_TRUE(moves.back().pass);
    EXPECT_EQ(moves.back().at, t + 61000);
}

TEST_F(TurnTimeTest, TheLastSecondsAreSaidAndATimeoutIsNoChosenPass) {
    toFollowingTurn();
    // Seat 2 played the 2 of clubs on the 3: the turn does not name it again.
    EXPECT_EQ(table->dealLog().back(), QStringLiteral("Your turn; 20 seconds"));
    scheduler.advance(21000);
    const QStringList log = table->dealLog();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(log.size() - 3, 2),
              (QStringList{QStringLiteral("10 seconds left"), QStringLiteral("5 seconds left")}));
    EXPECT_EQ(log.back(), QStringLiteral("Time ran out: you passed"));
    // A pass chosen is said as the player's own.
    ASSERT_TRUE(runToMyTurn());
    bot->pressPass();
    EXPECT_EQ(table->dealLog().back(), QStringLiteral("You passed"));
}

TEST_F(TurnTimeTest, NoLimitWaitsForThePlayer) {
    choose(2);
    toFollowingTurn();
    const std::size_t before = moves.size();
    EXPECT_FALSE(table->dealLog().back().contains(QStringLiteral("seconds")));
    scheduler.advance(10 * 60 * 1000);
    EXPECT_EQ(moves.size(), before);
    EXPECT_TRUE(table->lblCountDown->isHidden());
    EXPECT_TRUE(bot->myTurn());
    bot->pressPass();
    EXPECT_EQ(moves.size(), before + 1);
}

TEST_F(TurnTimeTest, TheChoiceIsRememberedAndSaidInTheTip) {
    EXPECT_EQ(table->mnuTurnTime[0]->text(), QStringLiteral("&20 Seconds"));
    EXPECT_TRUE(table->mnuTurnTime[0]->isChecked());
    EXPECT_TRUE(table->mnuTurnTime[0]->toolTip().contains(QStringLiteral("single play only")));
    choose(1);
    Form1 next(scheduler, messages, random, links);
    EXPECT_TRUE(next.mnuTurnTime[1]->isChecked());
    EXPECT_FALSE(next.mnuTurnTime[0]->isChecked());
}

} // namespace
} // namespace sabilot::test
