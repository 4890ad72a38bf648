// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "dialogs/frmscore.h"
#include "network/frmstartconfig.h"
#include "rules/computer.h"
#include "rules/playdeal.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

namespace sabilot::test {
namespace {

// Counts every mouse event the program receives: a game played by keys must see none.
class MouseCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
    int count = 0;
};

class KeyboardTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
        qApp->installEventFilter(&mouse);
    }
    void TearDown() override {
        qApp->removeEventFilter(&mouse);
        TableTest::TearDown();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), k, mods);
    }
    // Home, then Right onto slot.
    void goTo(int slot) {
        key(Qt::Key_Home);
        for (int guard = 0; guard < HandSlots && table->focusSlot() < slot; ++guard)
            key(Qt::Key_Right);
        ASSERT_EQ(table->focusSlot(), slot);
    }
    MouseCounter mouse;
};

TEST_F(KeyboardTest, AWholeDealByKeysAloneMakesTheEnginesMoves) {
    // Seat 2 opens, so the local seat both follows and leads; the hand is dealt in hand order
    // so that the engine's seat 1 and the table's local hand hold the same slots.
    Deck deck = deckWithOpener(103, 2);
    sortHand(std::span(deck).first(13));
    Deal engine(deck);
    EngineMoves expected;
    playComputerDeal(engine, &expected);

    startSingle(deck);
    int drops = 0;
    int passes = 0;
    while (messages.shown.empty()) {
        ASSERT_TRUE(
            scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.empty(); }, 600000));
        if (!messages.shown.empty())
            break;
        ASSERT_EQ(focused(), table->surface()) << "the hand takes the keyboard on the turn";
        ASSERT_GE(table->focusSlot(), 0);
        const std::optional<CardList> choice =
            chooseComputerSlots(g().deal.hand(1), g().deal.held(1), g().deal.tablePlay());
        const std::size_t before = moves.size();
        if (choice && !choice->empty()) {
            for (CardIndex slot : *choice) {
                goTo(slot);
                key(Qt::Key_Space);
                EXPECT_TRUE(g().choice.selected[slot]) << int(slot);
            }
            key(Qt::Key_Return);
            ++drops;
        } else {
            ASSERT_FALSE(table->cmdPass->isHidden());
            // Tab from the hand over Drop to Pass, and Space presses it.
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            ASSERT_EQ(focused(), table->cmdPass);
            key(Qt::Key_Space);
            ++passes;
        }
        ASSERT_EQ(moves.size(), before + 1) << "the key made no move";
        ASSERT_EQ(moves.back().seat, 1);
    }
    EXPECT_GT(drops, 1);
    EXPECT_GT(passes, 0);
    EXPECT_TRUE(messages.shown.front().title.startsWith(QStringLiteral("WINNER")) ||
                messages.shown.front().title.startsWith(QStringLiteral("SABILOT")));
    ASSERT_EQ(moves.size(), expected.moves.size()) << describe(moves) << "\n"
                                                   << describe(expected.moves);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].seat, expected.moves[i].seat) << i;
        EXPECT_EQ(moves[i].pass, expected.moves[i].pass) << i;
        EXPECT_EQ(moves[i].cards, expected.moves[i].cards) << i;
    }
    EXPECT_EQ(mouse.count, 0);
}

// F2, a name and Return start single play; Escape closes the lobby again.
TEST_F(KeyboardTest, TheLobbyByKeys) {
    key(Qt::Key_F2);
    QWidget* lobby = frmStartConfig::of(*table);
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(QTest::qWaitForWindowActive(lobby));
    EXPECT_EQ(focused()->objectName(), QStringLiteral("txtName"));
    key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_EQ(table->dealNumber(), 0);

    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    random.scriptDeal(deckWithOpener(21, 1));
    key(Qt::Key_F2);
    ASSERT_TRUE(frmStartConfig::of(*table));
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmStartConfig::of(*table)));
    ASSERT_EQ(focused()->objectName(), QStringLiteral("txtName"));
    QTest::keyClicks(focused(), QStringLiteral("Ann"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("Option1"));
    key(Qt::Key_Backtab);
    key(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->dealNumber(), 1);
    EXPECT_EQ(table->module().playerName, QStringLiteral("Ann"));
    EXPECT_EQ(mouse.count, 0);
}

TEST_F(KeyboardTest, ArrowsHomeAndEndStayOnTheHandAndTabReachesTheButtons) {
    startSingle(deckWithOpener(21, 1));
    ASSERT_TRUE(runToMyTurn());
    ASSERT_EQ(focused(), table->surface());
    ASSERT_EQ(table->focusSlot(), 0);
    key(Qt::Key_Left);
    EXPECT_EQ(table->focusSlot(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(table->focusSlot(), 12);
    key(Qt::Key_Right);
    EXPECT_EQ(table->focusSlot(), 12);
    key(Qt::Key_Left);
    EXPECT_EQ(table->focusSlot(), 11);
    key(Qt::Key_Home);
    EXPECT_EQ(table->focusSlot(), 0);
    // Moving marks nothing.
    for (bool m : g().choice.selected)
        EXPECT_FALSE(m);

    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), table->cmdHit);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), table->surface());

    // Return with nothing marked drops nothing; the turn goes on.
    key(Qt::Key_Return);
    EXPECT_TRUE(bot->myTurn());
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(mouse.count, 0);
}

TEST_F(KeyboardTest, TheTurnShowsTheFrameAndAClosedWindowGivesTheKeysBackToTheHand) {
    startSingle(deckWithOpener(21, 1));
    ASSERT_TRUE(runToMyTurn());
    // Drawn as the turn begins, before any key.
    EXPECT_FALSE(table->focusRect().isEmpty());
    table->mnuScore_Click();
    QWidget* score = table->findChild<frmScore*>();
    ASSERT_NE(score, nullptr);
    table->cmdHit->setFocus();
    score->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->surface()->window()->focusWidget(), table->surface());
}

TEST_F(KeyboardTest, TheFocusFrameIsNotTheMarkAndLeavesThePictureAlone) {
    startSingle(deckWithOpener(21, 1));
    ASSERT_TRUE(runToMyTurn());
    key(Qt::Key_Right);
    key(Qt::Key_Right); // on slot 2, unmarked
    const QRect r = table->focusRect();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.left(), 110 + 2 * g().shown.handSpacing);
    const QImage before = table->tablePixmap().toImage();

    const QImage shown = table->surface()->grab().toImage();
    const qreal dpr = shown.devicePixelRatio();
    const QPoint edge((r.left() + 1) * dpr, (r.top() + r.height() / 2) * dpr);
    EXPECT_EQ(shown.pixelColor(edge), QColor(255, 255, 0));
    // The table's own picture has no frame, and marks nothing.
    EXPECT_NE(before.pixelColor(edge), QColor(255, 255, 0));
    EXPECT_FALSE(g().choice.selected[2]);

    // Marked and focused: the mark is painted into the picture, the frame still over it.
    key(Qt::Key_Space);
    EXPECT_TRUE(g().choice.selected[2]);
    EXPECT_NE(table->tablePixmap().toImage(), before);
    EXPECT_EQ(table->surface()->grab().toImage().pixelColor(edge), QColor(255, 255, 0));
}

// Alt+P passes and leaves the keys in the hand, also when a screen reader's bridge hands the
// Alt key back only after the pass, as it does when the reader answers late.
TEST_F(KeyboardTest, AltPPassesAndLeavesTheKeysInTheHand) {
    startSingle(deckWithOpener(103, 2));
    ASSERT_TRUE(runToMyTurn());
    ASSERT_TRUE(table->cmdPass->isVisible());
    const std::size_t before = moves.size();
    QWidget* hand = table->surface();
    QTest::keyPress(hand, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(hand, Qt::Key_P, Qt::AltModifier);
    QTest::keyRelease(hand, Qt::Key_P, Qt::AltModifier);
    QTest::keyRelease(hand, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(focused(), hand);
    QCoreApplication::postEvent(hand,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    QCoreApplication::postEvent(hand,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(focused(), hand);
    EXPECT_FALSE(table->menuBar()->activeAction());
    // The button's click comes a moment after its shortcut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.size() > before; }, 1000));
    EXPECT_TRUE(moves[before].pass);
    EXPECT_EQ(moves[before].seat, 1);

    // After another key, Alt alone opens the menu bar to the keys again.
    key(Qt::Key_Right);
    QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focused(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(table->menuBar()->hasFocus());
}

} // namespace
} // namespace sabilot::test
