// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "dialogs/frmscore.h"
#include "dialogs/frmstatistics.h"
#include "services/statistics.h"

#include <QAction>

namespace sabilot::test {
namespace {

// Checks the record of deals played, first as plain arithmetic, then through a whole deal at the
// table and the window that shows it. A deal is added when it ends and saved under its kind of
// game, so single and network play have separate records. The window shows each kind in its own
// column. Saved records outlive the form, which lets a test destroy one table and read the same
// figures from another.
TEST(Statistics, CountsSharesAndTheBestAndWorstDeal) {
    struct Deal {
        int points;
        bool won;
        bool doubled;
    };
    struct Case {
        const char* name;
        std::vector<Deal> deals;
        Statistics expected;
        double share;
        double perDeal;
    };
    // Expected values are deals, wins, doubled wins, total, best and worst. The last case sums -3
    // + 30 - 7 + 9 = 29, so 29 / 4 = 7.25 points a deal and 2 / 4 = 0.5 won. With no deals both
    // ratios are 0.0 instead of a division by zero, and a single deal of -7 gives a best of -7,
    // not 0.
    const Case cases[] = {
        {"nothing yet", {}, {}, 0.0, 0.0},
        {"one lost deal is both best and worst",
         {{-7, false, false}},
         {1, 0, 0, -7, -7, -7},
         0.0,
         -7.0},
        {"a doubled win among losses",
         {{-3, false, false}, {30, true, true}, {-7, false, false}, {9, true, false}},
         {4, 2, 1, 29, 30, -7},
         0.5,
         7.25},
    };
    for (const Case& c : cases) {
        Statistics s;
        for (const Deal& d : c.deals)
            s.add(d.points, d.won, d.doubled);
        EXPECT_EQ(s, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(s.winShare(), c.share) << c.name;
        EXPECT_DOUBLE_EQ(s.pointsPerDeal(), c.perDeal) << c.name;
    }
}

// Adds to the table fixture a way to play one deal to its end and to open the statistics window
// from its menu action.
class StatisticsTest : public TableTest {
protected:
    // Plays deal one to its result box, which stays open.
    void playOneDeal() {
        // Set before the game starts, so that the result box is left unanswered and the finished
        // deal can still be examined.
        messages.answerDelayMs = -1;
        startSingle(deckWithOpener(5, 2));
        // An hour on the scheduler's clock bounds the loop, so a deal that hangs fails instead of
        // running for ever.
        const qint64 end = scheduler.now() + 3600 * 1000;
        auto up = [&] { return !messages.shown.isEmpty(); };
        while (!up() && scheduler.now() < end)
            if (!bot->playIfMyTurn())
                scheduler.runUntil([&] { return bot->myTurn() || up(); }, end - scheduler.now());
        // This ends only the helper; the calling test goes on.
        ASSERT_TRUE(up()) << "the deal did not end";
    }
    // Gives null when the action opened no such window, so callers check before using it.
    frmStatistics* openWindow(Form1& form) {
        form.mnuStatistics->trigger();
        return form.findChild<frmStatistics*>();
    }
};

TEST_F(StatisticsTest, AScriptedDealCountsExactlyAndSurvivesARestart) {
    playOneDeal();
    const bool won = g().nPlayerWinner == 1;
    const int points = frmScore::localTotal(g());
    // A total of 0 could not be told from the empty record's total.
    ASSERT_NE(points, 0);
    Statistics expected;
    // Whether the win was doubled is taken from the box's title, not from the statistics under
    // test.
    expected.add(points, won, won && messages.shown.back().title == QStringLiteral("SABILOT X 2"));
    // The box is still open here, so the deal is saved without waiting for its answer.
    EXPECT_EQ(Statistics::load(GameKind::Single), expected);
    EXPECT_EQ(Statistics::load(GameKind::Network), Statistics{});

    // A new program reads the record back; its window shows it.
    messages.answerAll();
    // The bot plays on the table, so it goes first.
    bot.reset();
    table.reset();
    Form1 next(scheduler, messages, random, links);
    next.show();
    frmStatistics* w = openWindow(next);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(next.module().windows.dialogOpen());
    // After one deal the total, the best and the worst are the same number, the average is that
    // number with .00, and the share won is either 100.0% or 0.0%.
    const QString single[frmStatistics::Rows] = {QStringLiteral("1"),
                                                 won ? QStringLiteral("1") : QStringLiteral("0"),
                                                 won ? QStringLiteral("100.0%")
                                                     : QStringLiteral("0.0%"),
                                                 QString::number(points),
                                                 QString::number(points) + QStringLiteral(".00"),
                                                 QString::number(expected.doubledWins),
                                                 QString::number(points),
                                                 QString::number(points),
                                                 QStringLiteral("0")};
    for (int r = 0; r < frmStatistics::Rows; ++r) {
        EXPECT_EQ(w->figures[0][r]->text(), single[r]) << "row " << r;
        // No network deal was played: counts and the total read 0, while share, average, best and
        // worst have no value and show a dash.
        EXPECT_EQ(w->figures[1][r]->text(), r == 0 || r == 1 || r == 3 || r == 5 || r == 8
                                                ? QStringLiteral("0")
                                                : QStringLiteral("-"))
            << "row " << r;
    }
    w->close();
    EXPECT_FALSE(next.module().windows.dialogOpen());
}

TEST_F(StatisticsTest, ResetClearsBothKindsOnlyAfterAYes) {
    // The same record goes under both kinds, so a reset that missed one would show.
    Statistics some;
    some.add(12, true, false);
    some.save(GameKind::Single);
    some.save(GameKind::Network);
    frmStatistics* w = openWindow(*table);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->figures[1][0]->text(), QStringLiteral("1"));

    messages.answerYes = false;
    w->cmdReset->click();
    // The answer comes through the scheduler, so what is already due must run before the result is
    // checked.
    scheduler.advance(0);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Question);
    EXPECT_EQ(Statistics::load(GameKind::Single), some);
    EXPECT_EQ(w->figures[0][0]->text(), QStringLiteral("1"));

    messages.answerYes = true;
    w->cmdReset->click();
    scheduler.advance(0);
    EXPECT_EQ(Statistics::load(GameKind::Single), Statistics{});
    EXPECT_EQ(Statistics::load(GameKind::Network), Statistics{});
    // The open window shows the cleared figures without being opened again, and a best deal that
    // no longer exists turns into a dash.
    EXPECT_EQ(w->figures[0][0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->figures[1][6]->text(), QStringLiteral("-"));
    w->close();
}

} // namespace
} // namespace sabilot::test
