// SPDX-License-Identifier: MIT
// Real processes over one folder: our tables, each with a bot, and the minimal peer.
#include "network/gamefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Player {
    bool peer = false;
    QString name;
    bool fast = false;   // a peer that moves 100 ms after the move before
    int realBoxesMs = 0; // a table of ours with real message boxes, each dismissed this late
};

// Long enough for the slowest table of a loaded machine, and no longer.
int secondsFor(int deals) {
    return 60 + 60 * deals;
}

// The host's seed decides the decks, and so how long the deals take: the bots' first two deals
// from ShortDeals end after 9 and 24 moves, those from LongDeals after 43 and 37, many moves of
// fast peers in a row.
constexpr int ShortDeals = 103833;
constexpr int LongDeals = 11;

class MultiProcessTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::unique_ptr<QProcess> start(const Player& p, bool create, int deals, int seed) {
        auto proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--folder"), dir.path(),
                         QStringLiteral("--name"),   p.name,
                         QStringLiteral("--deals"),  QString::number(deals),
                         QStringLiteral("--out"),    out(p.name),
                         QStringLiteral("--seed"),   QString::number(seed)};
        if (create)
            args << QStringLiteral("--create");
        if (p.fast)
            args << QStringLiteral("--fast");
        if (!p.peer)
            args << QStringLiteral("--timeout") << QString::number(secondsFor(deals));
        if (p.realBoxesMs > 0)
            args << QStringLiteral("--real-boxes") << QString::number(p.realBoxesMs)
                 << QStringLiteral("--log") << log(p.name);
        proc->start(QString::fromUtf8(p.peer ? SABILOT_PEER : SABILOT_HARNESS), args);
        EXPECT_TRUE(proc->waitForStarted());
        return proc;
    }
    QString out(const QString& name) const {
        return QDir(dir.path()).filePath(name + QStringLiteral(".out"));
    }
    QString log(const QString& name) const {
        return QDir(dir.path()).filePath(name + QStringLiteral(".log"));
    }

    // Plays deals, the host first, and checks that every player ends with the same scores and
    // decks.
    void playTogether(const std::vector<Player>& players, int deals, int hostSeed = ShortDeals,
                      int hostLeadMs = 300) {
        std::vector<std::unique_ptr<QProcess>> procs;
        procs.push_back(start(players[0], true, deals, hostSeed));
        // The host's join file first, then the others in order.
        QThread::msleep(hostLeadMs);
        for (std::size_t i = 1; i < players.size(); ++i) {
            procs.push_back(start(players[i], false, deals, hostSeed + int(i)));
            QThread::msleep(1500);
        }
        for (auto& p : procs) {
            EXPECT_TRUE(p->waitForFinished((secondsFor(deals) + 40) * 1000));
            EXPECT_EQ(p->exitCode(), 0);
        }
        std::vector<QStringList> results;
        QStringList seats;
        for (std::size_t i = 0; i < players.size(); ++i) {
            QFile f(out(players[i].name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << players[i].name.toStdString();
            QStringList lines =
                QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_FALSE(lines.isEmpty());
            seats << lines.takeFirst();
            EXPECT_EQ(lines.size(), 1 + deals);
            results.push_back(lines);
        }
        seats.sort();
        EXPECT_EQ(seats, (QStringList{QStringLiteral("seat 1"), QStringLiteral("seat 2"),
                                      QStringLiteral("seat 3"), QStringLiteral("seat 4")}));
        EXPECT_EQ(seats.size(), 4);
        for (std::size_t i = 1; i < results.size(); ++i)
            EXPECT_EQ(results[i], results[0]) << players[i].name.toStdString();
    }

    QString path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QByteArray readAll(const char* name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes a file of a game, its last change dated ageSeconds back.
    void plant(const char* name, const QByteArray& bytes, int ageSeconds) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                  QFileDevice::FileModificationTime));
    }
    // Waits until a file holds bytes.
    bool waitFor(const char* name, const QByteArray& bytes, int ms) {
        for (int waited = 0; waited < ms; waited += 100) {
            if (readAll(name) == bytes)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QTemporaryDir dir;
};

TEST_F(MultiProcessTest, FourTablesPlayDealsAndAgree) {
    playTogether({{false, QStringLiteral("Ann")},
                  {false, QStringLiteral("Bob")},
                  {false, QStringLiteral("Cat")},
                  {false, QStringLiteral("Dan")}},
                 2);
}

TEST_F(MultiProcessTest, PeersThatWriteOnlyTheGameFilesPlayAnySeat) {
    // The peer hosts and takes another seat; our tables take the rest.
    playTogether({{true, QStringLiteral("Ann")},
                  {false, QStringLiteral("Bob")},
                  {true, QStringLiteral("Cat")},
                  {false, QStringLiteral("Dan")}},
                 2);
}

// Peers that move 100 ms after the move before write the move file faster than our tables
// show the moves: none may be lost, whether one table of ours sits between three such peers or
// two between two. Every round has such a run, and two long deals hold some twenty rounds.
TEST_F(MultiProcessTest, FastPeersAroundOurHostLoseNoMove) {
    playTogether({{false, QStringLiteral("Ann")},
                  {true, QStringLiteral("Bob"), true},
                  {true, QStringLiteral("Cat"), true},
                  {true, QStringLiteral("Dan"), true}},
                 2, LongDeals);
}

// Every deal's result waits for its key on a real box, however fast the peers go on: no move
// of the next deal comes before the box was dismissed.
TEST_F(MultiProcessTest, EveryResultBoxWaitsForItsKeyBesideFastPeers) {
    constexpr int BoxMs = 1500;
    playTogether({{false, QStringLiteral("Ann"), false, BoxMs},
                  {true, QStringLiteral("Bob"), true},
                  {true, QStringLiteral("Cat"), true},
                  {true, QStringLiteral("Dan"), true}},
                 3);
    QFile f(log(QStringLiteral("Ann")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int results = 0;
    qint64 shownAt = -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qint64 at = line.left(line.indexOf(' ')).toLongLong();
        if (line.contains(" box Winner Player")) {
            ++results;
            shownAt = at;
        } else if (line.contains(" move ") && shownAt >= 0) {
            EXPECT_GE(at - shownAt, BoxMs) << "result box " << results;
            shownAt = -1;
        }
        EXPECT_FALSE(line.contains("box-closed-by-itself")) << line.toStdString();
    }
    // The last deal's result comes as the table leaves.
    EXPECT_EQ(results, 2);
}

TEST_F(MultiProcessTest, TwoOfOursBetweenTwoFastPeersLoseNoMove) {
    playTogether({{true, QStringLiteral("Ann"), true},
                  {false, QStringLiteral("Bob")},
                  {false, QStringLiteral("Cat")},
                  {true, QStringLiteral("Dan"), true}},
                 2, LongDeals);
}

// Bob's machine sleeps as his game fills up; the others give up on it, and Ann creates a new
// game under her name. Bob's table wakes as the new game begins: it must not take part in it.
TEST_F(MultiProcessTest, AStaleInstanceOfAnOldGameDoesNotDisturbTheNewOne) {
    std::vector<std::unique_ptr<QProcess>> old;
    old.push_back(start({false, QStringLiteral("Ann")}, true, 2, 1));
    QThread::msleep(300);
    old.push_back(start({false, QStringLiteral("Bob")}, false, 2, 2));
    QThread::msleep(1500);
    old.push_back(start({true, QStringLiteral("Cat")}, false, 2, 3));
    QThread::msleep(1500);
    const auto bob = static_cast<pid_t>(old[1]->processId());
    ASSERT_EQ(::kill(bob, SIGSTOP), 0);
    old.push_back(start({true, QStringLiteral("Dan")}, false, 2, 4));
    QThread::msleep(2000);
    for (std::size_t i : {0u, 2u, 3u}) {
        old[i]->kill();
        old[i]->waitForFinished();
    }
    std::thread wake([bob] {
        QThread::msleep(5000);
        ::kill(bob, SIGCONT);
    });
    // Seat 2 of the new game is a table of ours, as Bob's was.
    playTogether({{false, QStringLiteral("Ann")},
                  {false, QStringLiteral("Eve")},
                  {true, QStringLiteral("Fay")},
                  {false, QStringLiteral("Gus")}},
                 2, ShortDeals, 4000);
    wake.join();
    old[1]->kill();
    old[1]->waitForFinished();
}

TEST_F(MultiProcessTest, JoinersAtTheSameInstantGetSeatsOneToFourOnceEach) {
    for (int trial = 0; trial < 10; ++trial) {
        QTemporaryDir folder;
        const qint64 at = QDateTime::currentMSecsSinceEpoch() + 400;
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < 5; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QString::fromUtf8(SABILOT_HARNESS),
                     {QStringLiteral("--folder"), folder.path(), QStringLiteral("--name"),
                      QStringLiteral("P%1").arg(i), QStringLiteral("--take-seat"),
                      QStringLiteral("--at"), QString::number(at)});
            procs.push_back(std::move(p));
        }
        QStringList seats;
        for (auto& p : procs) {
            ASSERT_TRUE(p->waitForFinished(20000));
            seats << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        }
        seats.sort();
        EXPECT_EQ(seats, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("full")}))
            << "trial " << trial;
    }
}

TEST_F(MultiProcessTest, AFifthIsToldTheGameIsFull) {
    std::vector<std::unique_ptr<QProcess>> procs;
    const char* names[] = {"Ann", "Bob", "Cat", "Dan"};
    for (int i = 0; i < 4; ++i) {
        // A peer at every seat: the game fills without our tables.
        procs.push_back(start({true, QString::fromLatin1(names[i])}, i == 0, 1, 20 + i));
        QThread::msleep(i == 0 ? 300 : 400);
    }
    QProcess fifth;
    fifth.start(QString::fromUtf8(SABILOT_HARNESS),
                {QStringLiteral("--folder"), dir.path(), QStringLiteral("--name"),
                 QStringLiteral("Eve"), QStringLiteral("--expect-full"),
                 QStringLiteral("--timeout"), QStringLiteral("30")});
    ASSERT_TRUE(fifth.waitForFinished(40000));
    EXPECT_EQ(fifth.exitCode(), 0);
    EXPECT_EQ(QString::fromLatin1(fifth.readAllStandardOutput()).trimmed(), QStringLiteral("full"));
    for (auto& p : procs) {
        p->kill();
        p->waitForFinished();
    }
}

// A half-filled game left yesterday, listed before the live one: its host's heartbeat has
// stood still since, so nobody joins it and the four sit down in the live game.
TEST_F(MultiProcessTest, ADeadGameIsNotJoined) {
    plant("Abe._p2", " 2Bob\r\n", 86400);
    const std::string beat = sabilot::gamefiles::writeHeartbeat(41);
    plant("Abe._h1", QByteArray::fromStdString(beat), 86400);
    plant("Abe._h2", QByteArray::fromStdString(beat), 86400);
    playTogether({{false, QStringLiteral("Ann")},
                  {false, QStringLiteral("Bob")},
                  {false, QStringLiteral("Cat")},
                  {false, QStringLiteral("Dan")}},
                 1);
    EXPECT_EQ(readAll("Abe._p2"), " 2Bob\r\n");
    EXPECT_FALSE(QFile::exists(path("Abe._s3")));
}

// A second Create under the name of a game being played is refused and deletes nothing,
// whether its host beats (ours) or writes only the game files (another program's).
TEST_F(MultiProcessTest, CreateUnderTheNameOfAPlayedGameIsRefused) {
    for (const bool peerHost : {true, false}) {
        SCOPED_TRACE(peerHost ? "host without heartbeats" : "host with heartbeats");
        QTemporaryDir folder;
        std::swap(dir, folder);
        std::vector<std::unique_ptr<QProcess>> procs;
        const char* names[] = {"Ann", "Bob", "Cat", "Dan"};
        for (int i = 0; i < 4; ++i) {
            procs.push_back(
                start({i > 0 || peerHost, QString::fromLatin1(names[i])}, i == 0, 50, 30 + i));
            QThread::msleep(i == 0 ? 300 : 400);
        }
        ASSERT_TRUE(waitFor("Ann._p2", " 4Dan\r\n", 20000));
        ASSERT_TRUE(waitFor("Ann.nam", "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n", 20000));
        QProcess second;
        second.start(QString::fromUtf8(SABILOT_HARNESS),
                     {QStringLiteral("--folder"), dir.path(), QStringLiteral("--name"),
                      QStringLiteral("Ann"), QStringLiteral("--create"),
                      QStringLiteral("--expect-refused"), QStringLiteral("--timeout"),
                      QStringLiteral("30")});
        ASSERT_TRUE(second.waitForFinished(40000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(QString::fromLatin1(second.readAllStandardOutput()).trimmed(),
                  QStringLiteral("refused"));
        EXPECT_EQ(readAll("Ann._p2"), " 4Dan\r\n");
        EXPECT_EQ(readAll("Ann.nam"), "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
        for (auto& p : procs) {
            p->kill();
            p->waitForFinished();
        }
        std::swap(dir, folder);
    }
}

} // namespace
