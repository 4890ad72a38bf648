// SPDX-License-Identifier: MIT
#include "lobbyfixture.h"
#include "slowfolder.h"

#include "cards/deck.h"
#include "network/filebytes.h"
#include "network/foldergame.h"
#include "network/folderio.h"
#include "network/folderlink.h"
#include "network/folderworker.h"
#include "network/gamefiles.h"
#include "rules/seatview.h"
#include "services/programcontext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

namespace sabilot::test {
namespace {

// A table in real time, as in the program: its folder work goes to the worker thread.
struct RealTimeTable {
    QtScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    SeededRandom random;
    NoLinks links;
    Form1 table;
    explicit RealTimeTable(std::uint64_t seed)
        : random(seed)
        , table(scheduler, messages, random, links) {}

    frmStartConfig* openLobby(FolderFs& fs, const QString& name, const QString& folder) {
        table.Form_Load();
        auto* lobby = new frmStartConfig(table, &fs);
        lobby->txtName->setText(name);
        lobby->Option2->click();
        lobby->txtSharedPath->setText(folder);
        return lobby;
    }
};

class FolderThreadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The games left go on the worker before their folder layer does.
    void TearDown() override {
        flushDeletes();
        worker->drain();
    }
    GameFileNames files() const {
        return GameFileNames(
            QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("Ann"))));
    }
    std::unique_ptr<FolderLink> link(int seat) {
        return std::make_unique<FolderLink>(worker, fs, files(), seat);
    }

    QTemporaryDir dir;
    SlowFolder fs{5};
    QtScheduler clock;
    std::shared_ptr<FolderWorker> worker = FolderWorker::forScheduler(clock);
};

TEST_F(FolderThreadTest, FourRealTimeTablesSitDownAndDealWithNoFolderCallOnTheWindowThread) {
    ASSERT_TRUE(worker->threaded());
    std::array<std::unique_ptr<RealTimeTable>, 4> tables;
    const char* names[] = {"Ann", "Bob", "Cat", "Dan"};
    for (int i = 0; i < 4; ++i)
        tables[i] = std::make_unique<RealTimeTable>(10 + i);
    QPointer<frmStartConfig> host = tables[0]->openLobby(fs, QStringLiteral("Ann"), dir.path());
    host->cmdPlay->click();
    // Create returns before the folder has answered.
    EXPECT_EQ(tables[0]->table.state().nYou, NotSeated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables[0]->table.state().nYou == 1; }, 10000));
    for (int i = 1; i < 4; ++i) {
        tables[i]->openLobby(fs, QString::fromLatin1(names[i]), dir.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return tables[i]->table.state().nYou == i + 1; }, 10000))
            << names[i];
    }
    // Every table has the host's deck once the exchange has gone through the worker.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(tables.begin(), tables.end(), [&](const auto& t) {
                return t->table.dealNumber() >= 1 && isValidDeck(t->table.dealtDeck()) &&
                       t->table.dealtDeck() == tables[0]->table.dealtDeck();
            });
        },
        20000));
    // The names follow the deck: every seat reads them after dealing.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tables[1]->table.lblPName[0]->text() == QStringLiteral("Player 2 : Bob"); },
        5000))
        << tables[1]->table.lblPName[0]->text().toStdString();
    EXPECT_GT(fs.calls.load(), 0);
    EXPECT_EQ(fs.onWindowThread.load(), 0);
    for (auto& t : tables)
        t->table.leaveNetworkGame();
}

// Leaving stops every wait on the worker: no callback comes afterwards, whether the link is
// left first or simply destroyed while it waits.
TEST_F(FolderThreadTest, NoCallbackAfterLeaving) {
    std::unique_ptr<FolderLink> host = link(1);
    std::unique_ptr<FolderLink> left = link(2);
    std::unique_ptr<FolderLink> dropped = link(3);
    std::unique_ptr<FolderLink> waiting = link(4);
    int calls = 0;
    std::optional<Deck> got;
    left->exchangeDeck(emptyDeck(), [&](const Deck&) { ++calls; });
    dropped->exchangeDeck(emptyDeck(), [&](const Deck&) { ++calls; });
    waiting->exchangeDeck(emptyDeck(), [&](const Deck& d) { got = d; });
    int lost = 0;
    QObject::connect(left.get(), &GameLink::seatLost, left.get(), [&] { ++lost; });
    QTest::qWait(50);
    left->leave();
    dropped.reset();
    SeededRandom random(7);
    const Deck deck = shuffleDeck(random);
    std::optional<Deck> hostGot;
    host->exchangeDeck(deck, [&](const Deck& d) { hostGot = d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    EXPECT_EQ(*got, deck);
    EXPECT_EQ(hostGot, deck);
    QTest::qWait(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(fs.onWindowThread.load(), 0);
}

// The share stops answering for longer than a seat may be silent: every call of the worker
// hangs. Within 5 s the status line names the folder, and no player; once the share answers
// again the status goes back and nobody is called lost.
TEST_F(FolderThreadTest, AShareThatHangsIsSaidByNameAndBlamesNobody) {
    FolderTiming timing;
    timing.goneAfterMs = 2000;
    const auto seat = [&](int n) {
        return std::make_unique<FolderLink>(worker, fs, files(), n, timing);
    };
    std::unique_ptr<FolderLink> host = seat(1);
    std::unique_ptr<FolderLink> guest = seat(2);
    QStringList said;
    int lost = 0;
    for (FolderLink* l : {host.get(), guest.get()}) {
        QObject::connect(l, &GameLink::status, l, [&](const QString& s) { said << s; });
        QObject::connect(l, &GameLink::seatLost, l, [&] { ++lost; });
    }
    QTest::qWait(1500);
    const QString silent = QStringLiteral("The shared folder %1 does not answer; waiting for it")
                               .arg(files().folder());
    fs.hung = true;
    QElapsedTimer hang;
    hang.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.count(silent) == 2; }, 5000)) << hang.elapsed();
    QTest::qWait(2500);
    fs.hung = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.last() != silent; }, 3000));
    QTest::qWait(3000);
    EXPECT_EQ(lost, 0);
    for (const QString& s : said)
        EXPECT_FALSE(s.contains(QStringLiteral("Player"))) << s.toStdString();
    EXPECT_EQ(said.count(silent), 2) << "said once on each table";
}

// What the game on the worker says reaches the link's listeners on the window's thread.
TEST_F(FolderThreadTest, TheGamesSignalsComeBackToTheWindowThread) {
    const auto writeId = [&](std::uint32_t id) {
        QFile f(files().gameId());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(gamefiles::writeGameId(id)));
    };
    writeId(111);
    std::unique_ptr<FolderLink> joiner = link(2);
    QString stalled;
    bool onWindowThread = false;
    QObject::connect(joiner.get(), &GameLink::stalled, joiner.get(), [&](const QString& text) {
        stalled = text;
        onWindowThread = QThread::currentThread() == qApp->thread();
    });
    worker->drain();
    // Another game takes the host's name.
    writeId(222);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stalled.isEmpty(); }, 5000));
    EXPECT_TRUE(stalled.contains(QStringLiteral("has replaced this one"))) << stalled.toStdString();
    EXPECT_TRUE(onWindowThread);
}

// Where the folder reports its changes, a move is taken on the report: the poll and the
// heartbeats, whose files would wake the tables too, are set far beyond the test's time. Both
// ways a move file comes: renamed over it by a table of ours, and rewritten in place by a peer
// that writes only the game's files.
TEST(NotifiedFolderTest, AMoveIsTakenOnTheFoldersReportWithoutAPoll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!folderio::changesNotified(dir.path()))
        GTEST_SKIP() << "the temporary folder does not report its changes";
    QtScheduler scheduler;
    const GameFileNames files(
        QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("Ann"))));
    FolderTiming noPoll;
    noPoll.notifiedPollMs = noPoll.heartbeatMs = 3600 * 1000;
    FolderGame reader(realFolder(), scheduler, files, 1, noPoll);
    FolderGame writer(realFolder(), scheduler, files, 2, noPoll);
    for (FolderGame* f : {&reader, &writer})
        f->exchangeDeck(emptyDeck(), [](const Deck&) {});
    reader.writeMove(1, Move::play({2}));
    writer.writeMove(1, Move::play({2}));

    // A pass is a valid move of the seat on turn once the deal has begun.
    auto onTurn = [](Seat seat) {
        SeatView seen;
        seen.seat = seat;
        seen.playedCards = std::uint64_t{1} << 2;
        return Deal(seen, emptyHands());
    };
    std::optional<Move> got;
    const Deal second = onTurn(2);
    reader.awaitMove(second, [&](const Move& m) { got = m; });
    writer.writeMove(2, Move::pass());
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    EXPECT_TRUE(got->isPass());

    reader.writeMove(2, Move::pass());
    got.reset();
    const Deal third = onTurn(3);
    reader.awaitMove(third, [&](const Move& m) { got = m; });
    QFile peer(files.move());
    ASSERT_TRUE(peer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    peer.write(toBytes(gamefiles::writeMoveFile({3, true, {}})));
    peer.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    EXPECT_TRUE(got->isPass());
}

} // namespace
} // namespace sabilot::test
