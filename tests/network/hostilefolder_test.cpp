// SPDX-License-Identifier: MIT
#include "faultyfolder.h"
#include "lobbyfixture.h"

#include "cards/deck.h"
#include "cards/random.h"
#include "dealat.h"
#include "network/foldergame.h"
#include "network/gamefiles.h"

#include <QProcess>
#include <QSignalSpy>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sabilot::test {
namespace {

using namespace gamefiles;
using Step = RealFolder::WriteStep;

QByteArray qbytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t kindOf(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The names in a folder other than the ones a test put there: temporary files left over.
QStringList leftovers(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".~*")}, QDir::AllEntries | QDir::Hidden);
}

class HostileFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(share.isValid());
        ASSERT_TRUE(outside.isValid());
        target = QDir(outside.path()).filePath(QStringLiteral("letter.txt"));
        writeFile(target, "keep me");
    }
    QString path(const QString& name) const { return QDir(share.path()).filePath(name); }
    GameFileNames files() const {
        return GameFileNames(QDir::toNativeSeparators(path(QStringLiteral("Ann"))));
    }
    std::unique_ptr<FolderGame> game(int seat) {
        return std::make_unique<FolderGame>(fs, scheduler, files(), seat);
    }
    // Puts something that is not a regular file under the name.
    enum class Plant { LinkOut, DanglingLink, Directory, Fifo, Socket };
    void plant(Plant kind, const QString& p) {
        const QByteArray n = native(p);
        switch (kind) {
        case Plant::LinkOut:
            ASSERT_TRUE(QFile::link(target, p));
            break;
        case Plant::DanglingLink:
            ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("new.txt")), p));
            break;
        case Plant::Directory:
            ASSERT_TRUE(QDir().mkdir(p));
            break;
        case Plant::Fifo:
            ASSERT_EQ(::mkfifo(n.constData(), 0666), 0);
            break;
        case Plant::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(s, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            ASSERT_LT(n.size(), qsizetype(sizeof a.sun_path));
            std::memcpy(a.sun_path, n.constData(), std::size_t(n.size()));
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
            ::close(s);
            break;
        }
        }
    }
    // Seat 2 on turn over a single on the table, both seats one move into the deal.
    static Deal oneMoveIn(FolderGame& seat1, FolderGame& seat2) {
        seat1.writeMove(1, Move::pass());
        seat2.writeMove(1, Move::pass());
        return dealAt(emptyDeck(), 2, CardList{0});
    }
    // Nothing outside the share changed, and nothing was made there.
    void expectOutsideUntouched() {
        EXPECT_EQ(readAll(target), "keep me");
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("letter.txt")});
    }

    QTemporaryDir share;
    QTemporaryDir outside;
    QString target;
    ManualScheduler scheduler;
    FaultyFolder fs;
};

// Every way a name can be something other than a regular file: never read (a FIFO would block
// the read for good), never written through, never deleted, never taken by an exclusive create.
TEST_F(HostileFolderTest, ANameThatIsNoRegularFileIsLeftAlone) {
    const std::pair<Plant, mode_t> kinds[] = {{Plant::LinkOut, S_IFLNK},
                                              {Plant::DanglingLink, S_IFLNK},
                                              {Plant::Directory, S_IFDIR},
                                              {Plant::Fifo, S_IFIFO},
                                              {Plant::Socket, S_IFSOCK}};
    RealFolder real;
    int i = 0;
    for (const auto& [kind, mode] : kinds) {
        SCOPED_TRACE(i);
        const QString p = path(QStringLiteral("Zed%1._p2").arg(i++));
        plant(kind, p);
        EXPECT_EQ(real.read(p, MaxFileBytes).status, FileRead::Status::Foreign);
        EXPECT_FALSE(real.write(p, "1Zed\r\n"));
        EXPECT_FALSE(real.writeNew(p, "1Zed\r\n"));
        EXPECT_FALSE(real.rewrite(p, "1Zed\r\n"));
        EXPECT_FALSE(real.createNew(p, "1Zed\r\n"));
        EXPECT_FALSE(real.remove(p));
        EXPECT_EQ(kindOf(p), mode);
        expectOutsideUntouched();
    }
    EXPECT_TRUE(leftovers(share.path()).isEmpty());
    // Taking a seat does not block on a FIFO planted as the lock file either.
    plant(Plant::Fifo, files().lock());
    EXPECT_NE(takeSeat(real, files(), QStringLiteral("Bob")).outcome, SeatResult::Outcome::Seated);
    EXPECT_EQ(kindOf(files().lock()), S_IFIFO);
}

// A link planted between the look at the name and the rename is replaced, not written through.
TEST_F(HostileFolderTest, TheRenameReplacesALinkPlantedDuringTheWrite) {
    RealFolder real;
    const QString p = path(QStringLiteral("Ann.pmv"));
    real.fault = [&](Step step, const QString&) {
        if (step == Step::Rename)
            QFile::link(target, p);
        return 0;
    };
    ASSERT_TRUE(real.write(p, "2\r\n100\r\n~\r\n"));
    EXPECT_FALSE(isLink(p));
    EXPECT_EQ(readAll(p), "2\r\n100\r\n~\r\n");
    expectOutsideUntouched();
}

// A full disk may fail any step; none is believed, the old content stays, no temporary stays.
TEST_F(HostileFolderTest, AWriteFailingAtAnyStepIsNotBelieved) {
    RealFolder real;
    const QString p = path(QStringLiteral("Ann.pmv"));
    writeFile(p, "old");
    for (Step failing : {Step::Create, Step::Write, Step::Sync, Step::Close, Step::Rename}) {
        SCOPED_TRACE(int(failing));
        real.fault = [failing](Step step, const QString&) { return step == failing ? ENOSPC : 0; };
        EXPECT_FALSE(real.write(p, "new"));
        EXPECT_EQ(readAll(p), "old");
        EXPECT_TRUE(leftovers(share.path()).isEmpty())
            << leftovers(share.path()).join(QLatin1Char(' ')).toStdString();
    }
    real.fault = nullptr;
    EXPECT_TRUE(real.write(p, "new"));
    EXPECT_EQ(readAll(p), "new");
}

// A record made in place that fails at any step leaves no file under its name; made whole, it
// is there, and a file already under the name is replaced. A heartbeat rewritten in place with
// a shorter content holds just that.
TEST_F(HostileFolderTest, AFileMadeOrRewrittenInPlaceIsWholeOrNotThere) {
    RealFolder real;
    const QString p = path(QStringLiteral("Ann._m1_2"));
    for (Step failing : {Step::Create, Step::Write, Step::Sync, Step::Close}) {
        SCOPED_TRACE(int(failing));
        real.fault = [failing](Step step, const QString&) { return step == failing ? ENOSPC : 0; };
        EXPECT_FALSE(real.writeNew(p, "record"));
        EXPECT_FALSE(QFileInfo::exists(p));
    }
    real.fault = nullptr;
    EXPECT_TRUE(real.writeNew(p, "record"));
    EXPECT_EQ(readAll(p), "record");
    EXPECT_TRUE(real.writeNew(p, "the writer's own"));
    EXPECT_EQ(readAll(p), "the writer's own");
    const QString beat = path(QStringLiteral("Ann._h1"));
    EXPECT_TRUE(real.rewrite(beat, "1000\r\n"));
    EXPECT_TRUE(real.rewrite(beat, "7\r\n"));
    EXPECT_EQ(readAll(beat), "7\r\n");
    EXPECT_TRUE(leftovers(share.path()).isEmpty());
}

// Links planted as the heartbeat, the next move records and the move file: a whole game's
// writes go past them, each is reported once, and nothing outside the share changes.
TEST_F(HostileFolderTest, APlayingSeatNeverWritesThroughPlantedLinks) {
    const GameFileNames f = files();
    for (const QString& p : {f.heartbeat(2), f.moveRecord(1, 1), f.moveRecord(1, 2), f.move()})
        ASSERT_TRUE(QFile::link(target, p));
    // Another seat's heartbeat is a FIFO: reading it must not block.
    plant(Plant::Fifo, f.heartbeat(3));
    auto seat2 = game(2);
    QSignalSpy status(seat2.get(), &GameLink::status);
    const Deck deck = emptyDeck();
    std::optional<Deck> got;
    writeFile(f.deck(), qbytes(writeDeckFile(deck)));
    seat2->exchangeDeck(deck, [&](const Deck& d) { got = d; });
    scheduler.advance(200);
    seat2->writeMove(2, Move::pass());
    scheduler.advance(5000);
    expectOutsideUntouched();
    for (const QString& p : {f.heartbeat(2), f.moveRecord(1, 1), f.move()})
        EXPECT_TRUE(isLink(p)) << p.toStdString();
    EXPECT_EQ(kindOf(f.heartbeat(3)), S_IFIFO);
    EXPECT_FALSE(seat2->writesPending());
    QStringList reported;
    for (const QList<QVariant>& s : status) {
        if (s.at(0).toString().contains(QStringLiteral("not a regular file")))
            reported << s.at(0).toString();
    }
    // The heartbeat (many writes, one report), this seat's record, the move file, the FIFO.
    EXPECT_EQ(reported.size(), 4) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reported.join(QLatin1Char('\n')).contains(QStringLiteral("Ann._h2")));
}

// Seat 2 passes while the folder refuses its writes: it says so, keeps saying so however many
// reads succeed meanwhile, and the move arrives once the folder takes writes again.
TEST_F(HostileFolderTest, AFailedMoveWriteIsReportedUntilItSucceedsAndThenArrives) {
    auto seat2 = game(2);
    auto seat1 = game(1);
    QSignalSpy status(seat2.get(), &GameLink::status);
    bool full = false;
    fs.stepFault() = [&](Step step, const QString&) {
        return full && (step == Step::Sync || step == Step::Rename) ? ENOSPC : 0;
    };
    const Deal g = oneMoveIn(*seat1, *seat2);
    full = true;
    seat2->writeMove(2, Move::pass());
    // Reads go on and succeed: the names are awaited.
    seat2->seatNames([](const std::array<QString, 4>&) {});
    scheduler.advance(5000);
    EXPECT_TRUE(seat2->writesPending());
    ASSERT_GE(status.count(), 1);
    EXPECT_TRUE(status.last().at(0).toString().contains(QStringLiteral("cannot be written")));
    EXPECT_NE(readAll(files().move()), qbytes(writeMoveFile({2, true, {}})));
    full = false;
    scheduler.advance(2000);
    EXPECT_FALSE(seat2->writesPending());
    EXPECT_EQ(readAll(files().move()), qbytes(writeMoveFile({2, true, {}})));
    EXPECT_FALSE(status.last().at(0).toString().contains(QStringLiteral("cannot be written")));
    EXPECT_TRUE(seat1->readMove(g));
}

// The game stalled while the folder refuses writes: the status line keeps the folder fault while
// it lasts, and shows the stall once it has ended. Nobody is called lost meanwhile (the others
// cannot write either), nor just after; seat 3, silent since, is once its heartbeat has stood
// still that long again.
TEST_F(HostileFolderTest, AFolderFaultStaysOnTheStatusLineOverALostSeatAndAStall) {
    auto host = game(1);
    QSignalSpy status(host.get(), &GameLink::status);
    QSignalSpy lost(host.get(), &GameLink::seatLost);
    QSignalSpy stalled(host.get(), &GameLink::stalled);
    writeFile(files().heartbeat(3), qbytes(writeHeartbeat(1)));
    SeededRandom random(2);
    host->exchangeDeck(shuffleDeck(random), [](const Deck&) {});
    bool full = true;
    fs.stepFault() = [&](Step step, const QString&) {
        return full && step == Step::Write ? ENOSPC : 0;
    };
    const auto shown = [&] { return status.last().at(0).toString(); };
    scheduler.advance(17000);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_TRUE(shown().contains(QStringLiteral("cannot be written"))) << shown().toStdString();
    scheduler.advance(45000);
    ASSERT_EQ(stalled.count(), 1);
    EXPECT_TRUE(shown().contains(QStringLiteral("cannot be written"))) << shown().toStdString();
    full = false;
    scheduler.advance(2000);
    EXPECT_EQ(shown(), stalled.last().at(0).toString());
    EXPECT_EQ(lost.count(), 0);
    scheduler.advance(14000);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.last().at(0).toInt(), 3);
}

// A names or deck file spoilt after the host wrote it (cut short, emptied, overwritten) is
// written again, and a seat waiting on it gets the host's own.
TEST_F(HostileFolderTest, TheHostRepublishesANamesOrDeckFileThatIsNotWhatItWrote) {
    auto host = game(1);
    for (const char* line : {"1Ann", " 2Bob", " 3Cat", " 4Dan"})
        host->noteJoinLine(line);
    host->writeNamesFile();
    SeededRandom random(5);
    const Deck deck = shuffleDeck(random);
    const QByteArray names = readAll(files().names());
    const QByteArray deckFile = qbytes(writeDeckFile(deck));
    ASSERT_FALSE(names.isEmpty());
    auto seat2 = game(2);
    const auto spoilt = [](const QByteArray& b) {
        return std::vector<QByteArray>{
            {}, b.left(b.size() / 2), b.left(b.indexOf('\n') + 1), QByteArray("garbage\r\n")};
    };
    int i = 0;
    for (const QByteArray& bad : spoilt(names)) {
        SCOPED_TRACE(i++);
        writeFile(files().names(), bad);
        std::optional<std::array<QString, 4>> got;
        seat2->seatNames([&](const std::array<QString, 4>& n) { got = n; });
        scheduler.advance(5000);
        ASSERT_TRUE(got);
        EXPECT_EQ((*got)[3], QStringLiteral(" 4Dan"));
        EXPECT_EQ(readAll(files().names()), names);
    }
    i = 0;
    for (const QByteArray& bad : spoilt(deckFile)) {
        SCOPED_TRACE(i++);
        // A deal each: the deck file is spoilt right after the host wrote it.
        host->exchangeDeck(deck, [](const Deck&) {});
        writeFile(files().deck(), bad);
        std::optional<Deck> got;
        seat2->exchangeDeck(emptyDeck(), [&](const Deck& d) { got = d; });
        scheduler.advance(3000);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, deck);
        EXPECT_EQ(readAll(files().deck()), deckFile);
    }
}

// A real full disk: a tiny tmpfs, filled. Needs root to mount.
TEST_F(HostileFolderTest, AFullTmpfsLosesNoMove) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a full disk needs root to mount a tmpfs";
    QTemporaryDir mnt;
    ASSERT_TRUE(mnt.isValid());
    if (::mount("tmpfs", native(mnt.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{native(mnt.path())};
    const GameFileNames f(QDir(mnt.path()).filePath(QStringLiteral("Ann")));
    FolderGame seat2(fs, scheduler, f, 2);
    FolderGame seat1(fs, scheduler, f, 1);
    QSignalSpy status(&seat2, &GameLink::status);
    const Deal g = oneMoveIn(seat1, seat2);
    scheduler.advance(1000);
    // Fill every block.
    const QString filler = QDir(mnt.path()).filePath(QStringLiteral("filler"));
    {
        QFile out(filler);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (out.write(block) == block.size() && out.flush()) {
        }
    }
    seat2.writeMove(2, Move::pass());
    scheduler.advance(5000);
    EXPECT_TRUE(seat2.writesPending());
    ASSERT_GE(status.count(), 1);
    EXPECT_TRUE(status.last().at(0).toString().contains(QStringLiteral("cannot be written")));
    EXPECT_NE(readAll(f.move()), qbytes(writeMoveFile({2, true, {}})));
    ASSERT_TRUE(QFile::remove(filler));
    scheduler.advance(2000);
    EXPECT_FALSE(seat2.writesPending());
    EXPECT_EQ(readAll(f.move()), qbytes(writeMoveFile({2, true, {}})));
    const QByteArray record = readAll(f.moveRecord(0, 2));
    const std::optional<MoveRecordFile> kept =
        readMoveRecord({record.constData(), std::size_t(record.size())});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->move, (MoveRecord{2, true, {}}));
    EXPECT_TRUE(seat1.readMove(g));
    EXPECT_TRUE(leftovers(mnt.path()).isEmpty());
}

} // namespace
} // namespace sabilot::test
