// SPDX-License-Identifier: MIT
// What other users and programs leave in the shared folder, or take from it: files that are
// no live game, and a game's files deleted in the middle of a deal.
#include "fourtables.h"

#include "network/foldergame.h"

#include <QLabel>

namespace sabilot::test {
namespace {

class ForeignFilesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { flushDeletes(); }
    QString path(const char* name) const {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }
    // Opens a joiner's lobby on the folder and lets it look once.
    Instance& joiner(const char* name) {
        frmStartConfig* lobby = four.openLobby(1, &fs, QString::fromLatin1(name));
        EXPECT_TRUE(lobby);
        scheduler.advance(1000);
        return *four.instances[1];
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    RealFolder fs;
    FourTables four{scheduler, dir.path()};
};

// A join file that is no live game: another program's game abandoned a day ago (its files write
// no heartbeat and have not changed since), or a stray file whose join line names another
// creator than its name. Nobody plays there, so a joiner must not sit down in it.
TEST_F(ForeignFilesTest, AJoinFileThatIsNoLiveGameSeatsNobody) {
    const struct {
        const char* file;
        QByteArray content;
        int ageSeconds;
    } cases[] = {
        {"Abe._p2", " 2Bob\r\n", 86400},
        {"-rf._p2", "1Eve\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (" holding " + c.content.toStdString()));
        writeFile(path(c.file), c.content);
        if (c.ageSeconds)
            makeOld(path(c.file), c.ageSeconds);
        Instance& bob = joiner("Bob");
        EXPECT_EQ(bob.table->state().nYou, NotSeated);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QString::fromLatin1(c.file)});
        bob.lobby->close();
        flushDeletes();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(dir.path()).filePath(name));
    }
}

// Another user deletes the game's files in the middle of a deal. Every table says that the files
// are gone, blames no player who did nothing, lets the player leave and writes nothing more.
TEST_F(ForeignFilesTest, GameFilesDeletedInADealAreSaidSoAndBlameNoPlayer) {
    four.seatAll(&fs);
    four.connectStatus();
    ASSERT_TRUE(four.playUntilHostSaw(6));
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Ann.*")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(path(name.toLatin1().constData())));
    four.play(99, 30000);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(FourTables::Names[i]);
        EXPECT_TRUE(four.history[i].lost.empty()) << "a player is blamed";
        EXPECT_FALSE(four.table(i).lblMsg->text().contains(QStringLiteral("stopped answering")))
            << four.table(i).lblMsg->text().toStdString();
        EXPECT_TRUE(four.table(i).lblMsg->text().contains(QStringLiteral("deleted")))
            << four.table(i).lblMsg->text().toStdString();
        EXPECT_TRUE(four.table(i).mnuNewGame->isEnabled()) << "the player cannot leave";
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("Ann.*")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace sabilot::test
