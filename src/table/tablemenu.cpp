// SPDX-License-Identifier: MIT
#include "table/tablemenu.h"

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
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace sabilot {

namespace {

const QString StrongKey = QStringLiteral("strongComputerPlayers");
const QString TurnTimeKey = QStringLiteral("turnSeconds");
constexpr std::array<int, 3> TurnTimes = {20, 60, 0};

QAction* named(QAction* action, const QString& name) {
    action->setObjectName(name);
    return action;
}

} // namespace

TableMenu::TableMenu(QMainWindow& window, TableMenuItems& items, QAction* lastPlaysShown)
    : QObject(&window)
    , m_items(items) {
    // The menu bar in the system's colours, not the table's green.
    QMenuBar* bar = window.menuBar();
    QPalette barPal = bar->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        barPal.setColor(role, QGuiApplication::palette().color(role));
    bar->setPalette(barPal);
    bar->setAutoFillBackground(true);

    buildGame(window);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(lastPlaysShown);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    m_items.mnuHelpTopic =
        named(help->addAction(QStringLiteral("&Help Topics")), QStringLiteral("mnuHelpTopic"));
    help->addSeparator();
    m_items.mnuAbout =
        named(help->addAction(QStringLiteral("&About Sabilot")), QStringLiteral("mnuAbout"));
}

void TableMenu::buildGame(QMainWindow& window) {
    TableMenuItems& m = m_items;
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    m.mnuNewGame =
        named(game->addAction(QStringLiteral("&New Game")), QStringLiteral("mnuNewGame"));
    m.mnuNewGame->setShortcut(QKeySequence(Qt::Key_F2));
    m.mnuStartOver =
        named(game->addAction(QStringLiteral("S&tart Over")), QStringLiteral("mnuStartOver"));
    game->addSeparator();
    m.mnuScore = named(game->addAction(QStringLiteral("&Score")), QStringLiteral("mnuScore"));
    m.mnuStatistics =
        named(game->addAction(QStringLiteral("Stat&istics")), QStringLiteral("mnuStatistics"));
    m.mnuHint = named(game->addAction(QStringLiteral("&Hint")), QStringLiteral("mnuHint"));
    m.mnuHint->setShortcut(QKeySequence(Qt::Key_H));

    m.mnuStrong = named(game->addAction(QStringLiteral("Strong Computer Players")),
                        QStringLiteral("mnuStrong"));
    m.mnuStrong->setCheckable(true);
    m.mnuStrong->setChecked(programSettings().value(StrongKey, false).toBool());
    const QString strongTip =
        QStringLiteral("Computer players think harder, from the next deal (single play only)");
    m.mnuStrong->setToolTip(strongTip);
    m.mnuStrong->setStatusTip(strongTip);
    game->setToolTipsVisible(true);
    connect(m.mnuStrong, &QAction::triggered, this, [this](bool wanted) {
        programSettings().setValue(StrongKey, wanted);
        emit strongChosen(wanted);
    });

    buildTurnTime(game);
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
}

void TableMenu::buildTurnTime(QMenu* game) {
    QMenu* turnTime = game->addMenu(QStringLiteral("Turn Time"));
    turnTime->menuAction()->setObjectName(QStringLiteral("mnuTurnTime"));
    const QString turnTip = QStringLiteral("Your time for each turn (single play only)");
    turnTime->menuAction()->setToolTip(turnTip);
    turnTime->menuAction()->setStatusTip(turnTip);
    turnTime->setToolTipsVisible(true);
    auto* times = new QActionGroup(this);
    const QString captions[3] = {QStringLiteral("&20 Seconds"), QStringLiteral("&60 Seconds"),
                                 QStringLiteral("&No Limit")};
    m_turnSeconds = programSettings().value(TurnTimeKey, TurnTimes[0]).toInt();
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
        times->addAction(a);
        connect(a, &QAction::triggered, this, [this, seconds] {
            m_turnSeconds = seconds;
            programSettings().setValue(TurnTimeKey, seconds);
            emit turnTimeChosen(seconds);
        });
        m_items.mnuTurnTime[i] = a;
    }
}

bool TableMenu::strongWanted() const {
    return m_items.mnuStrong->isChecked();
}

} // namespace sabilot
