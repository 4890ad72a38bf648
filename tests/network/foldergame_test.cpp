// SPDX-License-Identifier: MIT
#include "faultyfolder.h"
#include "lobbyfixture.h"

#include "cards/deck.h"
#include "dealat.h"
#include "network/foldergame.h"
#include "network/gamefiles.h"

#include <QSignalSpy>

namespace sabilot::test {
namespace {

using namespace gamefiles;

QByteArray qbytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

Deck seededDeck(std::uint64_t seed) {
    SeededRandom r(seed);
    return shuffleDeck(r);
}

class FolderGameTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }
    GameFileNames files() const { return GameFileNames(QDir::toNativeSeparators(path("Ann"))); }
    std::unique_ptr<FolderGame> game(int seat) {
        return std::make_unique<FolderGame>(fs, scheduler, files(), seat);
    }
    // Runs exchangeDeck on g and gives what it delivered after ms; a wait still open then
    // delivers into delivered later.
    std::optional<Deck> exchange(FolderGame& g, qint64 ms = 500) {
        delivered.reset();
        g.exchangeDeck(emptyDeck(), [this](const Deck& d) { delivered = d; });
        scheduler.advance(ms);
        return delivered;
    }
    std::optional<Deck> delivered;

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FaultyFolder fs;
};

TEST_F(FolderGameTest, SeatsStayDistinctWhenTheJoinFileReadsOld) {
    ASSERT_EQ(takeSeat(fs, files(), QStringLiteral("Ann")).seat, 1);
    // Every joiner reads the creator's line, as on a share that shows a rewrite late.
    fs.serve[QStringLiteral("Ann._p2")] = "1Ann\r\n";
    std::vector<int> seats;
    for (const char* name : {"Bob", "Cat", "Dan"})
        seats.push_back(takeSeat(fs, files(), QString::fromLatin1(name)).seat);
    EXPECT_EQ(seats, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(takeSeat(fs, files(), QStringLiteral("Eve")).outcome, SeatResult::Outcome::Full);
    fs.serve.clear();
    EXPECT_EQ(readAll(path("Ann._p2")), " 4Dan\r\n");

    // The host's names file is complete although it never saw the join lines of 2 and 3.
    auto host = game(1);
    host->writeNamesFile();
    EXPECT_EQ(readAll(path("Ann.nam")), "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
}

TEST_F(FolderGameTest, AnotherProgramsJoinsReachTheNamesFileThroughTheHostsLooks) {
    ASSERT_EQ(takeSeat(fs, files(), QStringLiteral("Ann")).seat, 1);
    auto host = game(1);
    // Joins written by a program that makes no seat claims, faster than the lobby looks.
    for (const char* line : {" 2Bob\r\n", " 3Cat\r\n", " 4Dan\r\n"}) {
        writeFile(path("Ann._p2"), line);
        scheduler.advance(150);
    }
    EXPECT_EQ(host->namesFileLines(),
              (std::array<std::string, 4>{"1Ann", " 2Bob", " 3Cat", " 4Dan"}));
}

TEST_F(FolderGameTest, ASeatDealsOnlyFromACompleteDeckOfThisDeal) {
    auto seat2 = game(2);
    const Deck d1 = seededDeck(1);
    const Deck d2 = seededDeck(2);
    const QByteArray deck1 = qbytes(writeDeckFile(d1));
    const QByteArray deck2 = qbytes(writeDeckFile(d2));

    // Another program's host: no mark. Half a file and garbage are not decks.
    writeFile(path("Ann.dsc"), deck1.left(deck1.size() / 2));
    EXPECT_FALSE(exchange(*seat2));
    writeFile(path("Ann.dsc"), "garbage\r\n");
    scheduler.advance(500);
    writeFile(path("Ann.dsc"), deck1);
    scheduler.advance(100);
    EXPECT_EQ(seat2->dealNumber(), 1);
    // The next deal: the deck of the deal before is still there and is not taken.
    EXPECT_FALSE(exchange(*seat2));
    writeFile(path("Ann.dsc"), deck2);
    scheduler.advance(100);
    EXPECT_EQ(seat2->dealNumber(), 2);

    // Our host marks each deck with its deal: a new file with the mark of the deal before
    // waits for its own mark.
    writeFile(path("Ann._dk"), qbytes(writeDeckMark({2, checksum(writeDeckFile(d2))})));
    writeFile(path("Ann.dsc"), deck1);
    EXPECT_FALSE(exchange(*seat2));
    std::optional<Deck> got;
    seat2->leave();
    // A new instance on the seat finds no key but its own there.
    ASSERT_TRUE(QFile::remove(files().seatKey(2)));
    auto again = game(2);
    for (int deal = 1; deal <= 3; ++deal)
        again->exchangeDeck(emptyDeck(), [&](const Deck& d) { got = d; });
    EXPECT_FALSE(got);
    writeFile(path("Ann._dk"), qbytes(writeDeckMark({3, checksum(writeDeckFile(d1))})));
    scheduler.advance(100);
    EXPECT_EQ(got, d1);
}

TEST_F(FolderGameTest, HostPublishesDeckAndMark) {
    auto host = game(1);
    auto seat3 = game(3);
    const Deck d = seededDeck(5);
    std::optional<Deck> mine;
    host->exchangeDeck(d, [&](const Deck& x) { mine = x; });
    EXPECT_EQ(mine, d);
    EXPECT_EQ(readAll(path("Ann.dsc")), qbytes(writeDeckFile(d)));
    EXPECT_EQ(exchange(*seat3, 100), d);
}

// Where a file reached the folder, in the order of the writes: "Ann.beg= 2\r\n", "-Ann.beg".
QStringList written(const FaultyFolder& fs, const QString& what) {
    QStringList out;
    for (const QString& line : fs.log) {
        if (const qsizetype at = line.indexOf(what); at >= 0)
            out << line.left(line.startsWith(QLatin1Char('-')) ? 1 : 0) + line.mid(at);
    }
    return out;
}

// Among our tables each seat writes only its own mark, after the seat before it.
TEST_F(FolderGameTest, ReadyHandshakeGoesInSeatOrderThroughEachSeatsOwnMark) {
    std::array<std::unique_ptr<FolderGame>, 5> seats;
    for (int s = 1; s <= 4; ++s)
        seats[s] = game(s);
    for (int s = 1; s <= 4; ++s)
        exchange(*seats[s], 0);
    std::array<bool, 5> done{};
    // The seats close their result boxes in reverse order, a second apart.
    for (int s = 4; s >= 1; --s) {
        seats[s]->readyHandshake([&done, s] { done[s] = true; });
        scheduler.advance(1000);
        if (s > 1) {
            EXPECT_EQ(done, (std::array<bool, 5>{})) << "nobody starts before seat 1 is ready";
        }
    }
    scheduler.advance(1000);
    EXPECT_EQ(done, (std::array<bool, 5>{false, true, true, true, true}));
    EXPECT_EQ(written(fs, QStringLiteral("Ann._r")),
              (QStringList{QStringLiteral("Ann._r1= 1\r\n"), QStringLiteral("Ann._r2= 1\r\n"),
                           QStringLiteral("Ann._r3= 1\r\n"), QStringLiteral("Ann._r4= 1\r\n")}));
    EXPECT_TRUE(written(fs, QStringLiteral("Ann.beg")).isEmpty());
}

// Another program's seat reads and writes only the ready file: our seats write it as well,
// in seat order, and the host deletes it at the end.
TEST_F(FolderGameTest, ReadyHandshakeTakesAnotherProgramsSeatThroughTheReadyFile) {
    std::array<std::unique_ptr<FolderGame>, 5> seats;
    for (int s : {1, 2, 4})
        seats[s] = game(s);
    for (int s : {1, 2, 4})
        exchange(*seats[s], 0);
    std::array<bool, 5> done{};
    for (int s : {1, 2, 4})
        seats[s]->readyHandshake([&done, s] { done[s] = true; });
    scheduler.advance(500);
    ASSERT_EQ(readAll(path("Ann.beg")), " 2\r\n");
    EXPECT_EQ(done, (std::array<bool, 5>{}));
    // Seat 3 writes as another program does, in place.
    writeFile(path("Ann.beg"), " 3\r\n");
    scheduler.advance(500);
    EXPECT_EQ(done, (std::array<bool, 5>{false, true, true, false, true}));
    EXPECT_EQ(written(fs, QStringLiteral("Ann.beg")),
              (QStringList{QStringLiteral("Ann.beg=1\r\n"), QStringLiteral("Ann.beg= 2\r\n"),
                           QStringLiteral("Ann.beg= 4\r\n"), QStringLiteral("-Ann.beg")}));
    EXPECT_FALSE(QFile::exists(path("Ann.beg")));
}

TEST(GameFileNames, ConflictCopiesOfTheGamesFilesAreKnown) {
    const GameFileNames ann(QStringLiteral("/share/Ann"));
    const struct {
        const char* name;
        bool copy;    // a conflict copy of any file
        bool ownCopy; // of one of Ann's game files
    } cases[] = {
        {"Ann.sync-conflict-20261225-211502-ABCDEFG._p2", true, true},
        {"Ann.sync-conflict-20261225-211502-ABCDEFG.beg", true, true},
        {"Ann.sync-conflict-20261225-211502-ABCDEFG._m3_14", true, true},
        {"Ann (Bob's conflicted copy 2026-12-25)._h2", true, true},
        {"Ann (conflicted copy 2026-12-25 211502).nam", true, true},
        {"Ann_conflict-20261225-211502.pmv", true, true},
        {"Ann.sync-conflict-20261225-211502-ABCDEFG.docx", true, false},
        {"Anna.sync-conflict-20261225-211502-ABCDEFG._p2", true, false},
        {"Ann._p2", false, false},
        {"Ann.sync-conflict-2026._p2", false, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(GameFileNames::isConflictCopy(name), c.copy) << c.name;
        EXPECT_EQ(ann.isOwnConflictCopy(name), c.ownCopy) << c.name;
        EXPECT_FALSE(c.copy && ann.isOwnFile(name)) << c.name;
    }
}

// A sync program's copies of the game's files are never read and the host removes them; other
// files stay.
TEST_F(FolderGameTest, TheHostRemovesConflictCopiesOfItsGame) {
    const QStringList copies = {QStringLiteral("Ann.sync-conflict-20261225-211502-ABCDEFG.beg"),
                                QStringLiteral("Ann (Bob's conflicted copy 2026-12-25)._h2")};
    const QStringList others = {QStringLiteral("Anna.sync-conflict-20261225-211502-ABCDEFG._p2"),
                                QStringLiteral("Ann.sync-conflict-20261225-211502-ABCDEFG.docx")};
    for (const QString& f : copies + others)
        writeFile(QDir(dir.path()).filePath(f), " 4\r\n");
    auto host = game(1);
    scheduler.advance(6000);
    for (const QString& f : copies)
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(f))) << f.toStdString();
    for (const QString& f : others)
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(f))) << f.toStdString();
}

TEST_F(FolderGameTest, FailedCommitsAreRetriedAndReported) {
    auto seat2 = game(2);
    QSignalSpy status(seat2.get(), &GameLink::status);
    const Deck deck = seededDeck(9);
    fs.failWrites[QStringLiteral(".pmv")] = 4;
    fs.failWrites[QStringLiteral("._m0_1")] = 4;
    const CardList play{deck[13]};
    seat2->writeMove(2, Move::play(play));
    EXPECT_TRUE(seat2->writesPending());
    EXPECT_FALSE(QFile::exists(path("Ann.pmv")));
    scheduler.advance(2000);
    EXPECT_FALSE(seat2->writesPending());
    EXPECT_EQ(readAll(path("Ann.pmv")), qbytes(writeMoveFile({2, false, play})));
    ASSERT_GE(status.count(), 2);
    EXPECT_TRUE(status.at(0).at(0).toString().contains(QStringLiteral("cannot be written")));
    EXPECT_TRUE(status.last().at(0).toString().isEmpty());
}

// Seat 1 awaits seat 2, which is to move on a table holding a single 4 of clubs.
class MoveTest : public FolderGameTest {
protected:
    void SetUp() override {
        FolderGameTest::SetUp();
        reader = game(1);
        writer = game(2);
        deck = seededDeck(3);
        g = dealAt(deck, 2, CardList{0});
        // Both are one move into the deal.
        for (FolderGame* f : {reader.get(), writer.get()}) {
            f->exchangeDeck(deck, [](const Deck&) {});
            f->writeMove(1, Move::pass());
        }
    }
    // Seat 2 is another program: it writes only the game's files, no key and no record.
    void peerSignsNothing() {
        writer.reset();
        ASSERT_TRUE(QFile::remove(files().seatKey(2)));
    }
    CardIndex highest() const { return g.hand(2)[12]; }
    // The deal after seat 2 has played its highest card.
    Deal afterHighest() const {
        Deal next = g;
        next.apply(Move::play({highest()}));
        return next;
    }

    std::unique_ptr<FolderGame> reader;
    std::unique_ptr<FolderGame> writer;
    Deck deck{};
    Deal g;
};

TEST_F(MoveTest, OnlyACompleteValidMoveOfTheAwaitedSeatIsTaken) {
    peerSignsNothing();
    QSignalSpy status(reader.get(), &GameLink::status);
    const QByteArray stale = qbytes(writeMoveFile({2, false, {highest()}})).replace("~", "");
    writeFile(path("Ann.pmv"), stale);
    EXPECT_FALSE(reader->readMove(g)) << "no \"~\" yet";
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({3, true, {}})));
    EXPECT_FALSE(reader->readMove(g)) << "another seat";
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, false, {g.hand(3)[0]}})));
    EXPECT_FALSE(reader->readMove(g)) << "a card seat 2 does not hold";
    ASSERT_EQ(status.count(), 1) << "a new invalid move is reported";
    EXPECT_TRUE(status.at(0).at(0).toString().contains(
        QStringLiteral("Ann.pmv holds a move for Player  2 that is not valid")));

    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, false, {highest()}})));
    const std::optional<Move> got = reader->readMove(g);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isPass());
    EXPECT_EQ(got->cards, CardList{highest()});
    EXPECT_TRUE(status.last().at(0).toString().isEmpty());
}

TEST_F(MoveTest, ALateRewriteNeverHidesTheNewerMove) {
    writer->writeMove(2, Move::pass());
    // Another program rewrites the move file late with the move before.
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({1, true, {}})));
    const std::optional<Move> got = reader->readMove(g);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isPass());
}

// Seat 2's record lands, its move file does not (the share refuses a rename over a file that
// another machine is reading, and the write is retried). The round goes on; then the retried
// write puts seat 2's old pass into the move file. That is no new move: seat 2 has not moved
// again.
TEST_F(MoveTest, AMoveFileWrittenLateAfterNewerMovesIsNoNewMove) {
    writer->writeMove(2, Move::pass());
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({1, true, {}})));
    ASSERT_TRUE(reader->readMove(g));
    reader->writeMove(2, Move::pass());
    // Seats 3 and 4 pass in the move file, seat 1 (this table) passes too.
    Deal turn = g;
    turn.apply(Move::pass());
    for (int seat : {3, 4, 1}) {
        if (seat != 1) {
            writeFile(path("Ann.pmv"), qbytes(writeMoveFile({static_cast<Seat>(seat), true, {}})));
            ASSERT_TRUE(reader->readMove(turn)) << seat;
        }
        reader->writeMove(static_cast<Seat>(seat), Move::pass());
        turn.apply(Move::pass());
        scheduler.advance(100);
    }
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, true, {}})));
    scheduler.advance(1000);
    EXPECT_FALSE(reader->readMove(turn)) << "seat 2's old pass was taken as its next move";
}

// A record is made in place, so it may be read before its writer is done: cut inside a line, it
// is neither taken nor refused until it has read so for a while; the whole record then counts.
TEST_F(MoveTest, ARecordReadPartWrittenIsWaitedForAndOnlyThenRefused) {
    QSignalSpy status(reader.get(), &GameLink::status);
    std::vector<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got.push_back(m); });
    writeFile(files().moveRecord(1, 2), "");
    scheduler.advance(1000);
    writeFile(files().moveRecord(1, 2), "1\r\n2\r");
    scheduler.advance(1000);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(status.count(), 0) << "refused while it may still be written";
    scheduler.advance(1000);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.last().at(0).toString().contains(QStringLiteral("does not follow")));
    writer->writeMove(2, Move::play({highest()}));
    scheduler.advance(100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cards, CardList{highest()});
}

// A record of seat 2's move that seat 2 did not sign (a third party's, written the moment the
// move before appeared) is refused and named; seat 2's own record then counts. A link planted on
// the name of seat 2's next record does not stop the game: the record is written beside it.
TEST_F(MoveTest, OnlyARecordSignedByItsSeatIsTaken) {
    QSignalSpy status(reader.get(), &GameLink::status);
    const RecordMark mark{*reader->gameId(), 1, chainAfter(ChainStart, {1, true, {}})};
    writeFile(files().moveRecord(1, 2), qbytes(writeMoveRecord({2, true, {}}, mark)));
    std::vector<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got.push_back(m); });
    scheduler.advance(200);
    EXPECT_TRUE(got.empty()) << "the forged pass was taken";
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.last().at(0).toString(),
              QStringLiteral("Ann._m1_2 is not signed by Player  2; it is left aside"));

    writer->writeMove(2, Move::play({highest()}));
    scheduler.advance(100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cards, CardList{highest()});
    reader->writeMove(2, Move::play({highest()}));

    const Deal next = afterHighest();
    auto seat3 = game(3);
    seat3->exchangeDeck(deck, [](const Deck&) {});
    seat3->writeMove(1, Move::pass());
    seat3->writeMove(2, Move::play({highest()}));
    ASSERT_TRUE(QFile::link(path("Ann.nam"), files().moveRecord(1, 3)));
    seat3->writeMove(3, Move::pass());
    reader->awaitMove(next, [&](const Move& m) { got.push_back(m); });
    scheduler.advance(100);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].isPass());
    EXPECT_TRUE(QFileInfo(files().moveRecord(1, 3)).isSymLink());
}

// A synced folder hands files out in any order: seat 2's move file comes before its key and its
// record. Our host gave seat 2 on a request, so seat 2 is ours: the move file does not speak for
// it (a table that took it from there would write seat 2's record too, a second writer whose copy
// the sync program sets against seat 2's own), nor does its record until the key can check it.
TEST_F(MoveTest, ASeatOurHostGaveMovesOnlyThroughItsSignedRecordThoughItsKeyComesLate) {
    writeFile(files().seatClaim(2), qbytes(writeSeatFile(2, "Bob", "d528e421e5c5e533")));
    fs.hidden << QStringLiteral("Ann._k2") << QStringLiteral("Ann._m1_2");
    auto seat3 = game(3);
    seat3->exchangeDeck(deck, [](const Deck&) {});
    seat3->writeMove(1, Move::pass());
    writer->writeMove(2, Move::play({highest()}));
    std::vector<Move> got;
    seat3->awaitMove(g, [&](const Move& m) { got.push_back(m); });
    scheduler.advance(3000);
    EXPECT_TRUE(got.empty()) << "taken from the move file";
    fs.hidden.remove(QStringLiteral("Ann._m1_2"));
    scheduler.advance(500);
    EXPECT_TRUE(got.empty()) << "taken from a record no key has checked";
    fs.hidden.clear();
    scheduler.advance(100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cards, CardList{highest()});
}

TEST_F(MoveTest, AMoveMissedInTheMoveFileIsTakenFromAnotherInstancesRecord) {
    // Seat 2 is another program that writes only the move file. Seat 3, ours, read its move;
    // seat 1 looked too late: the next move already lies in the move file.
    peerSignsNothing();
    std::unique_ptr<FolderGame> witness = game(3);
    witness->exchangeDeck(deck, [](const Deck&) {});
    witness->writeMove(1, Move::pass());
    witness->writeMove(2, Move::play({highest()}));
    scheduler.advance(100);
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({3, true, {}})));
    const std::optional<Move> got = reader->readMove(g);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isPass());
    EXPECT_EQ(got->cards, CardList{highest()});
}

TEST_F(MoveTest, AFolderThatCannotBeReadIsReportedAndRetried) {
    QSignalSpy status(reader.get(), &GameLink::status);
    fs.unreadable = true;
    EXPECT_FALSE(reader->readMove(g));
    EXPECT_FALSE(reader->readMove(g));
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toString().contains(QStringLiteral("cannot be read")));
    fs.unreadable = false;
    writer->writeMove(2, Move::pass());
    EXPECT_TRUE(reader->readMove(g));
    EXPECT_TRUE(status.last().at(0).toString().isEmpty());
}

// Seats 2 and 3 are peers that write only the move file, each 100 ms after the move before,
// while this table still shows the move before: both versions are read and taken in turn.
TEST_F(MoveTest, AFastPeersMovesAreReadWhileTheTableIsBusyAndTakenInTurn) {
    peerSignsNothing();
    scheduler.advance(100);
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, false, {highest()}})));
    scheduler.advance(100);
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({3, true, {}})));
    scheduler.advance(500);

    std::vector<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got.push_back(m); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cards, CardList{highest()});
    reader->writeMove(2, Move::play({highest()}));
    const Deal next = afterHighest();
    reader->awaitMove(next, [&](const Move& m) { got.push_back(m); });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].isPass());
}

// Seat 3's version replaced seat 2's before any look, and no instance of ours kept seat 2's
// move: the table says so and the deal stops there, here and through the stop mark elsewhere.
TEST_F(MoveTest, AMoveOverwrittenUnreadStopsTheDeal) {
    peerSignsNothing();
    QSignalSpy status(reader.get(), &GameLink::status);
    QSignalSpy stopped(reader.get(), &GameLink::dealStopped);
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, false, {highest()}})));
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({3, true, {}})));
    std::vector<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got.push_back(m); });
    scheduler.advance(1500);
    EXPECT_EQ(status.count(), 0) << "a record may still come";
    scheduler.advance(1000);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toString().startsWith(
        QStringLiteral("The move of Player  2 was overwritten")));
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0), status.at(0).at(0));
    EXPECT_TRUE(QFile::exists(files().dealStop(1)));

    const RecordMark mark{*reader->gameId(), 1, chainAfter(ChainStart, {1, true, {}})};
    writeFile(files().moveRecord(1, 2), qbytes(writeMoveRecord({2, false, {highest()}}, mark)));
    scheduler.advance(500);
    EXPECT_TRUE(got.empty()) << "the deal went on";
}

// The game was created anew under the same name while seats of the old one still run (their
// machines slept): they apply nothing of the new game, write nothing into it, say so and stop.
TEST_F(MoveTest, SeatsOfAReplacedGameTouchNothingOfTheNewOne) {
    ASSERT_TRUE(reader->gameId());
    EXPECT_EQ(writer->gameId(), reader->gameId());
    QSignalSpy stalled(reader.get(), &GameLink::stalled);
    ASSERT_TRUE(deleteGameFiles(fs, files()).isEmpty());
    auto newHost = game(1);
    EXPECT_NE(newHost->gameId(), reader->gameId());
    // The new game's seat 2 made a move the old table would take as valid.
    const QByteArray newMove = qbytes(writeMoveFile({2, false, {highest()}}));
    writeFile(path("Ann.pmv"), newMove);
    std::optional<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got = m; });
    writer->writeMove(2, Move::pass());
    scheduler.advance(3000);
    EXPECT_FALSE(got);
    EXPECT_TRUE(reader->replaced());
    EXPECT_TRUE(writer->replaced());
    ASSERT_EQ(stalled.count(), 1);
    EXPECT_TRUE(stalled.at(0).at(0).toString().contains(QStringLiteral("has replaced this one")));
    EXPECT_EQ(readAll(path("Ann.pmv")), newMove);
    EXPECT_FALSE(QFile::exists(files().deck())) << "the old host republishes nothing";
    EXPECT_FALSE(QFile::exists(files().moveRecord(1, 2)));
    EXPECT_FALSE(QFile::exists(files().heartbeat(2)));
}

// Between the deletion of a game's files and a new identity nothing is taken or written; the
// same identity back, the game goes on.
TEST_F(MoveTest, NothingIsTakenOrWrittenWhileTheIdentityIsGone) {
    peerSignsNothing();
    const QByteArray id = readAll(files().gameId());
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(QFile::remove(files().gameId()));
    ASSERT_TRUE(QFile::remove(files().deck()));
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, false, {highest()}})));
    std::optional<Move> got;
    reader->awaitMove(g, [&](const Move& m) { got = m; });
    scheduler.advance(3000);
    EXPECT_FALSE(got);
    EXPECT_FALSE(QFile::exists(files().deck()));
    writeFile(files().gameId(), id);
    scheduler.advance(1100);
    EXPECT_TRUE(got);
    EXPECT_TRUE(QFile::exists(files().deck())) << "the host's deck is back";
    EXPECT_FALSE(reader->replaced());
}

// A record of the awaited move counts only when it follows this table's own moves of this deal
// of this game; one of another history is said, one of this game that differs stops the deal.
TEST_F(MoveTest, ARecordThatDoesNotFollowThisHistoryIsNeverTaken) {
    peerSignsNothing();
    const quint32 id = *reader->gameId();
    const MoveRecord move{2, false, {highest()}};
    const quint32 chain = chainAfter(ChainStart, {1, true, {}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
        bool stalls;
    };
    const Case cases[] = {
        {"the move file's form", writeMoveFile(move), "does not follow the moves", false},
        {"another game", writeMoveRecord(move, {id + 1, 1, chain}), "does not follow", false},
        {"another deal", writeMoveRecord(move, {id, 2, chain}), "does not follow", false},
        {"other moves before it", writeMoveRecord(move, {id, 1, chain + 1}), "no longer agree",
         true},
    };
    for (const Case& c : cases) {
        auto seat3 = game(3);
        seat3->exchangeDeck(deck, [](const Deck&) {});
        seat3->writeMove(1, Move::pass());
        QSignalSpy status(seat3.get(), &GameLink::status);
        QSignalSpy stopped(seat3.get(), &GameLink::dealStopped);
        writeFile(files().moveRecord(1, 2), qbytes(c.bytes));
        std::optional<Move> got;
        seat3->awaitMove(g, [&](const Move& m) { got = m; });
        scheduler.advance(200);
        EXPECT_FALSE(got) << c.what;
        const QSignalSpy& spy = c.stalls ? stopped : status;
        ASSERT_EQ(spy.count(), 1) << c.what;
        EXPECT_TRUE(spy.at(0).at(0).toString().contains(QString::fromLatin1(c.said))) << c.what;
    }
}

// Seat 2 is another program that writes no heartbeat and stops moving: after a minute the table
// offers a way out, and takes it back once the move comes after all.
// Three tables of ours and seat 4, another program. The deal is over only where every table
// that signs has ended it after the same moves. A table that ended it after other moves, or
// that plays on past another's end, stops the deal; the table that saw nothing wrong stops
// through the others' stop marks, with the same words. A seat that signs nothing has no say.
TEST_F(FolderGameTest, ADealIsOverOnlyWhereEveryTableEndedItAfterTheSameMoves) {
    const Deck deck = seededDeck(3);
    const struct Case {
        const char* game;
        std::array<int, 3> moves; // made at seats 1, 2, 3
        std::array<bool, 3> ended;
        bool seat3Signs;
        bool agreed;
    } cases[] = {
        {"Same", {2, 2, 2}, {true, true, true}, true, true},
        {"Longer", {3, 2, 2}, {true, true, true}, true, false},
        {"PlaysOn", {2, 3, 2}, {true, false, false}, true, false},
        {"Unsigned", {2, 2, 2}, {true, true, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const GameFileNames names(QDir::toNativeSeparators(path(c.game)));
        std::array<std::unique_ptr<FolderGame>, 3> tables;
        for (int i = 0; i < 3; ++i)
            tables[i] = std::make_unique<FolderGame>(fs, scheduler, names, i + 1);
        if (!c.seat3Signs) {
            tables[2].reset();
            ASSERT_TRUE(QFile::remove(names.seatKey(3)));
        }
        std::array<int, 3> done{};
        std::vector<std::unique_ptr<QSignalSpy>> stops;
        for (int i = 0; i < 3; ++i) {
            if (!tables[i])
                continue;
            stops.push_back(std::make_unique<QSignalSpy>(tables[i].get(), &GameLink::dealStopped));
            tables[i]->exchangeDeck(deck, [](const Deck&) {});
            scheduler.advance(100);
            for (int m = 0; m < c.moves[i]; ++m)
                tables[i]->writeMove(static_cast<Seat>(m % 4 + 1), Move::pass());
            if (c.ended[i])
                tables[i]->agreeDealEnd([&done, i] { ++done[i]; });
        }
        scheduler.advance(3000);
        const QString split = DealExchange::splitText(names.moveRecord(1, 2));
        for (int i = 0; i < 3; ++i) {
            if (!tables[i])
                continue;
            EXPECT_EQ(done[i], c.agreed && c.ended[i] ? 1 : 0) << "seat " << i + 1;
            EXPECT_EQ(tables[i]->isDealStopped(), !c.agreed) << "seat " << i + 1;
            const QSignalSpy& stopped = *stops[static_cast<std::size_t>(i)];
            ASSERT_EQ(stopped.count(), c.agreed ? 0 : 1) << "seat " << i + 1;
            if (!c.agreed) {
                EXPECT_EQ(stopped.at(0).at(0).toString(), split) << "seat " << i + 1;
            }
        }
    }
}

TEST_F(FolderGameTest, AGameWithoutProgressForAMinuteOffersAWayOutUntilItGoesOn) {
    auto host = game(1);
    QSignalSpy stalled(host.get(), &GameLink::stalled);
    QSignalSpy resumed(host.get(), &GameLink::resumed);
    QSignalSpy lost(host.get(), &GameLink::seatLost);
    const Deck deck = seededDeck(3);
    host->exchangeDeck(deck, [](const Deck&) {});
    host->writeMove(1, Move::play({0}));
    const Deal g = dealAt(deck, 2, CardList{0});
    std::optional<Move> got;
    host->awaitMove(g, [&](const Move& m) { got = m; });
    scheduler.advance(59000);
    EXPECT_EQ(stalled.count(), 0);
    scheduler.advance(2000);
    ASSERT_EQ(stalled.count(), 1);
    EXPECT_EQ(stalled.at(0).at(0).toString(),
              QStringLiteral("Nothing has come from Player  2 for a minute"));
    EXPECT_EQ(lost.count(), 0) << "no heartbeat to judge it by";
    writeFile(path("Ann.pmv"), qbytes(writeMoveFile({2, true, {}})));
    scheduler.advance(100);
    ASSERT_TRUE(got);
    host->writeMove(2, Move::pass());
    EXPECT_EQ(resumed.count(), 1);
    scheduler.advance(61000);
    EXPECT_EQ(stalled.count(), 2) << "a new minute without progress";
}

// A seat that stops answering and then comes back: the way out goes again with it.
TEST_F(FolderGameTest, ALostSeatThatReturnsTakesTheWayOutBack) {
    auto host = game(1);
    QSignalSpy lost(host.get(), &GameLink::seatLost);
    QSignalSpy resumed(host.get(), &GameLink::resumed);
    writeFile(files().heartbeat(3), qbytes(writeHeartbeat(1)));
    scheduler.advance(17000);
    ASSERT_GE(lost.count(), 1);
    EXPECT_EQ(resumed.count(), 0);
    writeFile(files().heartbeat(3), qbytes(writeHeartbeat(2)));
    scheduler.advance(1100);
    EXPECT_EQ(resumed.count(), 1);
}

TEST_F(FolderGameTest, AStoppedSeatIsReportedByName) {
    auto seat1 = game(1);
    auto seat2 = game(2);
    QSignalSpy lost(seat1.get(), &GameLink::seatLost);
    // Seat 3 is another program: it never writes a heartbeat and is never judged by one.
    scheduler.advance(30000);
    EXPECT_EQ(lost.count(), 0);
    seat2.reset();
    scheduler.advance(14000);
    EXPECT_EQ(lost.count(), 0);
    scheduler.advance(2000);
    ASSERT_GE(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(
        lost.at(0).at(1).toString().startsWith(QStringLiteral("Player  2 has stopped answering")));
    for (const QList<QVariant>& call : lost)
        EXPECT_EQ(call.at(0).toInt(), 2);
}

// On a share where every call is a round trip a heartbeat round reads one other seat at a time:
// a seat that stops is still named a few beats after the limit, and the seats that answer never.
TEST_F(FolderGameTest, OnAShareOfFewCallsAStoppedSeatIsStillReported) {
    FolderTiming few;
    few.fewCalls = true;
    std::array<std::unique_ptr<FolderGame>, 3> seats;
    for (int i = 0; i < 3; ++i)
        seats[i] = std::make_unique<FolderGame>(fs, scheduler, files(), i + 1, few);
    QSignalSpy lost(seats[0].get(), &GameLink::seatLost);
    scheduler.advance(30000);
    EXPECT_EQ(lost.count(), 0);
    seats[1].reset();
    scheduler.advance(14000);
    EXPECT_EQ(lost.count(), 0);
    scheduler.advance(5000);
    ASSERT_GE(lost.count(), 1);
    for (const QList<QVariant>& call : lost)
        EXPECT_EQ(call.at(0).toInt(), 2);
}

} // namespace
} // namespace sabilot::test
