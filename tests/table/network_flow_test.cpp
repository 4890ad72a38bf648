// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "dialogs/frmscore.h"
#include "network/gamelink.h"
#include "rules/computer.h"
#include "services/statistics.h"
#include "table/savedgame.h"
#include "table/tablestory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

namespace sabilot::test {
namespace {

// What the table asked of its link; outlives the link, which the table owns.
struct LinkLog {
    std::function<void(const Deck&)> deckDone;
    Deck deckOffered{};
    int deckRequests = 0;
    std::function<void(const std::array<QString, 4>&)> namesDone;
    std::function<void()> endDone; // held while holdEnd, else answered at once
    bool holdEnd = false;
    std::function<void()> readyDone;
    int readyRequests = 0;
    struct Written {
        int seat;
        bool pass;
        CardList cards;
    };
    std::vector<Written> written;
    std::optional<Move> next; // handed out at the next poll
    bool autoPlay = false;    // remote seats answer as the computer would
    bool left = false;
};

class FakeLink final : public GameLink {
public:
    FakeLink(LinkLog& log, Scheduler& scheduler)
        : m_log(log)
        , m_tasks(scheduler) {}
    void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) override {
        m_log.deckOffered = deck;
        ++m_log.deckRequests;
        m_log.deckDone = std::move(done);
    }
    void seatNames(std::function<void(const std::array<QString, 4>&)> done) override {
        m_log.namesDone = std::move(done);
    }
    void writeMove(Seat seat, const Move& move) override {
        m_log.written.push_back({seat, move.isPass(), move.cards.value_or(CardList{})});
    }
    // Looks for the move every 50 ms, as the folder does.
    void awaitMove(const Deal& g, std::function<void(const Move&)> done) override {
        m_tasks.after(50, [this, &g, done = std::move(done)] {
            if (std::optional<Move> m = look(g))
                done(*m);
            else
                awaitMove(g, done);
        });
    }
    void agreeDealEnd(std::function<void()> done) override {
        if (m_log.holdEnd)
            m_log.endDone = std::move(done);
        else
            done();
    }
    void readyHandshake(std::function<void()> done) override {
        ++m_log.readyRequests;
        m_log.readyDone = std::move(done);
    }
    void leave() override {
        m_log.left = true;
        m_tasks.cancelAll();
    }

private:
    std::optional<Move> look(const Deal& g) {
        if (m_log.autoPlay)
            return chooseComputerMove(g);
        return std::exchange(m_log.next, std::nullopt);
    }
    LinkLog& m_log;
    ScheduledTasks m_tasks;
};

class NetworkFlowTest : public TableTest {
protected:
    void startNetwork(Seat you) {
        auto& m = table->module();
        for (int s = 1; s <= 4; ++s)
            m.seatPlayers[s] = SeatKind::Person;
        g().nYou = you;
        table->setGameLink(std::make_unique<FakeLink>(log, scheduler));
        table->StartPlaying();
    }
    void deliverDeckAndNames(const Deck& deck) {
        ASSERT_TRUE(log.deckDone);
        auto done = std::exchange(log.deckDone, {});
        done(deck);
        ASSERT_TRUE(log.namesDone);
        auto names = std::exchange(log.namesDone, {});
        names({QStringLiteral("1Ann"), QStringLiteral(" 2Bob "), QStringLiteral("3Cy"),
               QStringLiteral("4Dee")});
    }
    LinkLog log;
};

TEST_F(NetworkFlowTest, DeckNamesAndRemoteMovesThroughTheLink) {
    const Deck deck = deckWithOpener(31, 1);
    startNetwork(2);
    // Seat 2 offers no deck of its own and waits for the host's, idle and responsive.
    EXPECT_EQ(log.deckRequests, 1);
    EXPECT_EQ(log.deckOffered, emptyDeck());
    EXPECT_TRUE(table->chainBusy());
    int paints = 0;
    QObject::connect(table.get(), &Form1::tablePainted, table.get(), [&] { ++paints; });
    table->Form_MouseDown(1, 0, 120, 400);
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(table->mnuNewGame->isEnabled());

    deliverDeckAndNames(deck);
    EXPECT_EQ(table->dealtDeck(), deck);
    Hand mine;
    std::copy_n(deck.begin() + 13, 13, mine.begin());
    sortHand(mine);
    EXPECT_EQ(g().deal.hand(2), mine);
    // Bottom, left, top, right: seats 2, 3, 4, 1.
    EXPECT_EQ(table->lblPName[0]->text(), QStringLiteral("Player 2 : Bob"));
    EXPECT_EQ(table->lblPName[1]->text(), QStringLiteral("Player 3 : Cy"));
    EXPECT_EQ(table->lblPName[2]->text(), QStringLiteral("Player 4 : Dee"));
    EXPECT_EQ(table->lblPName[3]->text(), QStringLiteral("Player 1 : Ann"));
    for (QLabel* l : table->lblPName)
        EXPECT_FALSE(l->isHidden());

    // Seat 1 opens from the folder: the table waits until its move is there.
    EXPECT_TRUE(table->chainBusy());
    scheduler.advance(500);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(table->chainBusy());
    log.next = Move::play({card("3C")});
    scheduler.advance(50);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].seat, 1);
    EXPECT_EQ(moves[0].cards, CardList({card("3C")}));
    ASSERT_EQ(log.written.size(), 1u);
    EXPECT_EQ(log.written[0].seat, 1);
    EXPECT_EQ(log.written[0].cards, CardList({card("3C")}));

    // The local seat 500 ms later; its move is written too.
    ASSERT_TRUE(runToMyTurn(600));
    EXPECT_EQ(scheduler.now(), moves[0].at + 500);
    ASSERT_TRUE(bot->playIfMyTurn());
    ASSERT_EQ(log.written.size(), 2u);
    EXPECT_EQ(log.written[1].seat, 2);
    EXPECT_EQ(log.written[1].pass, moves[1].pass);

    // Seat 3 is awaited; while a dialog is open its move waits, as the clock does.
    scheduler.advance(600);
    WindowPause dialog = table->module().windows.hold();
    log.next = Move::pass();
    scheduler.advance(2000);
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_TRUE(table->chainBusy());
    dialog.release();
    scheduler.advance(0);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[2].seat, 3);
    EXPECT_TRUE(moves[2].pass);
    EXPECT_FALSE(table->speech[1]->isHidden()); // seat 3 sits on the left of seat 2
    EXPECT_EQ(table->speech[1]->label()->text(), QStringLiteral("PASS"));
    EXPECT_TRUE(log.written.back().pass);

    // The link's conditions show in the status line; an empty text gives it back.
    emit table->gameLink()->status(QStringLiteral("The shared folder answers slowly"));
    EXPECT_EQ(table->lblMsg->text(), QStringLiteral("The shared folder answers slowly"));
    emit table->gameLink()->status(QString());
    EXPECT_EQ(table->lblMsg->text(), QStringLiteral("Sabilot"));

    // Leaving mid-wait: an idle table again, and the link's late answers change nothing.
    scheduler.advance(1000);
    EXPECT_TRUE(table->chainBusy());
    table->leaveNetworkGame();
    EXPECT_TRUE(log.left);
    EXPECT_FALSE(table->chainBusy());
    EXPECT_TRUE(table->mnuNewGame->isEnabled());
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Sabilot v.1.0     Press F2 to start the game"));
    EXPECT_TRUE(table->cmdHit->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::size_t movesBefore = moves.size();
    scheduler.advance(5000);
    EXPECT_EQ(moves.size(), movesBefore);
    EXPECT_EQ(table->tablePixmap().toImage().pixelColor(120, 400), QColor(0, 128, 0));
    paints = 0;
    table->Form_MouseDown(1, 0, 120, 400);
    EXPECT_EQ(paints, 0);
}

TEST_F(NetworkFlowTest, ALostSeatLetsNewGameLeaveTheGame) {
    startNetwork(2);
    deliverDeckAndNames(deckWithOpener(31, 1));
    EXPECT_FALSE(table->mnuNewGame->isEnabled());
    emit table->gameLink()->seatLost(3, QStringLiteral("Player  3 (Cy) has stopped answering"));
    EXPECT_TRUE(table->lblMsg->text().startsWith(QStringLiteral("Player  3 (Cy)")));
    ASSERT_TRUE(table->mnuNewGame->isEnabled());
    table->mnuNewGame_Click();
    EXPECT_TRUE(log.left);
    EXPECT_EQ(table->gameLink(), nullptr);
    EXPECT_FALSE(table->chainBusy());
    EXPECT_TRUE(table->module().windows.dialogOpen()); // the lobby is open for a new game
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != table.get() && w->isVisible())
            w->close();
}

TEST_F(NetworkFlowTest, ExitInADealAsksFirstAndNoKeepsTheSeat) {
    startNetwork(2);
    deliverDeckAndNames(deckWithOpener(31, 1));
    messages.answerYes = false;
    table->mnuExit_Click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last().icon, MessageIcon::Question);
    messages.answerAll();
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(log.left);
    EXPECT_FALSE(table->module().windows.dialogOpen());
    messages.answerYes = true;
    table->mnuExit_Click();
    messages.answerAll();
    scheduler.advance(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(log.left);
}

TEST_F(NetworkFlowTest, TheNameLabelOfTheSeatOnTurnIsLitAndTheTablePlayNamesItsSeat) {
    log.autoPlay = true;
    startNetwork(2);
    deliverDeckAndNames(deckWithOpener(31, 1));
    // Seat 1 opens; from seat 2 it sits on the right. The game's own labels show the names.
    auto lit = [&] {
        std::vector<int> places;
        for (int place = 0; place < 4; ++place) {
            const QLabel* l = table->lblPName[place];
            EXPECT_FALSE(l->isHidden());
            EXPECT_TRUE(table->story().plate(place)->isHidden());
            if (l->autoFillBackground() &&
                l->palette().color(QPalette::Window) == TableStory::LitFill)
                places.push_back(place);
        }
        return places;
    };
    EXPECT_EQ(lit(), std::vector<int>{3});
    ASSERT_TRUE(scheduler.runUntil([&] { return !moves.empty(); }, 10000));
    EXPECT_EQ(moves[0].seat, 1);
    EXPECT_TRUE(table->story().tablePlayLabel()->text().startsWith(QStringLiteral("Player  1: ")))
        << table->story().tablePlayLabel()->text().toStdString();
    // The local seat is next, at the bottom.
    ASSERT_TRUE(runToMyTurn());
    EXPECT_EQ(lit(), std::vector<int>{0});
}

TEST_F(NetworkFlowTest, TheNextDealWaitsForTheHandshake) {
    log.autoPlay = true;
    const Deck deck = deckWithOpener(41, 3);
    startNetwork(1);
    // The host offers its own shuffled deck.
    EXPECT_TRUE(isValidDeck(log.deckOffered));
    deliverDeckAndNames(deck);
    const qint64 end = scheduler.now() + 3600 * 1000;
    while (messages.shown.isEmpty() && scheduler.now() < end) {
        if (bot->playIfMyTurn())
            continue;
        scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.isEmpty(); },
                           end - scheduler.now());
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(log.written.size(), moves.size());
    scheduler.advance(100);
    // The box is closed; the deal waits until every seat is ready.
    EXPECT_EQ(log.readyRequests, 1);
    EXPECT_EQ(log.deckRequests, 1);
    EXPECT_TRUE(table->chainBusy());
    scheduler.advance(5000);
    EXPECT_EQ(log.deckRequests, 1);
    auto ready = std::exchange(log.readyDone, {});
    ready();
    EXPECT_EQ(log.deckRequests, 2);
    EXPECT_EQ(table->dealNumber(), 2);
    // A stale answer of the finished handshake does nothing.
    if (ready)
        ready();
    EXPECT_EQ(log.deckRequests, 2);
}

// The deal is over here; nothing counts until the link says every table ended it the same:
// then the result shows and the deal is scored. A deal stopped before that scores nothing,
// even should the agreement still come.
TEST_F(NetworkFlowTest, ADealIsScoredOnlyOnceTheTablesAgreeOnItsEnd) {
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "agreed" : "stopped");
        log = LinkLog{};
        log.autoPlay = log.holdEnd = true;
        messages.shown.clear();
        startNetwork(1);
        deliverDeckAndNames(deckWithOpener(41, 3));
        ASSERT_TRUE(scheduler.runUntil(
            [&] {
                bot->playIfMyTurn();
                return static_cast<bool>(log.endDone);
            },
            3600 * 1000));
        EXPECT_TRUE(g().deal.over());
        scheduler.advance(5000);
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(frmScore::localTotal(g()), 0);
        EXPECT_TRUE(table->chainBusy());
        if (!agreed)
            emit table->gameLink()->dealStopped(QStringLiteral("The tables no longer agree"));
        std::exchange(log.endDone, {})();
        scheduler.advance(100);
        EXPECT_EQ(messages.shown.size(), agreed ? 1 : 0);
        EXPECT_EQ(Statistics::load(GameKind::Network).played, agreed ? 1 : 0);
        EXPECT_EQ(log.readyRequests, agreed ? 1 : 0);
        table->leaveNetworkGame();
    }
}

TEST_F(NetworkFlowTest, ANetworkDealCountsApartFromSinglePlay) {
    QFile::remove(savedGamePath());
    log.autoPlay = true;
    startNetwork(1);
    deliverDeckAndNames(deckWithOpener(41, 3));
    // Start Over, New Deal, Undo and Hint are for single play.
    EXPECT_FALSE(table->mnuStartOver->isEnabled());
    EXPECT_FALSE(table->mnuNewDeal->isEnabled());
    const qint64 end = scheduler.now() + 3600 * 1000;
    while (messages.shown.isEmpty() && scheduler.now() < end) {
        if (bot->myTurn()) {
            EXPECT_FALSE(table->mnuHint->isEnabled());
            EXPECT_FALSE(table->mnuUndo->isEnabled());
        }
        if (bot->playIfMyTurn())
            continue;
        scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.isEmpty(); },
                           end - scheduler.now());
    }
    ASSERT_EQ(messages.shown.size(), 1);
    const Statistics network = Statistics::load(GameKind::Network);
    EXPECT_EQ(network.played, 1);
    EXPECT_EQ(network.points, frmScore::localTotal(g()));
    EXPECT_EQ(Statistics::load(GameKind::Single), Statistics{});
    // Nothing of a network game is kept for the next start.
    EXPECT_FALSE(QFile::exists(savedGamePath()));
}

} // namespace
} // namespace sabilot::test
