// SPDX-License-Identifier: MIT
// Start Over and Hint of the Game menu in single play.
#include "tablefixture.h"

#include "rules/validate.h"
#include "services/settings.h"
#include "table/spokentable.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace sabilot::test {
namespace {

class GameMenuTest : public TableTest {
protected:
    // Plays until a result box is up, the bot moving for the local seat.
    void playToResult() {
        const qint64 end = scheduler.now() + 3600 * 1000;
        auto up = [&] { return !messages.shown.isEmpty(); };
        while (!up() && scheduler.now() < end)
            if (!bot->playIfMyTurn())
                scheduler.runUntil([&] { return bot->myTurn() || up(); }, end - scheduler.now());
        ASSERT_TRUE(up()) << "the deal did not end";
    }
    // The local seat opens with the 3 of clubs and is on turn again, its clock 2 s in.
    void toATimedTurnAt19() {
        startSingle(deckWithOpener(4, 1));
        bot->clickSlot(slotOf("3C"));
        bot->pressDrop();
        ASSERT_TRUE(runToMyTurn());
        scheduler.advance(2000);
        ASSERT_EQ(table->lblCountDown->text(), QStringLiteral(" 19"));
    }
    bool scoresZero() {
        for (const auto& row : g().scores.aPlayerPoints)
            for (int p : row)
                if (p != 0)
                    return false;
        return true;
    }
    // Since moves was cleared, a new deal has begun: no card left the hands but by a move
    // of it, the first of which opened with the 3 of clubs.
    bool freshDeal() {
        std::size_t left = 0;
        for (const ReportedMove& m : moves)
            left += m.cards.size();
        int held = 0;
        for (Seat s = 1; s <= 4; ++s)
            held += g().deal.held(s);
        return g().nPlayerWinner == 0 && held + static_cast<int>(left) == CardCount &&
               (moves.empty() || moves.front().cards.contains(card("3C")));
    }
};

TEST_F(GameMenuTest, StartOverAsksFirstThenZeroesTheScoresWithANewFirstDeal) {
    EXPECT_FALSE(table->mnuStartOver->isEnabled()) << "no game to start over yet";
    startSingle(deckWithOpener(4, 2));
    EXPECT_TRUE(table->mnuStartOver->isEnabled());
    playToResult();
    scheduler.advance(0);
    ASSERT_EQ(table->dealNumber(), 2);
    ASSERT_FALSE(scoresZero());
    const auto points = g().scores.aPlayerPoints;

    messages.answerYes = false;
    table->mnuStartOver->trigger();
    scheduler.advance(0);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Start over with every score at zero?"));
    EXPECT_EQ(g().scores.aPlayerPoints, points);
    EXPECT_EQ(table->dealNumber(), 2);

    // Started over while a pass shows in its box.
    auto speaking = [&] {
        for (SpeechBox* b : table->speech)
            if (!b->isHidden())
                return true;
        return false;
    };
    for (int guard = 0; guard < 100 && !speaking(); ++guard)
        if (!bot->playIfMyTurn())
            scheduler.runUntil([&] { return bot->myTurn() || speaking(); }, 600000);
    ASSERT_TRUE(speaking());
    messages.answerYes = true;
    moves.clear();
    table->mnuStartOver->trigger();
    scheduler.advance(0);
    EXPECT_TRUE(scoresZero());
    EXPECT_EQ(table->dealNumber(), 3);
    EXPECT_TRUE(freshDeal());
    EXPECT_FALSE(speaking());
}

TEST_F(GameMenuTest, StartOverOverAnOpenResultDealsOnceAndTheOldResultStartsNothing) {
    messages.answerDelayMs = -1;
    startSingle(deckWithOpener(4, 2));
    playToResult();
    ASSERT_EQ(messages.openCount(), 1);
    table->mnuStartOver->trigger();
    ASSERT_EQ(messages.openCount(), 2);
    // Yes to the question: the result goes with the game it ended.
    messages.answerNewest();
    scheduler.advance(5000);
    EXPECT_EQ(messages.openCount(), 0);
    EXPECT_EQ(table->dealNumber(), 2);
    EXPECT_TRUE(scoresZero());
}

TEST_F(GameMenuTest, TheClockStandsStillWhileStartOverIsAsked) {
    messages.answerDelayMs = -1;
    ASSERT_NO_FATAL_FAILURE(toATimedTurnAt19());
    const std::size_t before = moves.size();
    table->mnuStartOver->trigger();
    scheduler.advance(60000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 19"));
    EXPECT_EQ(moves.size(), before);
    // No: the turn goes on where it stood.
    messages.answerYes = false;
    messages.answerAll();
    scheduler.advance(1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 18"));
    EXPECT_EQ(table->dealNumber(), 1);
}

TEST_F(GameMenuTest, HintMarksAPlayTheTableTakesOnlyOnTheLocalTurn) {
    // The shortcut goes to the active window.
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    startSingle(deckWithOpener(9, 1));
    int hints = 0;
    const qint64 end = scheduler.now() + 3600 * 1000;
    while (messages.shown.isEmpty() && scheduler.now() < end && hints < 6) {
        if (!bot->myTurn()) {
            EXPECT_FALSE(table->mnuHint->isEnabled());
            scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.isEmpty(); },
                               end - scheduler.now());
            continue;
        }
        ASSERT_TRUE(table->mnuHint->isEnabled());
        QTest::keyClick(table->surface(), Qt::Key_H);
        // Worked out on a worker thread, the hint marks its cards when it comes.
        ASSERT_TRUE(scheduler.runUntil(
            [&] { return table->lblMsg->text().startsWith(QStringLiteral("Hint: ")); }, 0));
        ++hints;
        const GameState& s = g();
        CardList marked;
        for (std::uint8_t slot = 0; slot < HandSlots; ++slot)
            if (s.choice.selected[slot])
                marked.push_back(slot);
        const std::size_t before = moves.size();
        if (marked.empty()) {
            EXPECT_EQ(table->lblMsg->text(), QStringLiteral("Hint: Pass"));
            bot->pressPass();
        } else {
            EXPECT_EQ(table->lblMsg->text(), QStringLiteral("Hint: Drop the marked cards"));
            // Said with every card it marks.
            QStringList names;
            for (std::uint8_t slot : marked)
                names << cardName(s.deal.hand(s.nYou)[slot]);
            EXPECT_EQ(table->dealLog().last(),
                      QStringLiteral("Hint: drop ") + names.join(QStringLiteral(", ")));
            bot->pressDrop();
            EXPECT_EQ(messages.shown.size(), 0) << "the hinted play was refused";
        }
        ASSERT_EQ(moves.size(), before + 1);
        EXPECT_EQ(moves.back().pass, marked.empty());
        EXPECT_EQ(table->lblMsg->text(), QStringLiteral("Sabilot"))
            << "the hint went with its turn";
    }
    EXPECT_GE(hints, 3);
}

TEST_F(GameMenuTest, AChosenCardBackIsEveryDealsAndLeavesTheDealAsItWas) {
    auto choose = [&](int design) {
        auto* item = table->findChild<QAction*>(QStringLiteral("mnuCardBack%1").arg(design));
        ASSERT_NE(item, nullptr);
        item->trigger();
    };
    choose(60);
    const Deck deck = deckWithOpener(1, 2);
    // The draw for a back of its own is still made: the deck dealt is the scripted one.
    startSingle(deck);
    EXPECT_EQ(g().shown.backDesign, 60);
    Hand dealt{};
    std::copy_n(deck.begin(), HandSlots, dealt.begin());
    sortHand(dealt);
    EXPECT_EQ(g().deal.hand(1), dealt);
    // Chosen in a deal, a back shows at once; Any keeps the deal's back until the next.
    choose(58);
    EXPECT_EQ(g().shown.backDesign, 58);
    choose(0);
    EXPECT_EQ(g().shown.backDesign, 58);
    EXPECT_EQ(programSettings().value(QStringLiteral("cardBack")).toInt(), 0);
}

TEST_F(GameMenuTest, TheClockStandsStillWhileAMenuIsOpenAndNoLimitTakesItAway) {
    ASSERT_NO_FATAL_FAILURE(toATimedTurnAt19());
    QMenu* turnTime =
        table->mnuTurnTime[0]->associatedObjects().isEmpty()
            ? nullptr
            : qobject_cast<QMenu*>(table->mnuTurnTime[0]->associatedObjects().first());
    ASSERT_NE(turnTime, nullptr);
    emit turnTime->aboutToShow();
    scheduler.advance(30000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 19"));
    // No Limit chosen in the open menu: the count goes as the menu closes.
    table->mnuTurnTime[2]->trigger();
    emit turnTime->aboutToHide();
    scheduler.advance(1000);
    EXPECT_TRUE(table->lblCountDown->isHidden() || table->lblCountDown->text().isEmpty());
    scheduler.advance(60000);
    EXPECT_TRUE(bot->myTurn());
}

} // namespace
} // namespace sabilot::test
