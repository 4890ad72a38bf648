// SPDX-License-Identifier: MIT
#include "faultyfolder.h"
#include "fourtables.h"

#include "network/filebytes.h"
#include "network/foldergame.h"
#include "network/gamefiles.h"
#include "network/seatkey.h"
#include "rules/computer.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <cerrno>

namespace sabilot::test {
namespace {

class NetworkGameTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { flushDeletes(); }
    QString path(const char* name) const {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    RealFolder fs;
    FourTables four{scheduler, dir.path()};
};

TEST_F(NetworkGameTest, FourJoinInOrderAndEveryTableNamesTheSeats) {
    four.openLobby(0, &fs)->cmdPlay->click();
    EXPECT_EQ(readAll(path("Ann._p2")), "1Ann\r\n");
    const char* joinLines[] = {" 2Bob\r\n", " 3Cat\r\n", " 4Dan\r\n"};
    for (int i = 1; i < 4; ++i) {
        frmStartConfig* lobby = four.openLobby(i, &fs);
        // A look asks for a seat, the host gives it, the lobby asks again.
        scheduler.advance(1500);
        EXPECT_EQ(readAll(path("Ann._p2")), joinLines[i - 1]);
        EXPECT_EQ(four.table(i).state().nYou, i + 1);
        if (i < 3) {
            // A joiner's list begins with its own line.
            ASSERT_GE(lobby->lstConnectPlayer->count(), 1);
            EXPECT_EQ(lobby->lstConnectPlayer->item(0)->text(),
                      QString::fromLatin1(joinLines[i - 1]).trimmed().prepend(QLatin1Char(' ')));
        }
    }
    scheduler.runUntil([&] { return four.allStarted(); }, 5000);
    ASSERT_TRUE(four.allStarted());
    // Two joins came between two of the host's looks, and still its names file is complete.
    EXPECT_EQ(readAll(path("Ann.nam")), "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
    scheduler.advance(200);
    for (int i = 0; i < 4; ++i) {
        Form1& t = four.table(i);
        for (Seat s = 1; s <= 4; ++s)
            EXPECT_EQ(t.module().seatPlayers[s], SeatKind::Person);
        EXPECT_FALSE(t.module().windows.dialogOpen());
        EXPECT_TRUE(t.isEnabled());
        EXPECT_EQ(t.dealtDeck(), four.table(0).dealtDeck()) << "table " << i;
    }
    // Bob is on the host's left and on Dan's... seat 3's right.
    EXPECT_EQ(four.table(0).lblPName[1]->text(), QStringLiteral("Player 2 : Bob"));
    EXPECT_EQ(four.table(2).lblPName[3]->text(), QStringLiteral("Player 2 : Bob"));
    EXPECT_EQ(four.table(3).lblPName[0]->text(), QStringLiteral("Player 4 : Dan"));
    EXPECT_EQ(four.table(0).module().playerName, QStringLiteral("Ann"));
}

TEST_F(NetworkGameTest, AFifthIsToldTheGameIsFull) {
    four.seatAll(&fs);
    const QByteArray join = readAll(path("Ann._p2"));
    Instance fifth(scheduler, 9);
    frmStartConfig* lobby = fifth.openLobby(&fs);
    lobby->txtName->setText(QStringLiteral("Eve"));
    lobby->Option2->click();
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(fifth.texts(), QStringList{QStringLiteral("Sorry only 4 players allowed")});
    EXPECT_EQ(fifth.table->state().nYou, NotSeated);
    EXPECT_EQ(readAll(path("Ann._p2")), join);
    // Asked again at a later look, once the box is closed.
    scheduler.advance(2000);
    EXPECT_GE(fifth.texts().size(), 2);
    lobby->close();
}

TEST_F(NetworkGameTest, NoTableShowsTheOtherHandsFaceUp) {
    four.seatAll(nullptr);
    ASSERT_TRUE(four.allStarted());
    for (int i = 0; i < 4; ++i) {
        Form1& t = four.table(i);
        QTest::mouseClick(t.Label1, Qt::LeftButton);
        EXPECT_FALSE(t.state().shown.revealAll) << "table " << i;
    }
}

TEST_F(NetworkGameTest, SeveralDealsAgreeOnEveryTable) {
    // The lobbies' own folder layer, which must outlive them.
    four.seatAll(nullptr);
    four.connectStatus();
    ASSERT_TRUE(four.play(3, 3600 * 1000)) << "the deals did not end";
    const History& h0 = four.history[0];
    for (int i = 1; i < 4; ++i) {
        const History& h = four.history[i];
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(h.decks[d], h0.decks[d]) << "table " << i << " deal " << d;
            EXPECT_EQ(h.moves[d], h0.moves[d]) << "table " << i << " deal " << d;
            EXPECT_EQ(h.points[d], h0.points[d]) << "table " << i << " deal " << d;
        }
        EXPECT_TRUE(h.lost.empty());
    }
    EXPECT_NE(h0.decks[0], h0.decks[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(four.bots[i]->refusals(), 0);
    // The last handshake ends with its file gone; only this game's files are in the folder.
    EXPECT_TRUE(scheduler.runUntil([&] { return !QFile::exists(path("Ann.beg")); }, 5000));
    GameFileNames files(QDir::toNativeSeparators(path("Ann")));
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(files.isOwnFile(f)) << f.toStdString();
}

TEST_F(NetworkGameTest, ASeatThatStopsIsNamedOnEveryOtherTableAndTheGameCanBeLeft) {
    four.seatAll(&fs);
    four.connectStatus();
    ASSERT_TRUE(four.playUntilHostSaw(6));
    // Cat's program stops in the middle of the deal.
    four.bots[2].reset();
    four.instances[2]->table.reset();
    four.play(99, 20000, {true, true, false, true});
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(four.history[i].lost.empty() ? 0 : four.history[i].lost.front(), 3);
        EXPECT_TRUE(four.table(i).lblMsg->text().startsWith(
            QStringLiteral("Player  3 (Cat) has stopped answering")));
        EXPECT_TRUE(four.table(i).mnuNewGame->isEnabled());
    }
    // New Game leaves the game: the table is idle and a new game can begin.
    Form1& ann = four.table(0);
    ann.mnuNewGame_Click();
    EXPECT_EQ(ann.gameLink(), nullptr);
    frmStartConfig* lobby = frmStartConfig::of(ann);
    ASSERT_TRUE(lobby);
    const int deals = ann.dealNumber();
    lobby->cmdPlay->click();
    EXPECT_EQ(ann.dealNumber(), deals + 1);
    EXPECT_EQ(ann.module().seatPlayers[2], SeatKind::Computer);
    EXPECT_EQ(ann.gameLink(), nullptr);
}

// A new game under the same name replaces this one: every table says so and can leave.
TEST_F(NetworkGameTest, ATableWhoseGameWasReplacedSaysSoAndCanBeLeft) {
    four.seatAll(&fs);
    ASSERT_TRUE(four.playUntilHostSaw(4));
    const GameFileNames files(QDir::toNativeSeparators(path("Ann")));
    ASSERT_TRUE(deleteGameFiles(fs, files).isEmpty());
    FolderGame newHost(fs, scheduler, files, 1);
    four.play(99, 5000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(four.table(i).lblMsg->text().contains(QStringLiteral("has replaced this one")))
            << four.table(i).lblMsg->text().toStdString();
        EXPECT_TRUE(four.table(i).mnuNewGame->isEnabled());
    }
    Form1& bob = four.table(1);
    bob.mnuNewGame_Click();
    EXPECT_EQ(bob.gameLink(), nullptr);
    EXPECT_TRUE(frmStartConfig::of(bob));
}

// Pass records planted ahead of play for the seats that will be on turn, as a program that
// knows only the move file's form would write them: every table refuses them, says so, and all
// play the same deals.
TEST_F(NetworkGameTest, RecordsPlantedAheadOfPlayAreRefusedAndTheTablesAgree) {
    four.seatAll(&fs);
    four.connectStatus();
    const GameFileNames files(QDir::toNativeSeparators(path("Ann")));
    // From the opener on, every move hands the turn on by one seat.
    const int opener = four.table(0).state().turnSeat;
    for (int k = 2; k <= 60; ++k) {
        const int seat = (opener + k - 2) % 4 + 1;
        writeFile(files.moveRecord(1, k),
                  QByteArray::fromStdString(gamefiles::writeMoveFile({Seat(seat), true, {}})));
    }
    ASSERT_TRUE(four.play(2, 900000));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(four.history[i].moves, four.history[0].moves) << i;
        EXPECT_EQ(four.history[i].points, four.history[0].points) << i;
    }
    int said = 0;
    for (const History& h : four.history) {
        said += std::count_if(h.status.begin(), h.status.end(), [](const QString& s) {
            return s.contains(QStringLiteral("does not follow the moves of this game"));
        });
    }
    EXPECT_GT(said, 0);
}

// A third party writes a key under Bob's seat, before Bob's table does or over it in a deal.
// The others may have read it, so Bob's moves are not safe: Bob's table says so, naming the
// file, stops, and signs nothing more; Bob can leave.
TEST_F(NetworkGameTest, ASeatWhoseKeyFileHoldsAnotherKeyStopsAndSaysSo) {
    const QString text = QStringLiteral("Ann._k2 holds a signing key that this table did not "
                                        "write; this game cannot go on safely");
    const SeatKey intruder;
    const QByteArray forged =
        QByteArray::fromStdString(gamefiles::writeSeatKey(intruder.publicKey()));
    for (const bool beforeJoin : {true, false}) {
        SCOPED_TRACE(beforeJoin ? "before the seat's own" : "in a deal");
        FourTables tables(scheduler, dir.path());
        tables.openLobby(0, &fs)->cmdPlay->click();
        scheduler.advance(1000);
        if (beforeJoin)
            writeFile(path("Ann._k2"), forged);
        frmStartConfig* bob = tables.openLobby(1, &fs);
        if (beforeJoin) {
            // The seat is Bob's once the host has given it: the key is checked then.
            const QString said = text + QStringLiteral(" - Close leaves this game");
            scheduler.runUntil([&] { return bob->model().message() == said; }, 3000);
            EXPECT_EQ(bob->model().message(), said);
        } else {
            scheduler.advance(1000);
        }
        for (int i = 2; i < 4; ++i) {
            tables.openLobby(i, &fs);
            scheduler.advance(1000);
        }
        ASSERT_TRUE(scheduler.runUntil([&] { return tables.allStarted(); }, 5000));
        tables.play(99, 3000);
        if (!beforeJoin) {
            writeFile(path("Ann._k2"), forged);
            tables.play(99, 3000);
        }
        EXPECT_EQ(tables.table(1).lblMsg->text(), text + QStringLiteral(" - F2 leaves this game"));
        EXPECT_TRUE(tables.table(1).mnuNewGame->isEnabled());
        EXPECT_EQ(readAll(path("Ann._k2")), forged);
        const qint64 bobsMoves = std::count_if(tables.history[0].moves.back().begin(),
                                               tables.history[0].moves.back().end(),
                                               [](const MoveSeen& m) { return m.seat == 2; });
        tables.play(99, 20000);
        EXPECT_EQ(std::count_if(tables.history[0].moves.back().begin(),
                                tables.history[0].moves.back().end(),
                                [](const MoveSeen& m) { return m.seat == 2; }),
                  bobsMoves)
            << "a move of Bob's was taken after its table stopped";
        for (auto& bot : tables.bots)
            bot.reset();
        flushDeletes();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(path(name.toLatin1().constData()));
    }
}

// The share goes away for 30 s in a deal (every call fails) and comes back with older copies of
// the heartbeats and a move file, as a server restarted from what it had some moves before:
// the move file holds a pass of a seat that has moved since. That seat takes its time over its
// next move. No move is taken twice or from the old copies: the tables play on and agree on
// every move and every score.
TEST_F(NetworkGameTest, AnOutageThatBringsBackOldFilesTakesNoMoveTwice) {
    FaultyFolder faulty;
    four.seatAll(&faulty);
    four.connectStatus();
    std::optional<gamefiles::MoveRecord> oldPass;
    ASSERT_TRUE(scheduler.runUntil(
        [&] {
            for (auto& bot : four.bots)
                bot->playIfMyTurn();
            const std::vector<MoveSeen>& moves = four.history[0].moves.back();
            if (moves.size() >= 4 && moves.back().pass)
                oldPass = gamefiles::MoveRecord{Seat(moves.back().seat), true, {}};
            return oldPass.has_value();
        },
        120000));
    QHash<QString, QByteArray> old;
    old.insert(path("Ann.pmv"), toBytes(gamefiles::writeMoveFile(*oldPass)));
    for (const char* name : {"Ann._h1", "Ann._h2", "Ann._h3", "Ann._h4"})
        old.insert(path(name), readAll(path(name)));
    four.play(99, 3000);
    faulty.unreadable = true;
    four.play(99, 30000);
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        writeFile(it.key(), it.value());
    faulty.unreadable = false;
    std::array<bool, 4> others{true, true, true, true};
    others[oldPass->seat - 1] = false;
    four.play(99, 5000, others);
    ASSERT_TRUE(four.play(2, 3600 * 1000)) << "the deals did not end";
    for (int i = 1; i < 4; ++i) {
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(four.history[i].moves[d], four.history[0].moves[d]) << i << " deal " << d;
            EXPECT_EQ(four.history[i].points[d], four.history[0].points[d]) << i << " deal " << d;
        }
    }
    for (const History& h : four.history) {
        for (const QString& s : h.status)
            EXPECT_FALSE(s.contains(QStringLiteral("no longer agree"))) << s.toStdString();
    }
}

// Dan's table can read neither Cat's key nor the seat our host gave Cat, so it takes Cat's moves
// from the move file, as a file-only peer's. A pass of Cat's there that Cat never made splits Dan's
// table from the others. The table that finds it stops the deal, and through its stop mark so does
// every other table: all say the same, and the deal is scored nowhere.
TEST_F(NetworkGameTest, ATableThatStopsADealStopsItEverywhereAndNothingIsScored) {
    FaultyFolder dansView;
    dansView.hidden.insert(QStringLiteral("Ann._k3"));
    dansView.hidden.insert(QStringLiteral("Ann._s3"));
    four.openLobby(0, &fs)->cmdPlay->click();
    for (int i = 1; i < 4; ++i) {
        four.openLobby(i, i == 3 ? static_cast<FolderFs*>(&dansView) : &fs);
        scheduler.advance(1000);
    }
    ASSERT_TRUE(scheduler.runUntil([&] { return four.allStarted(); }, 5000));
    const std::array<bool, 4> allButCat{true, true, false, true};
    ASSERT_TRUE(scheduler.runUntil(
        [&] {
            for (int i : {0, 1, 3})
                four.bots[i]->playIfMyTurn();
            // Cat may pass here, and will play cards.
            const Deal& d = four.table(2).state().deal;
            return four.history[2].moves.back().size() >= 2 && !d.over() && d.turn() == 3 &&
                   d.judge(Move::pass()).accepted && !chooseComputerMove(d).isPass();
        },
        120000));
    writeFile(path("Ann.pmv"), toBytes(gamefiles::writeMoveFile({3, true, {}})));
    four.play(99, 3000, allButCat);
    EXPECT_FALSE(four.play(1, 60000)) << "a deal was scored";
    const QString said = four.table(0).lblMsg->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("The tables of this game no longer agree")))
        << said.toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four.table(i).lblMsg->text(), said) << i;
        EXPECT_TRUE(four.history[i].points.empty()) << i;
        EXPECT_TRUE(four.table(i).mnuNewGame->isEnabled()) << i;
    }
}

// Cat's heartbeat cannot be read for a while and Cat does not move, then both come again: New
// Game is offered while Cat seems gone and taken back once Cat answers, on every other table.
TEST_F(NetworkGameTest, NewGameFollowsTheGameAgainWhenALostSeatReturns) {
    FaultyFolder faulty;
    four.seatAll(&faulty);
    four.play(99, 3000);
    faulty.hidden.insert(QStringLiteral("Ann._h3"));
    four.play(99, 20000, {true, true, false, true});
    for (int i : {0, 1, 3})
        EXPECT_TRUE(four.table(i).mnuNewGame->isEnabled()) << i;
    faulty.hidden.clear();
    four.play(99, 3000);
    for (int i : {0, 1, 3}) {
        EXPECT_FALSE(four.table(i).mnuNewGame->isEnabled()) << i;
        EXPECT_FALSE(four.table(i).lblMsg->text().contains(QStringLiteral("stopped answering")))
            << i;
    }
}

// The host cannot write its heartbeat while Cat's program stops: the host's status line shows
// the folder fault and blames nobody while its own writes fail (the others' may fail as well); it
// names Cat with the way out once Cat's heartbeat has stood still for as long after the fault.
TEST_F(NetworkGameTest, AFolderFaultStaysOnTheTableOverALostSeat) {
    FaultyFolder faulty;
    four.seatAll(&faulty);
    four.play(99, 3000);
    bool full = true;
    faulty.stepFault() = [&](RealFolder::WriteStep step, const QString& p) {
        return full && step == RealFolder::WriteStep::Write && p.endsWith(QStringLiteral("._h1"))
                   ? ENOSPC
                   : 0;
    };
    four.bots[2].reset();
    four.instances[2]->table.reset();
    four.play(99, 20000, {true, true, false, true});
    Form1& ann = four.table(0);
    EXPECT_FALSE(ann.mnuNewGame->isEnabled());
    EXPECT_TRUE(ann.lblMsg->text().contains(QStringLiteral("cannot be written")))
        << ann.lblMsg->text().toStdString();
    full = false;
    four.play(99, 2000, {true, true, false, true});
    EXPECT_FALSE(ann.lblMsg->text().contains(QStringLiteral("stopped answering")))
        << "just after the fault";
    four.play(99, 16000, {true, true, false, true});
    EXPECT_EQ(ann.lblMsg->text(),
              QStringLiteral("Player  3 (Cat) has stopped answering - F2 leaves this game"));
    EXPECT_TRUE(ann.mnuNewGame->isEnabled());
}

// Three join at the same instant, on a folder where every create wins and a rewritten join file
// reads old: the host alone gives the seats, so each gets one of its own.
TEST(NetworkJoin, JoinersAtTheSameMomentGetSeatsOfTheirOwnWhereNothingIsExclusive) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ManualScheduler scheduler;
    FaultyFolder fs;
    fs.createsAlwaysWin = true;
    FourTables four{scheduler, dir.path()};
    four.openLobby(0, &fs)->cmdPlay->click();
    fs.serve[QStringLiteral("Ann._p2")] = "1Ann\r\n";
    for (int i = 1; i < 4; ++i)
        four.openLobby(i, &fs);
    scheduler.advance(1500);
    fs.serve.clear();
    ASSERT_TRUE(scheduler.runUntil([&] { return four.allStarted(); }, 5000));
    std::vector<int> seats;
    for (int i = 0; i < 4; ++i) {
        const int seat = four.table(i).state().nYou;
        seats.push_back(seat);
        EXPECT_EQ(
            four.table(i).lblPName[0]->text(),
            QStringLiteral("Player %1 : %2").arg(seat).arg(QLatin1String(FourTables::Names[i])));
    }
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, (std::vector<int>{1, 2, 3, 4}));
    // No request is left once answered.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("Ann._j*")}).isEmpty());
}

} // namespace
} // namespace sabilot::test
