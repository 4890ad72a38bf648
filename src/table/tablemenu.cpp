// SPDX-License-Identifier: MIT
#include "table/tablemenu.h"

#include "cards/cardfaces.h"
#include "services/settings.h"
#include "table/spokenmoves.h"
#include "table/tablesounds.h"
#ifdef SABILOT_SOUNDS
#include "table/soundeffects.h"
#endif
#ifdef SABILOT_SPEECH
#include "table/ttsspeaker.h"
#endif

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace sabilot {

namespace {

// Builds the Game, View and Help menus and keeps the player's choices in the program settings. The
// build methods read the stored choices, tick the matching items and hand the new actions to the
// window through the shared TableMenuItems. None of the three signals goes out during
// construction, so the starting values have to be read from the getters. Later a click runs a
// triggered handler, which stores the new value and, except for the pace, emits a signal. A tick
// set by code does not run these handlers, and applyReaderDefaults relies on that.
const QString StrongKey = QStringLiteral("strongComputerPlayers");
const QString TurnTimeKey = QStringLiteral("turnSeconds");
const QString CardBackKey = QStringLiteral("cardBack");
const QString RelaxedKey = QStringLiteral("relaxedPace");
// The ten backs in design order.
const std::array<QString, LastBackDesign - FirstBackDesign + 1> BackNames = {
    QStringLiteral("&Lattice"), QStringLiteral("St&ripes"), QStringLiteral("&Dots"),
    QStringLiteral("&Frames"),  QStringLiteral("&Checks"),  QStringLiteral("&Waves"),
    QStringLiteral("A&rgyle"),  QStringLiteral("S&tars"),   QStringLiteral("Sc&ales"),
    QStringLiteral("Tarta&n")};
// The first entry is the default, and the order is shared with the captions in buildTurnTime and
// with mnuTurnTime. applyReaderDefaults counts on 0, no limit, standing at index 2.
constexpr std::array<int, 3> TurnTimes = {20, 60, 0};

// Hands back the action it was given, so an item can be created, named and stored in one
// expression.
QAction* named(QAction* action, const QString& name) {
    action->setObjectName(name);
    return action;
}

} // namespace

// items is held by reference and filled here, so it has to stay valid as long as the menu is used.
// The window becomes the parent and deletes this object with itself.
TableMenu::TableMenu(QMainWindow& window, TableMenuItems& items, QAction* lastPlaysShown)
    : QObject(&window)
    , m_items(items) {
    // The menu bar in the system's colours, not the table's green.
    QMenuBar* bar = window.menuBar();
    QPalette barPal = bar->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        barPal.setColor(role, QGuiApplication::palette().color(role));
    bar->setPalette(barPal);
    // Has the bar fill its background with the Window colour just set instead of leaving that to
    // what lies beneath it.
    bar->setAutoFillBackground(true);

    buildGame(window);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(lastPlaysShown);
    buildCardBack(view);
    view->addSeparator();
    m_items.mnuFullScreen =
        named(view->addAction(QStringLiteral("F&ull Screen")), QStringLiteral("mnuFullScreen"));
    m_items.mnuFullScreen->setCheckable(true);
    m_items.mnuFullScreen->setShortcut(QKeySequence(Qt::Key_F11));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    m_items.mnuHelpTopic =
        named(help->addAction(QStringLiteral("&Help Topics")), QStringLiteral("mnuHelpTopic"));
    m_items.mnuHelpTopic->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    m_items.mnuAbout =
        named(help->addAction(QStringLiteral("&About Sabilot")), QStringLiteral("mnuAbout"));
}

// Items appear in the order they are added, so the places of the calls to buildTurnTime and
// buildPace and of the optional speech and sound parts decide where those entries stand.
void TableMenu::buildGame(QMainWindow& window) {
    TableMenuItems& m = m_items;
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    m.mnuNewGame =
        named(game->addAction(QStringLiteral("&New Game")), QStringLiteral("mnuNewGame"));
    m.mnuNewGame->setShortcut(QKeySequence(Qt::Key_F2));
    m.mnuNewDeal =
        named(game->addAction(QStringLiteral("Ne&w Deal")), QStringLiteral("mnuNewDeal"));
    m.mnuNewDeal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m.mnuStartOver =
        named(game->addAction(QStringLiteral("S&tart Over")), QStringLiteral("mnuStartOver"));
    game->addSeparator();
    m.mnuUndo = named(game->addAction(QStringLiteral("Undo &Move")), QStringLiteral("mnuUndo"));
    m.mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m.mnuScore = named(game->addAction(QStringLiteral("&Score")), QStringLiteral("mnuScore"));
    m.mnuStatistics =
        named(game->addAction(QStringLiteral("Stat&istics")), QStringLiteral("mnuStatistics"));
    m.mnuHint = named(game->addAction(QStringLiteral("&Hint")), QStringLiteral("mnuHint"));
    m.mnuHint->setShortcut(QKeySequence(Qt::Key_H));

    m.mnuStrong = named(game->addAction(QStringLiteral("Str&ong Computer Players")),
                        QStringLiteral("mnuStrong"));
    m.mnuStrong->setCheckable(true);
    m.mnuStrong->setChecked(programSettings().value(StrongKey, false).toBool());
    const QString strongTip =
        QStringLiteral("Computer players think harder, from the next deal (single play only)");
    m.mnuStrong->setToolTip(strongTip);
    m.mnuStrong->setStatusTip(strongTip);
    // A QMenu keeps its actions' tool tips hidden unless told otherwise.
    game->setToolTipsVisible(true);
    // triggered fires when the item is activated and not on setChecked, so restoring the tick
    // above neither writes the setting nor emits strongChosen.
    connect(m.mnuStrong, &QAction::triggered, this, [this](bool wanted) {
        programSettings().setValue(StrongKey, wanted);
        emit strongChosen(wanted);
    });

    buildTurnTime(game);
    buildPace(game);
#ifdef SABILOT_SPEECH
    m_spoken = new SpokenMoves(
        game, [] { return std::make_unique<TtsSpeaker>(); }, this);
    m.mnuSpeak = m_spoken->action();
#endif
#ifdef SABILOT_SOUNDS
    m_sounds = new TableSounds(game, &SoundEffects::make, this);
#endif
    game->addSeparator();
    m.mnuExit = named(game->addAction(QStringLiteral("&Exit")), QStringLiteral("mnuExit"));
    m.mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TableMenu::buildTurnTime(QMenu* game) {
    QMenu* turnTime = game->addMenu(QStringLiteral("T&urn Time"));
    // A submenu's entry in its parent is the menu's own action, so the object name and the tips go
    // on that.
    turnTime->menuAction()->setObjectName(QStringLiteral("mnuTurnTime"));
    const QString turnTip = QStringLiteral("Your time for each turn (single play only)");
    turnTime->menuAction()->setToolTip(turnTip);
    turnTime->menuAction()->setStatusTip(turnTip);
    turnTime->setToolTipsVisible(true);
    auto* times = new QActionGroup(this);
    const QString captions[3] = {QStringLiteral("&20 Seconds"), QStringLiteral("&60 Seconds"),
                                 QStringLiteral("&No Limit")};
    m_turnSeconds = programSettings().value(TurnTimeKey, TurnTimes[0]).toInt();
    // A stored time that is not on offer would leave no item ticked: 45, for example, becomes 20.
    // The setting itself is left as it was until the player picks a time.
    if (std::find(TurnTimes.begin(), TurnTimes.end(), m_turnSeconds) == TurnTimes.end())
        m_turnSeconds = TurnTimes[0];
    for (std::size_t i = 0; i < TurnTimes.size(); ++i) {
        const int seconds = TurnTimes[i];
        QAction* a =
            named(turnTime->addAction(captions[i]), QStringLiteral("mnuTurnTime%1").arg(seconds));
        a->setCheckable(true);
        a->setChecked(seconds == m_turnSeconds);
        a->setToolTip(turnTip);
        a->setStatusTip(turnTip);
        // The group is exclusive, so ticking one time clears the others.
        times->addAction(a);
        connect(a, &QAction::triggered, this, [this, seconds] {
            // Set before the signal goes out, so a slot that asks turnSeconds() already gets the
            // new time.
            m_turnSeconds = seconds;
            programSettings().setValue(TurnTimeKey, seconds);
            emit turnTimeChosen(seconds);
        });
        m_items.mnuTurnTime[i] = a;
    }
}

void TableMenu::buildPace(QMenu* game) {
    QMenu* pace = game->addMenu(QStringLiteral("P&ace"));
    pace->menuAction()->setObjectName(QStringLiteral("mnuPace"));
    const QString tip =
        QStringLiteral("Relaxed: each move waits until the one before it has been said");
    pace->menuAction()->setToolTip(tip);
    pace->menuAction()->setStatusTip(tip);
    auto* group = new QActionGroup(this);
    const bool relaxed = programSettings().value(RelaxedKey, false).toBool();
    const QString captions[2] = {QStringLiteral("&Normal"), QStringLiteral("&Relaxed")};
    for (int i = 0; i < 2; ++i) {
        QAction* a = named(pace->addAction(captions[i]), i == 0 ? QStringLiteral("mnuPaceNormal")
                                                                : QStringLiteral("mnuPaceRelaxed"));
        a->setCheckable(true);
        // With relaxed false, item 0 gives false == false and is ticked, while item 1 gives true
        // == false and is not.
        a->setChecked((i == 1) == relaxed);
        group->addAction(a);
        // No member and no signal are needed here, because relaxedPace() reads the tick each time
        // it is asked.
        connect(a, &QAction::triggered, this,
                [i] { programSettings().setValue(RelaxedKey, i == 1); });
        m_items.mnuPace[i] = a;
    }
}

bool TableMenu::relaxedPace() const {
    return m_items.mnuPace[1]->isChecked();
}

bool TableMenu::applyReaderDefaults() {
    const QSettings settings = programSettings();
    // contains() tells a player who never chose from one who chose Normal, whose choice has to
    // stand.
    if (!settings.contains(RelaxedKey))
        m_items.mnuPace[1]->setChecked(true);
    // A time the player chose is kept, and No Limit needs no change. The pace may have been
    // relaxed just above even though this returns false.
    if (settings.contains(TurnTimeKey) || m_turnSeconds == 0)
        return false;
    m_turnSeconds = 0;
    // setChecked runs no triggered handler, so nothing is stored and a later run without a reader
    // starts from the usual default. For the same reason the member and the signal are handled by
    // hand here.
    m_items.mnuTurnTime[2]->setChecked(true);
    emit turnTimeChosen(0);
    return true;
}

void TableMenu::buildCardBack(QMenu* view) {
    QMenu* backs = view->addMenu(QStringLiteral("Card &Back"));
    backs->menuAction()->setObjectName(QStringLiteral("mnuCardBack"));
    auto* group = new QActionGroup(this);
    m_cardBack = programSettings().value(CardBackKey, 0).toInt();
    // A stored number outside the designs, such as 70, falls back to 0, so exactly one item is
    // ticked.
    if (m_cardBack < FirstBackDesign || m_cardBack > LastBackDesign)
        m_cardBack = 0;
    // The references captured here are used only during this call. The click handler lives on
    // after it and therefore takes design by value.
    auto add = [&](const QString& caption, int design) {
        QAction* a = named(backs->addAction(caption), QStringLiteral("mnuCardBack%1").arg(design));
        a->setCheckable(true);
        a->setChecked(design == m_cardBack);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, design] {
            m_cardBack = design;
            programSettings().setValue(CardBackKey, design);
            emit cardBackChosen(design);
        });
        return a;
    };
    add(QStringLiteral("&Any"), 0);
    backs->addSeparator();
    for (int design = FirstBackDesign; design <= LastBackDesign; ++design) {
        // Design numbers start at FirstBackDesign and names at 0, so design 53 takes BackNames[0]
        // and 62 takes BackNames[9].
        QAction* a = add(BackNames[design - FirstBackDesign], design);
        // Painted when the menu first opens, so start-up pays nothing for them.
        connect(backs, &QMenu::aboutToShow, a, [a, backs, design] {
            // An icon stays once painted, so opening the menu again does not render the card a
            // second time.
            if (a->icon().isNull())
                a->setIcon(QIcon(cardPixmap(design, ModeBack, backs->devicePixelRatioF())));
        });
    }
}

// Reads the tick itself, which buildGame restored from the settings, so there is no second copy to
// keep in step.
bool TableMenu::strongWanted() const {
    return m_items.mnuStrong->isChecked();
}

} // namespace sabilot
