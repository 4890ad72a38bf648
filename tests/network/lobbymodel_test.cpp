// SPDX-License-Identifier: MIT
#include "lobbyfixture.h"

#include "network/lobby.h"
#include "services/programcontext.h"

#include <QSignalSpy>

namespace sabilot::test {
namespace {

// In milliseconds, with a different edge for each measure: a file aged exactly 15000 at the first
// look lives and 15001 does not, while a beat that stands still lives at 14999 and has ended at
// 15000.
constexpr int GoneAfter = 15000;
constexpr qint64 Wall = 1'700'000'000'000;

struct HostLook {
    std::optional<quint32> beat;
    // Counted back from Wall, not from the look: at a look at 2000, a file of age 1000 is 3000
    // old. Negative means dated ahead.
    qint64 fileAgeMs; // by the folder's clock; 0: the file's time is unknown
    qint64 atMs;      // on the lobby's clock
    bool alive;
};
struct HostCase {
    const char* what;
    std::vector<HostLook> looks;
};

// After the first look, standing still counts and not the file's age: at 14999 the unchanged file
// is 15999 old, yet the host lives. In the last case beat 6 is first seen at 10000, so the look at
// 24999 finds it only 14999 old.
TEST(HostWatch, JudgesTheHostOverTheLooks) {
    const std::vector<HostCase> cases = {
        {"no heartbeat is never judged", {{{}, 0, 0, true}, {{}, 0, 90000, true}}},
        {"a fresh heartbeat lives", {{5, 1000, 0, true}}},
        {"an unknown file time lives", {{5, 0, 0, true}}},
        {"a file dated ahead of our clock lives", {{5, -60000, 0, true}}},
        {"stale at the first look", {{5, GoneAfter + 1, 0, false}}},
        {"exactly as old as the limit lives", {{5, GoneAfter, 0, true}}},
        {"standing still ends at the limit",
         {{5, 1000, 0, true}, {5, 1000, GoneAfter - 1, true}, {5, 1000, GoneAfter, false}}},
        {"ended stays ended while it stands",
         {{5, 1000, 0, true}, {5, 1000, GoneAfter, false}, {5, 1000, 40000, false}}},
        {"a stale host that beats again lives",
         {{5, 86400000, 0, false}, {6, 1000, 1000, true}, {6, 1000, 2000, true}}},
        {"each new beat restarts the limit",
         {{5, 1000, 0, true}, {6, 1000, 10000, true}, {6, 1000, 10000 + GoneAfter - 1, true}}},
    };
    for (const HostCase& c : cases) {
        // The watch remembers earlier looks, so each case needs its own and must run its looks in
        // order.
        HostWatch watch;
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            const HostLook& l = c.looks[i];
            // Zero is passed on as it is, since Wall - 0 would mean changed just now instead of
            // unknown.
            const qint64 changed = l.fileAgeMs ? Wall - l.fileAgeMs : 0;
            EXPECT_EQ(watch.alive(l.beat, changed, l.atMs, Wall + l.atMs, GoneAfter), l.alive)
                << c.what << ", look " << i;
        }
    }
}

// File age decides only when no seat has a heartbeat: 59999 ms is still played, 60000 is left. One
// beating seat is enough to ask for a watch, even with files 600000 ms old.
TEST(OldGame, JudgedByHeartbeatsOrElseByItsFiles) {
    struct Case {
        const char* what;
        Heartbeats beats;
        qint64 changedAgoMs; // -1: no game file there
        OldGame want;
    };
    const Case cases[] = {
        {"files changed within the minute", {}, 59999, OldGame::Played},
        {"files a minute old", {}, 60000, OldGame::Left},
        {"no game files at all", {}, -1, OldGame::Left},
        {"one seat beats",
         {std::nullopt, std::nullopt, 7u, std::nullopt},
         600000,
         OldGame::WatchBeats},
    };
    for (const Case& c : cases) {
        const qint64 changed = c.changedAgoMs < 0 ? 0 : Wall - c.changedAgoMs;
        EXPECT_EQ(judgeOldGame(c.beats, changed, Wall), c.want) << c.what;
    }

    // Index 0 is seat 1, so seats 1 and 2 have heartbeats here.
    const Heartbeats before = {4u, 9u, std::nullopt, std::nullopt};
    struct Later {
        const char* what;
        Heartbeats after;
        bool beating;
    };
    // A changed number or a new heartbeat shows life, as when seat 2 goes from 9 to 10; one that
    // disappears does not.
    const Later later[] = {
        {"all stand still", before, false},
        {"seat 2 beat", {4u, 10u, std::nullopt, std::nullopt}, true},
        {"seat 4 began to beat", {4u, 9u, std::nullopt, 1u}, true},
        {"seat 1's heartbeat went", {std::nullopt, 9u, std::nullopt, std::nullopt}, false},
    };
    for (const Later& l : later)
        EXPECT_EQ(stillBeating(before, l.after), l.beating) << l.what;
}

// The seat digit decides, after any leading blank or tab, and needs no name behind it; a 4 after
// another character does not count.
TEST(JoinLines, PlayStartsWithTheFourth) {
    const std::pair<const char*, bool> lines[] = {
        {" 4Dan", true}, {"4", true},   {"\t4Dan", true}, {" 3Cat", false},
        {"1Ann", false}, {"~@", false}, {"", false},      {"x4", false},
    };
    for (const auto& [line, seated] : lines)
        EXPECT_EQ(allSeated(gamefiles::parseJoinLine(line)), seated) << '"' << line << '"';
}

// A lobby without a window, on a table's record and services.
class LobbyModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        lobby.open();
        lobby.setName(QStringLiteral("Ann"));
        lobby.setPath(dir.path());
        lobby.chooseNetwork();
    }
    // The same name and folder that SetUp gives the lobby, so files planted through this belong to
    // an old game under our own name.
    GameFileNames ann() const {
        return GameFileNames(
            QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("Ann"))));
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    SeededRandom random{1};
    NoLinks links;
    ProgramContext module{scheduler, messages, random, links};
    GameState game;
    RealFolder fs;
    // Declared last because it is built on game, module and fs, and so it is also destroyed before
    // them.
    Lobby lobby{game, module, fs};
};

// An old game under our name whose heartbeats stand still: Create watches them for a few
// beats, looks nothing up meanwhile, then takes the first seat of a game of our own.
TEST_F(LobbyModelTest, CreateWatchesOldHeartbeatsBeforeTakingItsSeat) {
    writeFile(ann().join(), " 2Bob\r\n");
    writeFile(ann().heartbeat(2), "40\r\n");
    // Attached after SetUp, so only listings from Create onwards are counted.
    QSignalSpy listed(&lobby, &Lobby::gamesListed);
    lobby.CreateGame();
    EXPECT_EQ(lobby.state(), Lobby::State::CheckingName);
    // Virtual time: the watch is still running at 2000 ms and has ended by 3000.
    scheduler.advance(2000);
    lobby.look();
    EXPECT_EQ(lobby.state(), Lobby::State::CheckingName);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(game.nYou, NotSeated);
    scheduler.advance(1000);
    EXPECT_EQ(lobby.state(), Lobby::State::Seated);
    EXPECT_EQ(game.nYou, 1);
    EXPECT_EQ(lobby.stage(), Lobby::Stage::Searching);
    // Taking the seat leaves the stage at Searching; it takes another look to reach Found.
    lobby.look();
    EXPECT_EQ(lobby.stage(), Lobby::Stage::Found);
    EXPECT_EQ(lobby.lastJoinLine(), QStringLiteral("1Ann"));
}

// Single play chosen while Create watches the old heartbeats: nothing of the old game goes.
TEST_F(LobbyModelTest, SinglePlayDuringTheWatchLeavesTheOldGame) {
    writeFile(ann().join(), " 2Bob\r\n");
    writeFile(ann().heartbeat(2), "40\r\n");
    lobby.CreateGame();
    lobby.chooseSingle();
    // Well past the 3000 ms by which the watch ends in the test above, so a Create still pending
    // would have acted by now.
    scheduler.advance(5000);
    EXPECT_EQ(lobby.state(), Lobby::State::Unseated);
    EXPECT_EQ(readAll(ann().join()), " 2Bob\r\n");
    EXPECT_EQ(game.nYou, NotSeated);
}

} // namespace
} // namespace sabilot::test
