// SPDX-License-Identifier: MIT
// Undo, New Deal and the unfinished game that comes back at the next start.
#include "tablefixture.h"

#include "dialogs/frmscore.h"
#include "services/statistics.h"
#include "table/lastplays.h"
#include "table/savedgame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace sabilot::test {
namespace {

class ResumeTest : public TableTest {
protected:
    void SetUp() override {
        QFile::remove(savedGamePath());
        TableTest::SetUp();
    }
    // Plays until the local seat is on turn having moved at least once in this deal.
    void playToMySecondTurn() {
        ASSERT_TRUE(runToMyTurn());
        ASSERT_TRUE(bot->playIfMyTurn());
        ASSERT_TRUE(runToMyTurn());
        ASSERT_FALSE(g().deal.over());
    }
    // Plays deals to the local turn of the next deal after the one under way, so that the
    // running scores are no longer zero.
    void playIntoTheSecondDeal() {
        const qint64 end = scheduler.now() + 3600 * 1000;
        while (table->dealNumber() < 2 && scheduler.now() < end) {
            if (!bot->playIfMyTurn())
                scheduler.runUntil([&] { return bot->myTurn() || table->dealNumber() == 2; },
                                   end - scheduler.now());
        }
        ASSERT_EQ(table->dealNumber(), 2);
        ASSERT_TRUE(runToMyTurn());
    }
    // A new program over the same settings, as at the next start.
    Form1& restart() {
        bot.reset();
        table.reset();
        table = std::make_unique<Form1>(scheduler, messages, random, links);
        table->show();
        bot = std::make_unique<TableBot>(*table);
        table->resumeSavedGame();
        return *table;
    }
    QImage painted() const { return table->tablePixmap().toImage(); }
    // A key pressed as the player presses it: to the focused widget of the active table.
    void key(Qt::Key k, Qt::KeyboardModifiers mods) {
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    }
};

TEST_F(ResumeTest, UndoTakesBackTheLocalMoveAndTheComputersMovesSince) {
    startSingle(deckWithOpener(5, 2));
    ASSERT_TRUE(runToMyTurn());
    // The first local move of the deal: nothing to take back yet.
    EXPECT_FALSE(table->mnuUndo->isEnabled());
    const Hand hand = g().deal.hand(1);
    const std::optional<CardList> onTable = g().tablePlay;
    const std::vector<PastMove> history = g().deal.history();
    const int rows = table->lastPlays()->list()->count();
    const QImage before = painted();

    ASSERT_TRUE(bot->playIfMyTurn());
    ASSERT_TRUE(runToMyTurn());
    ASSERT_GT(g().deal.moves(), static_cast<int>(history.size()) + 1);
    EXPECT_TRUE(table->mnuUndo->isEnabled());
    key(Qt::Key_Z, Qt::ControlModifier);

    EXPECT_EQ(g().deal.hand(1), hand);
    EXPECT_EQ(g().deal.history(), history);
    EXPECT_EQ(g().turnSeat, 1);
    EXPECT_EQ(g().deal.turn(), 1);
    EXPECT_EQ(g().tablePlay, onTable);
    EXPECT_EQ(std::count(g().choice.selected.begin(), g().choice.selected.end(), true), 0);
    EXPECT_EQ(g().clock.countdown, 0);
    EXPECT_TRUE(bot->myTurn());
    EXPECT_TRUE(shown(table->cmdHit));
    EXPECT_EQ(shown(table->cmdPass), onTable.has_value());
    EXPECT_EQ(table->lastPlays()->list()->count(), rows);
    EXPECT_FALSE(table->mnuUndo->isEnabled());
    EXPECT_TRUE(painted() == before) << "the table is not painted as it was";

    // The deal goes on from there, and counts apart when it ends.
    messages.answerDelayMs = -1;
    const qint64 end = scheduler.now() + 3600 * 1000;
    while (messages.shown.isEmpty() && scheduler.now() < end)
        if (!bot->playIfMyTurn())
            scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.isEmpty(); },
                               end - scheduler.now());
    ASSERT_EQ(messages.shown.size(), 1);
    Statistics expected;
    expected.undoDeals = 1;
    EXPECT_EQ(Statistics::load(GameKind::Single), expected);
}

TEST_F(ResumeTest, NewDealAsksWhileADealIsUnderWayAndCountsItLost) {
    startSingle(deckWithOpener(5, 2));
    playToMySecondTurn();
    messages.answerYes = false;
    key(Qt::Key_N, Qt::ControlModifier);
    scheduler.advance(0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown.back().text,
              QStringLiteral("Leave this deal for a new one? It scores nothing and counts as "
                             "lost in Statistics."));
    EXPECT_EQ(table->dealNumber(), 1);
    EXPECT_TRUE(bot->myTurn());

    messages.answerYes = true;
    key(Qt::Key_N, Qt::ControlModifier);
    scheduler.advance(0);
    EXPECT_EQ(table->dealNumber(), 2);
    Statistics expected;
    expected.add(0, false, false);
    EXPECT_EQ(Statistics::load(GameKind::Single), expected);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(playerTotal(g(), p), 0);

    // After Undo the question says where the deal counts.
    ASSERT_TRUE(runToMyTurn());
    if (g().deal.opening()) {
        ASSERT_TRUE(bot->playIfMyTurn());
        ASSERT_TRUE(runToMyTurn());
    }
    ASSERT_TRUE(bot->playIfMyTurn());
    ASSERT_TRUE(runToMyTurn());
    table->mnuUndo->trigger();
    table->mnuNewDeal->trigger();
    scheduler.advance(0);
    EXPECT_TRUE(
        messages.shown.back().text.endsWith(QStringLiteral("counts among the deals with Undo.")));
    expected.undoDeals = 1;
    EXPECT_EQ(Statistics::load(GameKind::Single), expected);
}

TEST_F(ResumeTest, AfterExitTheNextStartGoesOnWithTheDealTheScoresAndTheClock) {
    startSingle(deckWithOpener(5, 2), QStringLiteral("Zed"));
    playIntoTheSecondDeal();
    if (g().deal.opening()) {
        ASSERT_TRUE(bot->playIfMyTurn());
        ASSERT_TRUE(runToMyTurn());
    }
    scheduler.advance(5000);
    ASSERT_EQ(g().clock.countdown, 5);
    const GameState was = g();
    const QImage before = painted();
    ASSERT_NE(frmScore::localTotal(was), 0);
    table->mnuExit->trigger();
    ASSERT_FALSE(table->isVisible());

    Form1& next = restart();
    const GameState& now = next.state();
    EXPECT_EQ(next.dealNumber(), 1);
    EXPECT_EQ(next.module().playerName, QStringLiteral("Zed"));
    EXPECT_EQ(now.scores.aPlayerPoints, was.scores.aPlayerPoints);
    EXPECT_EQ(now.deal.history(), was.deal.history());
    for (Seat s = 1; s <= 4; ++s)
        EXPECT_EQ(now.deal.hand(s), was.deal.hand(s)) << int(s);
    EXPECT_EQ(now.tablePlay, was.tablePlay);
    EXPECT_EQ(now.shown.backDesign, was.shown.backDesign);
    EXPECT_EQ(now.clock.countdown, 5);
    EXPECT_TRUE(bot->myTurn());
    EXPECT_TRUE(next.mnuNewGame->isEnabled());
    EXPECT_TRUE(painted() == before) << "the table is not painted as it was";
    // The clock goes on from where it stood: the automatic pass comes 16 s later.
    scheduler.advance(15000);
    EXPECT_TRUE(bot->myTurn());
    scheduler.advance(1100);
    EXPECT_FALSE(bot->myTurn());
}

TEST_F(ResumeTest, NewGameLeavesAKeptGameAfterAQuestion) {
    // The kept game comes back at every start: New Game is the way from it to another game.
    startSingle(deckWithOpener(5, 2));
    playToMySecondTurn();
    ASSERT_TRUE(table->mnuNewGame->isEnabled());
    messages.answerYes = false;
    table->mnuNewGame->trigger();
    scheduler.advance(0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.back().text,
              QStringLiteral("Leave this game for a new one? Every score starts again at zero. "
                             "The deal under way counts as lost in Statistics."));
    EXPECT_FALSE(openLobby());
    EXPECT_TRUE(bot->myTurn());

    messages.answerYes = true;
    table->mnuNewGame->trigger();
    scheduler.advance(0);
    ASSERT_TRUE(openLobby());
    EXPECT_EQ(table->state().nYou, NotSeated);
    Statistics expected;
    expected.add(0, false, false);
    EXPECT_EQ(Statistics::load(GameKind::Single), expected);
    // Closed without a new game, the lobby leaves nothing to come back at the next start.
    QTest::mouseClick(openLobby()->findChild<QPushButton*>(QStringLiteral("cmdAbort")),
                      Qt::LeftButton);
    table->mnuExit->trigger();
    Form1& next = restart();
    EXPECT_EQ(next.dealNumber(), 0);
    EXPECT_EQ(messages.shown.size(), 2u) << "a message at the next start";
}

TEST_F(ResumeTest, AfterACrashTheNextStartLosesNoMoveMade) {
    startSingle(deckWithOpener(5, 2));
    playToMySecondTurn();
    ASSERT_TRUE(bot->playIfMyTurn());
    const std::vector<PastMove> made = g().deal.history();
    // No Exit, no close: the table is gone as in a crash right after the move.
    Form1& next = restart();
    // The next seat moves at once, as it would have.
    const std::vector<PastMove> now = next.state().deal.history();
    ASSERT_GT(now.size(), made.size());
    EXPECT_TRUE(std::equal(made.begin(), made.end(), now.begin()));
    EXPECT_EQ(now[made.size()].seat, 2);
    EXPECT_FALSE(bot->myTurn());
    EXPECT_TRUE(runToMyTurn());
}

TEST_F(ResumeTest, AnUnreadableGameIsPutAsideWithAMessageAndNothingElseIsLost) {
    Statistics some;
    some.add(12, true, false);
    some.save(GameKind::Single);
    programSettings().setValue(QStringLiteral("turnSeconds"), 60);
    QFile file(savedGamePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"kind\": \"Sabilot unfinished game\", \"version\": 1, \"player\": ");
    file.close();

    Form1& next = restart();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown.back().text,
              QStringLiteral("The unfinished game of the last run could not be read and was put "
                             "aside. Press F2 to start a new game."));
    EXPECT_EQ(next.dealNumber(), 0);
    EXPECT_TRUE(next.mnuNewGame->isEnabled());
    EXPECT_FALSE(QFile::exists(savedGamePath()));
    EXPECT_TRUE(QFile::exists(savedGamePath() + QStringLiteral(".unreadable")));
    EXPECT_EQ(Statistics::load(GameKind::Single), some);
    EXPECT_EQ(programSettings().value(QStringLiteral("turnSeconds")).toInt(), 60);

    // Put aside, it is not met again.
    restart();
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
} // namespace sabilot::test
