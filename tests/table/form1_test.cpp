// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "services/settings.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace sabilot::test {
namespace {

using LoadTest = TableTest;

// The contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance, 0 for black to 1 for white: each channel is made linear first, then
    // weighted. The weights add up to 1, and green counts for most of it.
    auto luminance = [](const QColor& c) {
        auto lin = [](double v) {
            // The sRGB curve is a straight line near black and a power curve above it, so dark
            // channels take the first branch.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and two equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Nothing is started here, so the checks see the table just as the fixture leaves it after
// loading.
TEST_F(LoadTest, IdleTableAfterLoad) {
    const GameState& s = g();
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Sabilot v.1.0     Press F2 to start the game"));
    EXPECT_EQ(s.shown.cTitle, "Sabilot v.1.0  ");
    EXPECT_EQ(s.nYou, 1);
    EXPECT_EQ(s.clock.countdown, NoCard);
    EXPECT_FALSE(s.shown.revealAll);
    EXPECT_FALSE(table->module().windows.dialogOpen());
    EXPECT_EQ(table->module().startDate, QDate::currentDate());
    // Seats are numbered from 1, so row and column 0 are left out.
    for (int p = 1; p <= 4; ++p)
        for (int q = 1; q <= 4; ++q)
            EXPECT_EQ(s.scores.aPlayerPoints[p][q], 0);
    // The casts give the list a single element type. isHidden() asks whether the widget itself was
    // hidden, while !isVisible() would also hold for a shown child of a window that is not on
    // screen.
    for (QWidget* w :
         {static_cast<QWidget*>(table->cmdHit), static_cast<QWidget*>(table->cmdPass),
          static_cast<QWidget*>(table->lblMano), static_cast<QWidget*>(table->lblCountDown)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QLabel* l : table->lblPName)
        EXPECT_TRUE(l->isHidden());
    for (SpeechBox* b : table->speech)
        EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(table->lblMsg->text(), QStringLiteral("Sabilot"));
    EXPECT_FALSE(table->txtWeb->isHidden());
}

TEST_F(LoadTest, MenuCaptionsShortcutAndStates) {
    const QList<QAction*> menus = table->menuBar()->actions();
    // Game and Help, with View between them for the panel beside the table.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Game"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&View"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Help"));
    // Separators become "-", so comparing one list checks the captions, their order and their
    // grouping together.
    auto captions = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    // The ampersand is part of the text and marks the letter that picks the entry by keyboard, so
    // moving it fails the test too.
    QStringList game({QStringLiteral("&New Game"), QStringLiteral("Ne&w Deal"),
                      QStringLiteral("S&tart Over"), QStringLiteral("-"),
                      QStringLiteral("Undo &Move"), QStringLiteral("&Score"),
                      QStringLiteral("Stat&istics"), QStringLiteral("&Hint"),
                      QStringLiteral("Str&ong Computer Players"), QStringLiteral("T&urn Time"),
                      QStringLiteral("P&ace"), QStringLiteral("-"), QStringLiteral("&Exit")});
#ifdef SABILOT_SPEECH
    // Index 11 is the separator before Exit in the list above, so the entry lands right after
    // Pace.
    game.insert(11, QStringLiteral("Spea&k Moves"));
#endif
#ifdef SABILOT_SOUNDS
    // Counted from the end, the place holds with or without the speech entry: the last two items
    // are the separator and Exit, and this goes in before both. That is index 11 of 13 items, or
    // 12 of 14 after Spea&k Moves.
    game.insert(game.size() - 2, QStringLiteral("Soun&ds"));
#endif
    EXPECT_EQ(captions(menus[0]->menu()), game);
    EXPECT_EQ(captions(menus[1]->menu()),
              QStringList({QStringLiteral("&Last Plays"), QStringLiteral("Card &Back"),
                           QStringLiteral("-"), QStringLiteral("F&ull Screen")}));
    EXPECT_EQ(captions(menus[2]->menu()),
              QStringList({QStringLiteral("&Help Topics"), QStringLiteral("-"),
                           QStringLiteral("&About Sabilot")}));
    EXPECT_EQ(table->mnuNewGame->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(table->mnuNewGame->isEnabled());
    // These act on a game in progress, so they stay disabled until a deal has been started.
    EXPECT_FALSE(table->mnuScore->isEnabled());
    EXPECT_FALSE(table->mnuStartOver->isEnabled());
    EXPECT_FALSE(table->mnuHint->isEnabled());
    EXPECT_FALSE(table->mnuNewDeal->isEnabled());
    EXPECT_FALSE(table->mnuUndo->isEnabled());
    EXPECT_EQ(table->mnuNewDeal->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(table->mnuUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(table->mnuHint->shortcut(), QKeySequence(Qt::Key_H));
    EXPECT_EQ(table->mnuHelpTopic->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(table->mnuExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(table->mnuFullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(table->mnuExit->isEnabled());
    EXPECT_TRUE(table->mnuHelpTopic->isEnabled());
    EXPECT_TRUE(table->mnuAbout->isEnabled());

    // Starting single play on a scripted deck must enable the game's own entries without disabling
    // New Game.
    startSingle(deckWithOpener(1, 2));
    // Single play can be left for a new game at any time, after a question.
    EXPECT_TRUE(table->mnuNewGame->isEnabled());
    EXPECT_TRUE(table->mnuScore->isEnabled());
    EXPECT_TRUE(table->mnuNewDeal->isEnabled());
}

TEST_F(LoadTest, GreenWindowOfTheClassicSizeThatCanOnlyGrow) {
    QWidget* surface = table->surface();
    EXPECT_EQ(surface->size(), QSize(545, 485));
    // With the minimum equal to the present size, the window cannot shrink below the classic
    // layout. The next check shows that the maximum is not fixed to it as well.
    EXPECT_EQ(table->minimumSize(), table->size());
    EXPECT_GT(table->maximumWidth(), 545 * 4);
    EXPECT_TRUE(table->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(table->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(table->palette().color(QPalette::Window), QColor(0, 128, 0));
    // The menu bar keeps the system's colours: the green is the table's alone.
    const QImage bar = table->menuBar()->grab().toImage();
    // Five pixels from the right end and at mid height, the sample lies away from the captions, on
    // plain background. Width and height are taken from the grabbed image, so the point stays
    // inside it on a screen of scale 2 too.
    EXPECT_EQ(bar.pixelColor(bar.width() - 5, bar.height() / 2),
              QGuiApplication::palette().color(QPalette::Window));
    // The surface sits right below the menu and the status line ends at its bottom edge.
    EXPECT_EQ(surface->geometry().top(), table->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(table->lblMsg->geometry().bottom() + 1, 485);
    EXPECT_EQ(table->lblMsg->width(), 545);
}

// A widget's object name and the rectangle it must fill, in the coordinates of the table surface.
struct ControlPlace {
    const char* name;
    QRect rect;
};

TEST_F(LoadTest, EveryControlAtItsPlace) {
    const ControlPlace places[] = {
        {"cmdPass", {216, 272, 97, 25}},      {"cmdHit", {216, 312, 97, 33}},
        {"lblPName0", {208, 448, 113, 17}},   {"lblPName1", {0, 40, 113, 17}},
        {"lblPName2", {192, 0, 113, 17}},     {"lblPName3", {432, 40, 113, 17}},
        {"lblCountDown", {128, 296, 73, 49}}, {"lblMano", {192, 264, 145, 25}},
        {"txtWeb", {12, 449, 65, 17}},        {"Label1", {0, 449, 11, 16}},
        {"lblMsg", {0, 466, 545, 19}},
    };
    for (const ControlPlace& c : places) {
        auto* w = table->surface()->findChild<QWidget*>(QString::fromLatin1(c.name));
        // The lookup gives null for an unknown name, so the test stops here before the pointer is
        // used.
        ASSERT_TRUE(w) << c.name;
        // geometry() is relative to the parent, which makes it a place on the surface for widgets
        // lying directly on it.
        EXPECT_EQ(w->geometry(), c.rect) << c.name;
    }
    // Speech labels sit at their places on the table, whatever box widget holds them.
    const ControlPlace labels[] = {{"lblMsgTop", {224, 30, 121, 41}},
                                   {"lblMsgLeft", {64, 70, 121, 41}},
                                   {"lblMsgRight", {336, 70, 121, 41}},
                                   {"lblMsgBottom", {408, 288, 121, 41}}};
    for (const ControlPlace& c : labels) {
        auto* w = table->surface()->findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w) << c.name;
        // A label inside a box has a geometry relative to that box, so its corner is mapped up to
        // the surface before comparing. mapTo() needs an ancestor, which the surface is, since the
        // label was found among its children.
        const QRect r(w->mapTo(table->surface(), QPoint(0, 0)), w->size());
        EXPECT_EQ(r, c.rect) << c.name;
    }
}

TEST_F(LoadTest, FontsAndColours) {
    auto font = [this](const char* name) {
        return table->surface()->findChild<QWidget*>(QString::fromLatin1(name))->font();
    };
    EXPECT_EQ(font("cmdHit").family(), QStringLiteral("Comic Sans MS"));
    // The sizes are fractions of a point, so the F variant is read. At 96 dpi, 14.25 points are 19
    // pixels and 11.25 are 15.
    EXPECT_DOUBLE_EQ(font("cmdHit").pointSizeF(), 14.25);
    EXPECT_TRUE(font("cmdHit").bold());
    EXPECT_DOUBLE_EQ(font("cmdPass").pointSizeF(), 11.25);
    EXPECT_DOUBLE_EQ(font("lblMano").pointSizeF(), 14.25);
    // family() returns the name asked for, not the font it resolves to, so this holds on systems
    // without the font.
    EXPECT_EQ(font("lblCountDown").family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(font("lblCountDown").pointSizeF(), 18);
    EXPECT_TRUE(font("txtWeb").underline());
    EXPECT_EQ(table->lblMano->text(), QStringLiteral("Buena Mano"));
    EXPECT_EQ(table->lblMano->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    // The clock and the link read at 4.5:1 or better against what lies behind them.
    const QPalette clock = table->lblCountDown->palette();
    // A label paints its Window colour only with this flag set. Without it, the contrast measured
    // next would be against a background nobody sees.
    EXPECT_TRUE(table->lblCountDown->autoFillBackground());
    EXPECT_GE(contrast(clock.color(QPalette::WindowText), clock.color(QPalette::Window)), 4.5);
    EXPECT_GE(
        contrast(table->txtWeb->palette().color(QPalette::WindowText), TableSurface::TableGreen),
        4.5);
    EXPECT_EQ(table->lblPName[0]->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The Comic Sans MS the table asks for resolves to a font this system has.
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("Comic Sans MS")).isEmpty());
}

TEST_F(LoadTest, VisitLabelOpensTheSite) {
    QTest::mouseClick(table->txtWeb, Qt::LeftButton);
    // The whole list is compared, so one click must open the site exactly once.
    EXPECT_EQ(links.opened, QStringList{siteAddress});
}

TEST_F(LoadTest, RemarksInOrder) {
    EXPECT_EQ(idleRemark(0), QStringLiteral("Don't just sit there hit the 3 clubs"));
    EXPECT_EQ(idleRemark(1), QStringLiteral("Wakeup!!"));
    EXPECT_EQ(idleRemark(5), QStringLiteral("Click the 3 flowers card then click DROP"));
    EXPECT_EQ(idleRemark(7), QStringLiteral("Ohh.. Don't forget to visit my site."));
    EXPECT_EQ(idleRemark(8), QStringLiteral("Visit ") + siteAddress);
}

TEST_F(LoadTest, ClicksBeforeTheFirstDealChangeNothing) {
    bool painted = false;
    // A lambda connected without a context object runs directly in the emit, so the flag is
    // already up to date when Form_MouseDown returns.
    QObject::connect(table.get(), &Form1::tablePainted, [&] { painted = true; });
    // The point (120, 400) would lie on the first card of the local hand, whose corner is at (110,
    // 350) and which is 96 high. Only the missing deal makes the click do nothing.
    table->Form_MouseDown(1, 0, 120, 400);
    EXPECT_FALSE(painted);
    for (bool m : g().choice.selected)
        EXPECT_FALSE(m);
}

TEST_F(LoadTest, ExitAndCloseReleaseTheFaces) {
    table->mnuExit->trigger();
    EXPECT_FALSE(table->isVisible());
    // The faces come back on the next draw; a second release is harmless.
    table->close();
    // Reaching this line is the check: closing again after Exit must not crash.
    SUCCEED();
}

} // namespace
} // namespace sabilot::test

namespace sabilot::test {
namespace {

TEST_F(LoadTest, NewGameLobbyClosedWithoutPlayLeavesNewGame) {
    // Points of an earlier game are zeroed by New Game.
    g().scores.aPlayerPoints[1][2] = 5;
    // The mirrored entry of the pair, so the two players' points cancel out.
    g().scores.aPlayerPoints[2][1] = -5;
    // Key shortcuts go to the active window, so F2 would be lost without this.
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    QTest::keyClick(table.get(), Qt::Key_F2);
    QWidget* lobby = openLobby();
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(table->module().windows.dialogOpen());
    // Opening the lobby already gives up the seat and clears the points, before anything in it is
    // chosen.
    EXPECT_EQ(g().nYou, NotSeated);
    EXPECT_EQ(g().scores.aPlayerPoints[1][2], 0);
    EXPECT_FALSE(table->isEnabled());
    // Clicks while no seat is taken change nothing.
    table->Form_MouseDown(1, 0, 120, 400);
    QTest::mouseClick(lobby->findChild<QPushButton*>(QStringLiteral("cmdAbort")), Qt::LeftButton);
    EXPECT_FALSE(openLobby());
    EXPECT_FALSE(table->module().windows.dialogOpen());
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(table->mnuNewGame->isEnabled());
    EXPECT_FALSE(table->mnuScore->isEnabled());
    // Connected only now, so paints made while the lobby opened and closed do not count.
    bool painted = false;
    QObject::connect(table.get(), &Form1::tablePainted, [&] { painted = true; });
    table->Form_MouseDown(1, 0, 120, 400);
    EXPECT_FALSE(painted);

    // Play Now then starts a single-player game with the scores at zero.
    table->mnuNewGame->trigger();
    lobby = openLobby();
    ASSERT_TRUE(lobby);
    auto* name = lobby->findChild<QLineEdit*>(QStringLiteral("txtName"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("Zed"));
    QTest::mouseClick(lobby->findChild<QPushButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
    EXPECT_FALSE(openLobby());
    EXPECT_EQ(g().nYou, 1);
    // The lobby closed without play used up no deal number, so this is the first deal.
    EXPECT_EQ(table->dealNumber(), 1);
    EXPECT_TRUE(table->mnuNewGame->isEnabled());
    EXPECT_TRUE(table->mnuScore->isEnabled());
    EXPECT_EQ(table->module().playerName, QStringLiteral("Zed"));
    EXPECT_EQ(table->lblPName[0]->text(), QStringLiteral("Zed"));
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(playerTotal(g(), p), 0);
}

TEST_F(LoadTest, ClosingTheTableClosesAnOpenLobby) {
    // The lobby is a window of its own; left open, it would keep the program running and
    // could start a deal on a table already closed.
    table->mnuNewGame->trigger();
    ASSERT_TRUE(openLobby());
    table->close();
    EXPECT_FALSE(openLobby());
    EXPECT_FALSE(table->module().windows.dialogOpen());
    // Runs the test clock on by five seconds, so that a deal still scheduled by the closed lobby
    // would show up in the deal number.
    scheduler.advance(5000);
    EXPECT_EQ(table->dealNumber(), 0);
}

} // namespace
} // namespace sabilot::test
