// SPDX-License-Identifier: MIT
#include "lobbyfixture.h"

#include "dialogs/frmhelp.h"
#include "network/foldergame.h"
#include "network/gamefiles.h"
#include "services/programcontext.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <sys/stat.h>

namespace sabilot::test {
namespace {

// Counts every look at the folder, to show that single play never looks.
class CountingFolder final : public FolderFs {
public:
    FileRead read(const QString& p, qint64 l) override { return ++looks, real.read(p, l); }
    bool write(const QString& p, const QByteArray& b) override {
        return ++writes, real.write(p, b);
    }
    bool createNew(const QString& p, const QByteArray& b) override {
        return ++writes, real.createNew(p, b);
    }
    bool remove(const QString& p) override { return ++writes, real.remove(p); }
    std::optional<QStringList> list(const QString& d, const QStringList& pt) override {
        return ++looks, real.list(d, pt);
    }
    bool dirExists(const QString& d) override {
        ++looks;
        return (!madeUpDirs.isEmpty() && d.startsWith(madeUpDirs + QLatin1Char('/'))) ||
               real.dirExists(d);
    }
    bool withLock(const QString& p, const std::function<void()>& f) override {
        return real.withLock(p, f);
    }
    RealFolder real;
    // Under it every name is a folder, as on a share client's level of hosts.
    QString madeUpDirs;
    int looks = 0;
    int writes = 0;
};

class LobbyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        lobby = one.openLobby(&fs);
    }
    void TearDown() override {
        if (lobby)
            lobby->close();
        flushDeletes();
    }
    QStringList folderFiles() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    }
    // Bob sits at seat 2 of Zed's game in the lobby; then Zed's instance stops, and 20 s pass.
    GameFileNames zedsHostStopsAfterBobSat() {
        const GameFileNames zed(
            QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("Zed"))));
        writeFile(zed.join(), "1Zed\r\n");
        {
            FolderGame host(fs, scheduler, zed, 1);
            lobby->Option2->click();
            lobby->txtName->setText(QStringLiteral("Bob"));
            lobby->txtSharedPath->setText(dir.path());
            // A look asks for a seat, the host gives it, the lobby asks again.
            scheduler.advance(1500);
            EXPECT_EQ(one.table->state().nYou, 2);
        }
        scheduler.advance(20000);
        return zed;
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    CountingFolder fs;
    Instance one{scheduler, 1};
    QPointer<frmStartConfig> lobby;
};

TEST_F(LobbyTest, AReaderNamesEachBoxAndListByItsCaption) {
    const std::pair<QWidget*, QString> named[] = {
        {lobby->txtName, QStringLiteral("Your Name :")},
        {lobby->txtSharedPath, QStringLiteral("Shared Path :")},
        {lobby->lstConnectPlayer, QStringLiteral("Connected Players")},
        {lobby->lstGame, QStringLiteral("Host name")}};
    for (const auto& [w, name] : named) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->text(QAccessible::Name), name) << w->objectName().toStdString();
    }
}

// The message line's instruction is read with the window as it opens, and with each game type
// as the keys reach it.
TEST_F(LobbyTest, AReaderHearsWhatToDoAsTheLobbyOpensAndWithEachGameType) {
    const auto description = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    EXPECT_EQ(description(lobby), QStringLiteral("Click PLAY NOW"));
    EXPECT_EQ(description(lobby->Option1), QStringLiteral("Click PLAY NOW"));
    lobby->Option2->click();
    const QString network = shownText(lobby->lblMsg);
    EXPECT_TRUE(network.startsWith(QStringLiteral("Network Game. Required 4 players.")));
    EXPECT_EQ(description(lobby->Option2), network);
    EXPECT_EQ(description(lobby), network);
    lobby->Option1->click();
    EXPECT_EQ(description(lobby), QStringLiteral("Click PLAY NOW"));
}

TEST_F(LobbyTest, OpensInTheSingleLayout) {
    Form1& t = *one.table;
    EXPECT_FALSE(t.isEnabled());
    EXPECT_TRUE(t.module().windows.dialogOpen());
    EXPECT_EQ(t.state().nYou, NotSeated);
    EXPECT_EQ(lobby->windowTitle(), QStringLiteral("New Game"));
    EXPECT_TRUE(lobby->Option1->isChecked());
    EXPECT_EQ(shownText(lobby->lblMsg), QStringLiteral("Click PLAY NOW"));
    EXPECT_EQ(lobby->cmdPlay->text(), QStringLiteral("&Play Now"));
    EXPECT_EQ(lobby->cmdAbort->text(), QStringLiteral("&Close"));
    EXPECT_EQ(lobby->Label1->text(), QStringLiteral("Your Name :"));
    EXPECT_EQ(lobby->Frame1->title(), QStringLiteral("Game Type"));
    EXPECT_TRUE(lobby->Frame1->font().bold());
    EXPECT_TRUE(lobby->cmdPlay->font().bold());
    EXPECT_EQ(lobby->txtName->maxLength(), 8);
    EXPECT_EQ(lobby->width(), 161);
    EXPECT_EQ(lobby->cmdPlay->geometry(), QRect(8, 208, 81, 25));
    EXPECT_EQ(lobby->cmdAbort->pos(), QPoint(96, 208));
    for (QWidget* w : std::initializer_list<QWidget*>{lobby->lstConnectPlayer, lobby->lstGame,
                                                      lobby->txtSharedPath, lobby->lblSharePath,
                                                      lobby->Line1, lobby->Shape1})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(lobby->model().lastJoinLine(), QStringLiteral("~@"));
}

TEST_F(LobbyTest, NetworkLayoutAndBack) {
    lobby->Option2->click();
    EXPECT_EQ(lobby->width(), 390);
    EXPECT_EQ(lobby->cmdPlay->pos(), QPoint(232, 208));
    EXPECT_EQ(lobby->cmdAbort->pos(), QPoint(320, 208));
    EXPECT_EQ(lobby->cmdPlay->text(), QStringLiteral("Create"));
    EXPECT_EQ(shownText(lobby->lblMsg),
              QStringLiteral("Network Game. Required 4 players. Read help for more "
                             "info. Waiting for the 4th player"));
    EXPECT_EQ(lobby->Label3->text(), QStringLiteral("Connected Players"));
    EXPECT_EQ(lobby->Label2->text(), QStringLiteral("Host name"));
    EXPECT_EQ(lobby->lblSharePath->text(), QStringLiteral("Shared Path :"));
    EXPECT_EQ(lobby->lstConnectPlayer->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_FALSE(lobby->txtSharedPath->isHidden());
    EXPECT_FALSE(lobby->Shape1->isHidden());
    lobby->Option1->click();
    EXPECT_EQ(lobby->width(), 161);
    EXPECT_EQ(lobby->cmdPlay->text(), QStringLiteral("&Play Now"));
    EXPECT_TRUE(lobby->txtSharedPath->isHidden());
}

TEST_F(LobbyTest, ReadHelpLeadsToTheSharedFolderTopic) {
    lobby->Option2->click();
    ASSERT_TRUE(lobby->lblMsg->text().contains(QStringLiteral("<a href")));
    emit lobby->lblMsg->linkActivated(QStringLiteral("help"));
    auto* help = lobby->findChild<frmHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_EQ(help->lstContents->currentRow(), frmHelp::SharedFolderTopic);
    help->close();
}

// Qt moves the keys onto a label's link without a word to a reader: the link is a child of its
// own that takes the focus and can be pressed.
TEST_F(LobbyTest, AReaderIsToldWhenTabReachesTheHelpLinkAndCanPressIt) {
    QAccessibleInterface* msg = QAccessible::queryAccessibleInterface(lobby->lblMsg);
    EXPECT_EQ(msg->childCount(), 0) << "single play's message has no link";
    lobby->Option2->click();
    EXPECT_EQ(msg->text(QAccessible::Name), shownText(lobby->lblMsg));
    ASSERT_EQ(msg->childCount(), 1);
    QAccessibleInterface* link = msg->child(0);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("Read help for more info"));
    EXPECT_EQ(link->parent(), msg);

    lobby->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lobby));
    lobby->lblMsg->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(link->state().focused) << "the label first, then its link";
    QTest::keyClick(lobby->lblMsg, Qt::Key_Tab);
    EXPECT_TRUE(lobby->lblMsg->hasFocus());
    EXPECT_TRUE(link->state().focused);
    EXPECT_EQ(msg->focusChild(), link);

    ASSERT_TRUE(link->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    auto* help = lobby->findChild<frmHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->lstContents->currentRow(), frmHelp::SharedFolderTopic);
    help->close();
}

TEST_F(LobbyTest, PlayNowStartsASinglePlayerGameAndWritesNoFile) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->cmdPlay->click();
    flushDeletes();
    Form1& t = *one.table;
    EXPECT_TRUE(lobby.isNull());
    EXPECT_TRUE(t.isEnabled());
    EXPECT_FALSE(t.module().windows.dialogOpen());
    EXPECT_EQ(t.state().nYou, 1);
    for (Seat s = 1; s <= 4; ++s)
        EXPECT_EQ(t.module().seatPlayers[s], SeatKind::Computer);
    EXPECT_EQ(t.module().playerName, QStringLiteral("Ann"));
    EXPECT_EQ(t.dealNumber(), 1);
    EXPECT_EQ(t.lblPName[0]->text(), QStringLiteral("Ann"));
    scheduler.advance(30000);
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(fs.writes, 0);
    QDir::setCurrent(before);
}

TEST_F(LobbyTest, EmptyNameBecomesYou) {
    lobby->txtName->setFocus();
    lobby->txtName_LostFocus();
    EXPECT_EQ(lobby->txtName->text(), QStringLiteral("You"));
    lobby->txtName->clear();
    lobby->cmdPlay_Click();
    EXPECT_EQ(one.table->module().playerName, QStringLiteral("You"));
}

TEST_F(LobbyTest, SharedPathLosesOneTrailingBackslash) {
    lobby->Option2->click();
    lobby->txtSharedPath->setText(QStringLiteral("\\\\server\\share\\\\"));
    lobby->txtSharedPath_lostfocus();
    EXPECT_EQ(lobby->txtSharedPath->text(), QStringLiteral("\\\\server\\share\\"));
    // Still ending with one: not looked at.
    const int looks = fs.looks;
    scheduler.advance(3000);
    EXPECT_EQ(fs.looks, looks);
}

TEST_F(LobbyTest, SinglePlayerNeverLooksAtTheFolder) {
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(5000);
    EXPECT_EQ(fs.looks, 0);
}

TEST_F(LobbyTest, CloseLeavesTheTableIdle) {
    lobby->cmdAbort->click();
    flushDeletes();
    EXPECT_TRUE(lobby.isNull());
    EXPECT_TRUE(one.table->isEnabled());
    EXPECT_FALSE(one.table->module().windows.dialogOpen());
    EXPECT_EQ(one.table->dealNumber(), 0);
    EXPECT_TRUE(one.table->mnuNewGame->isEnabled());
}

TEST_F(LobbyTest, CreateDeletesOnlyThisGamesOwnFiles) {
    const QDir d(dir.path());
    const QStringList old = {
        QStringLiteral("Ann._p2"),    QStringLiteral("Ann.nam"), QStringLiteral("Ann.dsc"),
        QStringLiteral("Ann.pmv"),    QStringLiteral("Ann.beg"), QStringLiteral("Ann._h2"),
        QStringLiteral("Ann._m3_14"), QStringLiteral("Ann._dk"), QStringLiteral("Ann._id")};
    const QStringList foreign = {QStringLiteral("Ann.docx"), QStringLiteral("Ann._m3_x"),
                                 QStringLiteral("Anna._p2"), QStringLiteral("Ann.nam.bak")};
    for (const QString& f : old + foreign)
        writeFile(d.filePath(f), "x\r\n");
    // A game left long ago: its files have not changed for minutes.
    for (const QString& f : old)
        makeOld(d.filePath(f), 600);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    QStringList want = foreign;
    // The new game's identity replaces the old one.
    want << QStringLiteral("Ann._p2") << QStringLiteral("Ann._s1") << QStringLiteral("Ann._h1")
         << QStringLiteral("Ann._id") << QStringLiteral("Ann._k1");
    want.sort();
    QStringList have = folderFiles();
    have.removeAll(QStringLiteral("Ann._lk"));
    EXPECT_EQ(have, want);
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("Ann._p2"))), "1Ann\r\n");
    EXPECT_NE(readAll(d.filePath(QStringLiteral("Ann._id"))), "x\r\n");
    EXPECT_EQ(one.table->state().nYou, 1);
    EXPECT_EQ(QString::fromStdString(one.table->state().gamePrefix),
              QDir::toNativeSeparators(d.filePath(QStringLiteral("Ann"))));
    scheduler.advance(1000);
    EXPECT_EQ(lobby->cmdPlay->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(lobby->cmdAbort->isHidden());
    ASSERT_EQ(lobby->lstGame->count(), 1);
    EXPECT_EQ(lobby->lstGame->item(0)->text(), QStringLiteral("Ann._p2"));
    ASSERT_EQ(lobby->lstConnectPlayer->count(), 1);
    EXPECT_EQ(lobby->lstConnectPlayer->item(0)->text(), QStringLiteral("1Ann"));
}

TEST_F(LobbyTest, NamesThatCannotBeFileNamesAreChangedOrRefused) {
    lobby->Option2->click();
    lobby->txtSharedPath->setText(dir.path());
    lobby->txtName->setText(QStringLiteral("NUL"));
    lobby->cmdPlay->click();
    EXPECT_EQ(one.table->state().nYou, NotSeated);
    ASSERT_EQ(one.messages.shown.size(), 1);
    EXPECT_TRUE(one.messages.shown[0].text.contains(QStringLiteral("\"NUL\" cannot be used")));
    EXPECT_TRUE(folderFiles().isEmpty());

    scheduler.advance(0);
    lobby->txtName->setText(QStringLiteral("../A*"));
    lobby->cmdPlay->click();
    EXPECT_EQ(lobby->txtName->text(), QStringLiteral("A"));
    ASSERT_EQ(one.messages.shown.size(), 2);
    EXPECT_TRUE(one.messages.shown[1].text.contains(QStringLiteral("changed to \"A\"")));
    EXPECT_EQ(readAll(QDir(dir.path()).filePath(QStringLiteral("A._p2"))), "1A\r\n");
}

TEST_F(LobbyTest, AnUnreachableFolderIsReportedAndRetried) {
    lobby->Option2->click();
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("later"));
    lobby->txtSharedPath->setText(missing);
    scheduler.advance(1000);
    EXPECT_TRUE(shownText(lobby->lblMsg).contains(QStringLiteral("cannot be read")))
        << shownText(lobby->lblMsg).toStdString();
    lobby->cmdPlay->click();
    EXPECT_TRUE(shownText(lobby->lblMsg).contains(QStringLiteral("cannot be reached")));
    QDir().mkpath(missing);
    writeFile(QDir(missing).filePath(QStringLiteral("Bob._p2")), "1Bob\r\n");
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, 2);
    EXPECT_TRUE(shownText(lobby->lblMsg).startsWith(QStringLiteral("Network Game.")));
}

TEST_F(LobbyTest, JoinsAGameWithAFreeSeatOverAFinishedOne) {
    const QDir d(dir.path());
    writeFile(d.filePath(QStringLiteral("Old._p2")), " 4Dan\r\n");
    writeFile(d.filePath(QStringLiteral("Zed._p2")), "1Zed\r\n");
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Bob"));
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, 2);
    EXPECT_TRUE(one.messages.shown.isEmpty());
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("Zed._p2"))), " 2Bob\r\n");
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("Old._p2"))), " 4Dan\r\n");
    ASSERT_EQ(lobby->lstGame->count(), 1);
    EXPECT_EQ(lobby->lstGame->item(0)->text(), QStringLiteral("Zed._p2"));
    ASSERT_EQ(lobby->lstConnectPlayer->count(), 1);
    EXPECT_EQ(lobby->lstConnectPlayer->item(0)->text(), QStringLiteral(" 2Bob"));
}

// Join files whose host name would be empty or unsafe, or that are no regular files, are no
// games: joining one would write outside the folder or through a link, or block on a FIFO.
TEST_F(LobbyTest, IgnoresJoinFilesThatAreNoSafeGame) {
    const QDir d(dir.path());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString linked = QDir(elsewhere.path()).filePath(QStringLiteral("Lnk._p2"));
    writeFile(linked, "1Lnk\r\n");
    writeFile(d.filePath(QStringLiteral("._p2")), "1Eve\r\n");
    writeFile(d.filePath(QStringLiteral("..._p2")), "1Eve\r\n");
    ASSERT_TRUE(QFile::link(linked, d.filePath(QStringLiteral("Lnk._p2"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("Fif._p2"))).constData(), 0666),
              0);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Bob"));
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, NotSeated);
    EXPECT_EQ(lobby->lstGame->count(), 0);
    for (const char* side : {"._s1", "._s2", "._h1", "._h2", "._p2"})
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QString::fromLatin1(side))) << side;
    EXPECT_EQ(readAll(linked), "1Lnk\r\n");

    writeFile(d.filePath(QStringLiteral("Zed._p2")), "1Zed\r\n");
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, 2);
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("Zed._p2"))), " 2Bob\r\n");
    EXPECT_EQ(readAll(linked), "1Lnk\r\n");
}

// A sync program's copy of a join file is no game: never joined nor listed. It tells the lobby
// that the folder is synced, as the sync program's own marks do.
TEST_F(LobbyTest, ConflictCopiesAreNoGamesAndShowTheFolderIsSynced) {
    const QDir d(dir.path());
    for (const char* copy : {"Zed.sync-conflict-20261225-211502-ABCDEFG._p2",
                             "Zed (Bob's conflicted copy 2026-12-25)._p2"})
        writeFile(d.filePath(QString::fromLatin1(copy)), "1Zed\r\n");
    lobby->Option2->click();
    EXPECT_EQ(lobby->cboFolder->currentText(), QStringLiteral("Local or LAN"));
    lobby->txtName->setText(QStringLiteral("Bob"));
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, NotSeated);
    EXPECT_EQ(lobby->lstGame->count(), 0);
    EXPECT_EQ(folderFiles().size(), 2);
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Synced);
    EXPECT_EQ(lobby->cboFolder->currentText(), QStringLiteral("Synced folder"));
    EXPECT_FALSE(lobby->cboFolder->isEnabled());
}

// The closed Folder box shows each choice whole, beside its caption and left of the network
// part, and a reader says its caption.
TEST_F(LobbyTest, TheFolderBoxShowsEachChoiceWhole) {
    lobby->Option2->click();
    QComboBox* box = lobby->cboFolder;
    EXPECT_FALSE(lobby->lblFolder->geometry().intersects(box->geometry()));
    EXPECT_LT(box->geometry().right(), lobby->Shape1->x());
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i)
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), field.width())
            << box->itemText(i).toStdString();
    // On Linux a reader takes a box's name from the label it is labelled by.
    bool labelled = false;
    for (const auto& [other, relation] :
         QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label))
        labelled = labelled || other->object() == lobby->lblFolder;
    EXPECT_TRUE(labelled);
}

TEST_F(LobbyTest, ASyncedFolderIsRecognisedByItsMarksOrChosen) {
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Bob"));
    const QString game = QDir(dir.path()).filePath(QStringLiteral("cards"));
    ASSERT_TRUE(QDir().mkpath(game));
    lobby->txtSharedPath->setText(game);
    scheduler.advance(1000);
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Local);
    lobby->cboFolder->setCurrentIndex(1);
    emit lobby->cboFolder->activated(1);
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Synced);
    lobby->cboFolder->setCurrentIndex(0);
    emit lobby->cboFolder->activated(0);
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Local);

    // Syncthing marks the top of the folders it keeps.
    ASSERT_TRUE(QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral(".stfolder"))));
    const QString synced = QDir(dir.path()).filePath(QStringLiteral("synced/cards"));
    ASSERT_TRUE(QDir().mkpath(synced));
    lobby->txtSharedPath->setText(synced);
    scheduler.advance(1000);
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Synced);
    EXPECT_TRUE(lobby->model().folderRecognised());

    // A share client that answers every name under a host as a folder marks nothing.
    ASSERT_TRUE(QDir(QDir(dir.path()).filePath(QStringLiteral(".stfolder"))).removeRecursively());
    const QString host = QDir(dir.path()).filePath(QStringLiteral("mnt/host"));
    ASSERT_TRUE(QDir().mkpath(host + QStringLiteral("/share")));
    fs.madeUpDirs = host;
    lobby->txtSharedPath->setText(host + QStringLiteral("/share"));
    scheduler.advance(1000);
    EXPECT_FALSE(lobby->model().folderRecognised());
    EXPECT_EQ(lobby->model().folderKind(), FolderKind::Local);
}

// Two players who both left the name empty are both "You": the second Create must not delete
// the files of the game the first is playing, only those of a game whose seats stopped.
TEST_F(LobbyTest, CreateLeavesAGameUnderTheSameNameThatIsStillPlayed) {
    const QDir d(dir.path());
    const GameFileNames files(QDir::toNativeSeparators(d.filePath(QStringLiteral("You"))));
    auto running = std::make_unique<FolderGame>(fs, scheduler, files, 1);
    writeFile(files.join(), " 4Dan\r\n");
    writeFile(files.names(), "1You\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
    lobby->Option2->click();
    lobby->txtName->setText(QString());
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    scheduler.advance(4000);
    EXPECT_TRUE(one.texts()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("The game of \"You\" is still being played")))
        << one.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readAll(files.join()), " 4Dan\r\n");
    EXPECT_EQ(readAll(files.names()), "1You\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
    EXPECT_NE(one.table->state().nYou, 1);

    // The game ends; its heartbeat stays behind, standing still.
    running.reset();
    // The button shows Close once the lobby has listed the join file: Create as it runs.
    lobby->CreateGame();
    scheduler.advance(4000);
    EXPECT_EQ(readAll(files.join()), "1You\r\n");
    EXPECT_FALSE(QFileInfo::exists(files.names()));
    EXPECT_EQ(one.table->state().nYou, 1);
}

// Create under the name of a stopped game that still has a free seat: while its heartbeats are
// judged, the lobby's looks must not seat us in that old game.
TEST_F(LobbyTest, CreateOverAStoppedGameWithAFreeSeatNeverJoinsIt) {
    const QDir d(dir.path());
    const GameFileNames ann(QDir::toNativeSeparators(d.filePath(QStringLiteral("Ann"))));
    writeFile(ann.join(), " 2Bob\r\n");
    writeFile(ann.heartbeat(1), "41\r\n");
    writeFile(ann.heartbeat(2), "40\r\n");
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    scheduler.advance(4000);
    EXPECT_EQ(one.table->state().nYou, 1);
    EXPECT_EQ(readAll(ann.join()), "1Ann\r\n");
    EXPECT_FALSE(QFileInfo::exists(ann.seatClaim(3)));
    EXPECT_FALSE(QFileInfo::exists(ann.heartbeat(2)));
}

// A half-filled game whose host's heartbeat has stood still since yesterday is shown as ended
// and never joined; a live game beside it is.
TEST_F(LobbyTest, AGameWhoseHostStoppedBeatingIsShownAsEndedAndNotJoined) {
    const QDir d(dir.path());
    writeFile(d.filePath(QStringLiteral("Abe._p2")), " 2Bob\r\n");
    writeFile(d.filePath(QStringLiteral("Abe._h1")), "41\r\n");
    makeOld(d.filePath(QStringLiteral("Abe._h1")), 86400);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Cat"));
    lobby->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, NotSeated);
    ASSERT_EQ(lobby->lstGame->count(), 1);
    EXPECT_EQ(lobby->lstGame->item(0)->text(), QStringLiteral("Abe._p2 (ended)"));

    const GameFileNames zed(QDir::toNativeSeparators(d.filePath(QStringLiteral("Zed"))));
    writeFile(zed.join(), "1Zed\r\n");
    FolderGame host(fs, scheduler, zed, 1);
    scheduler.advance(1500);
    EXPECT_EQ(one.table->state().nYou, 2);
    EXPECT_EQ(readAll(zed.join()), " 2Cat\r\n");
    EXPECT_EQ(readAll(d.filePath(QStringLiteral("Abe._p2"))), " 2Bob\r\n");
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("Abe._s3"))));
}

// A game whose host stops beating while the lobby watches it: a joiner is told, and no one
// joins it afterwards.
TEST_F(LobbyTest, TheLobbySaysWhenItsHostStopsAnswering) {
    const GameFileNames zed = zedsHostStopsAfterBobSat();
    // The heartbeat has stood still as long by the folder's clock.
    makeOld(zed.heartbeat(1), 20);
    EXPECT_TRUE(shownText(lobby->lblMsg).contains(QStringLiteral("1 has stopped answering")))
        << shownText(lobby->lblMsg).toStdString();

    Instance two(scheduler, 2);
    QPointer<frmStartConfig> other = two.openLobby(&fs);
    other->Option2->click();
    other->txtName->setText(QStringLiteral("Cat"));
    other->txtSharedPath->setText(dir.path());
    scheduler.advance(1000);
    EXPECT_EQ(readAll(zed.join()), " 2Bob\r\n");
    EXPECT_EQ(two.table->state().nYou, NotSeated);
    other->close();
}

// The host stops answering and then beats again: the lobby takes its word back.
TEST_F(LobbyTest, TheLobbyClearsTheLostHostOnceItBeatsAgain) {
    const GameFileNames zed = zedsHostStopsAfterBobSat();
    ASSERT_TRUE(shownText(lobby->lblMsg).contains(QStringLiteral("stopped answering")));
    writeFile(zed.heartbeat(1), "9999\r\n");
    scheduler.advance(2000);
    EXPECT_FALSE(shownText(lobby->lblMsg).contains(QStringLiteral("stopped answering")))
        << shownText(lobby->lblMsg).toStdString();
    EXPECT_EQ(lobby->cmdPlay->text(), QStringLiteral("&Close"));
}

// Create under the name of a game whose seats write no heartbeats: refused while its files
// changed within the last minute, replaced once they have stood still longer.
TEST_F(LobbyTest, CreateJudgesAGameWithoutHeartbeatsByItsFiles) {
    const QDir d(dir.path());
    const GameFileNames ann(QDir::toNativeSeparators(d.filePath(QStringLiteral("Ann"))));
    writeFile(ann.join(), " 4Dan\r\n");
    writeFile(ann.names(), "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
    makeOld(ann.names(), 600);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    ASSERT_FALSE(one.messages.shown.isEmpty());
    EXPECT_TRUE(one.messages.shown[0].text.contains(
        QStringLiteral("The game of \"Ann\" is still being played")));
    EXPECT_EQ(readAll(ann.join()), " 4Dan\r\n");
    EXPECT_EQ(one.table->state().nYou, NotSeated);

    makeOld(ann.join(), 90);
    scheduler.advance(100);
    lobby->CreateGame();
    EXPECT_EQ(readAll(ann.join()), "1Ann\r\n");
    EXPECT_FALSE(QFileInfo::exists(ann.names()));
    EXPECT_EQ(one.table->state().nYou, 1);
}

// Reads pass; writes, creates, deletes and the lock fail, as in a folder shared read-only.
class ReadOnlyFolder final : public FolderFs {
public:
    bool readOnly = true;
    FileRead read(const QString& p, qint64 l) override { return real.read(p, l); }
    bool write(const QString& p, const QByteArray& b) override {
        return !readOnly && real.write(p, b);
    }
    bool createNew(const QString& p, const QByteArray& b) override {
        return !readOnly && real.createNew(p, b);
    }
    bool remove(const QString& p) override { return !readOnly && real.remove(p); }
    std::optional<QStringList> list(const QString& d, const QStringList& pt) override {
        return real.list(d, pt);
    }
    bool dirExists(const QString& d) override { return real.dirExists(d); }
    bool withLock(const QString& p, const std::function<void()>& f) override {
        return !readOnly && real.withLock(p, f);
    }
    RealFolder real;
};

TEST(Lobby, AFolderThatCannotBeWrittenAtCreateIsSaidAndTriedAgain) {
    QTemporaryDir dir;
    ManualScheduler scheduler;
    ReadOnlyFolder fs;
    Instance one(scheduler, 4);
    QPointer<frmStartConfig> lobby = one.openLobby(&fs);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    scheduler.advance(3000);
    EXPECT_EQ(shownText(lobby->lblMsg),
              QStringLiteral("The shared folder %1 cannot be written; trying again")
                  .arg(QDir::toNativeSeparators(dir.path())));
    EXPECT_EQ(one.table->state().nYou, NotSeated);
    fs.readOnly = false;
    scheduler.advance(1000);
    EXPECT_EQ(one.table->state().nYou, 1);
    EXPECT_EQ(readAll(QDir(dir.path()).filePath(QStringLiteral("Ann._p2"))), "1Ann\r\n");
    EXPECT_TRUE(shownText(lobby->lblMsg).startsWith(QStringLiteral("Network Game.")));
    lobby->close();
    flushDeletes();
}

TEST(Lobby, KeepsTheNameAndPathAfterLeavingAGame) {
    QTemporaryDir dir;
    ManualScheduler scheduler;
    RealFolder fs;
    Instance one(scheduler, 5);
    QPointer<frmStartConfig> lobby = one.openLobby(&fs);
    lobby->Option2->click();
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->txtSharedPath->setText(dir.path());
    lobby->cmdPlay->click();
    ASSERT_EQ(one.table->state().nYou, 1);
    scheduler.advance(1000);
    ASSERT_EQ(lobby->cmdPlay->text(), QStringLiteral("&Close"));
    lobby->cmdPlay->click();
    flushDeletes();
    ASSERT_TRUE(lobby.isNull());
    lobby = one.openLobby(&fs);
    EXPECT_EQ(lobby->txtName->text(), QStringLiteral("Ann"));
    EXPECT_EQ(lobby->txtSharedPath->text(), dir.path());
    lobby->close();
    flushDeletes();
}

TEST(Lobby, NewGameOnTheTableOpensItAndPlayNowDeals) {
    ManualScheduler scheduler;
    Instance one(scheduler, 3);
    one.table->show();
    one.table->mnuNewGame->trigger();
    QPointer<frmStartConfig> lobby = frmStartConfig::of(*one.table);
    ASSERT_TRUE(lobby);
    EXPECT_FALSE(one.table->isEnabled());
    lobby->cmdPlay->click();
    flushDeletes();
    EXPECT_TRUE(lobby.isNull());
    EXPECT_EQ(one.table->dealNumber(), 1);
    EXPECT_EQ(frmStartConfig::of(*one.table), nullptr);
}

} // namespace
} // namespace sabilot::test
