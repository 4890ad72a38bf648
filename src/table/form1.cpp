// SPDX-License-Identifier: MIT
#include "table/form1.h"

#include "cards/cardfaces.h"
#include "dialogs/clicklabel.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"
#include "dialogs/frmstatistics.h"
#include "network/frmstartconfig.h"
#include "network/gamelink.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/settings.h"
#include "table/altchord.h"
#include "table/announcer.h"
#include "table/lastplays.h"
#include "table/savedgame.h"
#include "table/speechbox.h"
#include "table/spokenmoves.h"
#include "table/spokentable.h"
#include "table/tableaccessible.h"
#include "table/tablemenu.h"
#include "table/tablesounds.h"
#include "table/tablestory.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace sabilot {

namespace {

const QString GeometryKey = QStringLiteral("tableGeometry");

} // namespace

Form1::Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
             QWidget* parent)
    : QMainWindow(parent)
    , m_module(scheduler, messages, random, links)
    , m_savedGamePath(savedGamePath())
    , m_flow(m_g, m_module, *this) {
    installFontSubstitutions();
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableSurface::TableGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    m_surface = new TableSurface(this, m_g, m_flow, m_module.scheduler);
    setCentralWidget(m_surface);
    buildControls(*m_surface);
    m_surface->setSeatLabels(lblPName);
    m_story = std::make_unique<TableStory>(m_surface, lblPName);
    connect(cmdPass, &QPushButton::clicked, this, &Form1::cmdPass_Click);
    connect(cmdHit, &QPushButton::clicked, this, &Form1::cmdHit_Click);
    connect(txtWeb, &ClickLabel::clicked, this, &Form1::txtWeb_Click);
    connect(Label1, &ClickLabel::clicked, this, &Form1::Label1_Click);
    connect(m_surface, &TableSurface::painted, this, [this] {
        m_story->follow(m_g, m_module, m_flow.dealt());
        emit tablePainted();
    });
    m_announcer = new Announcer(m_surface, m_module.scheduler);
    connect(m_surface, &TableSurface::dropPressed, this, [this] {
        if (!cmdHit->isVisible() || !cmdHit->isEnabled())
            return;
        if (!markedAny()) {
            m_announcer->announce(QStringLiteral("Nothing marked: Space marks a card, Return "
                                                 "drops the marked cards"));
            return;
        }
        cmdHit->click();
    });
    // What Space did, said: the reader says nothing of a mark on its own.
    connect(m_surface, &TableSurface::markToggled, this, [this](int slot) {
        m_announcer->announce(
            cardName(m_g.deal.hand(m_g.nYou)[slot]) +
            (m_g.choice.selected[slot] ? QStringLiteral(" marked") : QStringLiteral(" unmarked")));
    });
    m_lastPlays = new LastPlays(this);
    addDockWidget(Qt::RightDockWidgetArea, m_lastPlays);
    // The panel takes its room beside the table, so the table keeps its scale when it opens
    // or closes, unless the window fills the screen.
    connect(m_lastPlays, &LastPlays::switching, this, [this](bool on) {
        const int tableWidth = m_surface->width();
        if (isMaximized() || isFullScreen())
            return;
        QTimer::singleShot(0, this, [this, on, tableWidth] {
            layout()->activate(); // the smallest window from now on has the panel or not
            const int room =
                m_lastPlays->frameGeometry().width() +
                style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
            resize(tableWidth + (on ? room : 0), height());
        });
    });
    m_menu = new TableMenu(*this, *this, m_lastPlays->shownAction());
    connectMenu();
    // The classic size is the smallest; the last size and maximised state come back.
    if (!restoreGeometry(programSettings().value(GeometryKey).toByteArray()))
        resize(sizeHint());

    Form_Load();
    drawTable();
}

Form1::~Form1() {
    m_flow.stop();
}

void Form1::connectMenu() {
    const std::pair<QAction*, void (Form1::*)()> commands[] = {
        {mnuNewGame, &Form1::mnuNewGame_Click},     {mnuNewDeal, &Form1::mnuNewDeal_Click},
        {mnuStartOver, &Form1::mnuStartOver_Click}, {mnuUndo, &Form1::mnuUndo_Click},
        {mnuScore, &Form1::mnuScore_Click},         {mnuStatistics, &Form1::mnuStatistics_Click},
        {mnuHint, &Form1::mnuHint_Click},           {mnuExit, &Form1::mnuExit_Click},
        {mnuHelpTopic, &Form1::mnuHelpTopic_Click}, {mnuAbout, &Form1::mnuAbout_Click}};
    for (const auto& [item, handler] : commands)
        connect(item, &QAction::triggered, this, handler);
    // Each deal takes the strength as it starts; the clock takes the time from its next second.
    connect(m_menu, &TableMenu::strongChosen, this,
            [this](bool wanted) { m_flow.setStrongWanted(wanted); });
    connect(m_menu, &TableMenu::turnTimeChosen, this,
            [this](int seconds) { m_flow.setTurnSeconds(seconds); });
    connect(m_menu, &TableMenu::cardBackChosen, this,
            [this](int design) { applyCardBack(design); });
    connect(mnuFullScreen, &QAction::triggered, this, [this](bool on) { mnuFullScreen_Click(on); });
    m_flow.setCardBack(m_menu->cardBack());
    // On the local turn the keyboard goes back to the hand when the last window over it closes.
    connect(&m_module.windows, &WindowPauses::resumed, this, [this] {
        if (!cmdHit->isHidden())
            m_surface->setFocus(Qt::OtherFocusReason);
    });
    new AltChordGuard(*menuBar(), *m_surface);
    // An open menu stops the clock as an open window does.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        auto pause = std::make_shared<WindowPause>();
        connect(menu, &QMenu::aboutToShow, this,
                [this, pause] { *pause = m_module.windows.hold(); });
        connect(menu, &QMenu::aboutToHide, this, [pause] { pause->release(); });
    }
    m_flow.setStrongWanted(m_menu->strongWanted());
    m_flow.setTurnSeconds(m_menu->turnSeconds());
    if (SpokenMoves* spoken = m_menu->spokenMoves())
        m_announcer->setShownListener([spoken](const QString& text) { spoken->announced(text); });
    if (TableSounds* sounds = m_menu->sounds())
        sounds->setNoticeListener([this](const QString& text) { setStatus(text); });
}

void Form1::playSound(Sound sound) {
    if (TableSounds* sounds = m_menu->sounds())
        sounds->play(sound);
}

void Form1::Form_Load() {
    GameState& g = m_g;
    g.clock.tickCount = 0;
    m_module.startDate = QDate::currentDate();
    g.shown.cTitle = "Sabilot v.1.0  ";
    setWindowTitle(QString::fromStdString(g.shown.cTitle) +
                   QStringLiteral("   Press F2 to start the game"));
    int width = 0;
    int height = 0;
    cdtInit(width, height);
    lblMano->hide();
    g.shown.revealAll = false;
    clearSpeech();
    g.clock.countdown = NoCard;
    lblCountDown->hide();
    cmdHit->hide();
    cmdPass->hide();
    mnuScore->setEnabled(false);
    mnuStartOver->setEnabled(false);
    mnuNewDeal->setEnabled(false);
    mnuUndo->setEnabled(false);
    mnuHint->setEnabled(false);
    for (auto& row : g.scores.aPlayerPoints)
        row.fill(0);
    for (QLabel* l : lblPName)
        l->hide();
    g.nYou = 1;
}

void Form1::mnuNewGame_Click() {
    if (!mnuNewGame->isEnabled())
        return;
    if (!m_flow.singleGameBegun()) {
        openLobby();
        return;
    }
    // A kept game of single play comes back at every start: New Game is the way out of it.
    const QString counted =
        !m_flow.dealUnderWay() ? QString()
        : m_flow.undoUsed()
            ? QStringLiteral(" The deal under way counts among the deals with Undo.")
            : QStringLiteral(" The deal under way counts as lost in Statistics.");
    auto pause = std::make_shared<WindowPause>(m_module.windows.hold());
    m_module.messages.ask(this, AppTitle,
                          QStringLiteral("Leave this game for a new one? Every score starts "
                                         "again at zero.") +
                              counted,
                          [self = QPointer<Form1>(this), pause](bool yes) {
                              pause->release();
                              if (!self || !yes || !self->m_flow.singleGameBegun())
                                  return;
                              self->m_flow.countLeftDeal();
                              QFile::remove(self->m_savedGamePath);
                              self->leaveNetworkGame();
                              self->openLobby();
                          });
}

void Form1::openLobby() {
    if (gameLink())
        leaveNetworkGame();
    Form_Load();
    // The lobby takes over from here and calls StartPlaying.
    auto* lobby = new frmStartConfig(*this);
    lobby->show();
    lobby->activateWindow();
    lobby->raise();
}

void Form1::mnuScore_Click() {
    if (!mnuScore->isEnabled())
        return;
    auto* board = new frmScore(m_g, m_module, this);
    board->show();
    board->activateWindow();
}

void Form1::mnuStartOver_Click() {
    if (!mnuStartOver->isEnabled() || gameLink())
        return;
    auto pause = std::make_shared<WindowPause>(m_module.windows.hold());
    m_module.messages.ask(this, AppTitle, QStringLiteral("Start over with every score at zero?"),
                          [self = QPointer<Form1>(this), pause](bool yes) {
                              if (self && yes && !self->gameLink()) {
                                  self->m_module.startDate = QDate::currentDate();
                                  self->m_flow.startOver();
                              }
                              pause->release();
                          });
}

void Form1::mnuNewDeal_Click() {
    if (!mnuNewDeal->isEnabled() || gameLink())
        return;
    if (!m_flow.dealUnderWay()) {
        m_flow.newDeal();
        return;
    }
    const QString counted = m_flow.undoUsed() ? QStringLiteral("counts among the deals with Undo")
                                              : QStringLiteral("counts as lost in Statistics");
    auto pause = std::make_shared<WindowPause>(m_module.windows.hold());
    m_module.messages.ask(this, AppTitle,
                          QStringLiteral("Leave this deal for a new one? It scores nothing and ") +
                              counted + u'.',
                          [self = QPointer<Form1>(this), pause](bool yes) {
                              pause->release();
                              if (self && yes && !self->gameLink())
                                  self->m_flow.newDeal();
                          });
}

void Form1::mnuUndo_Click() {
    if (!m_flow.undoAvailable())
        return;
    m_announcer->announce(QStringLiteral("Move taken back"));
    m_flow.undo();
    setStatus(QStringLiteral("Your last move was taken back"));
}

void Form1::resumeSavedGame() {
    const SavedGameRead read = readSavedGame(m_savedGamePath);
    if (read.status == SavedGameRead::Status::None)
        return;
    if (read.status == SavedGameRead::Status::Read && m_flow.resumeGame(read.game))
        return;
    m_module.messages.show(this, MessageIcon::Warning, AppTitle,
                           QStringLiteral("The unfinished game of the last run could not be read "
                                          "and was put aside. Press F2 to start a new game."));
}

void Form1::mnuStatistics_Click() {
    auto* statistics = new frmStatistics(m_module, this);
    statistics->show();
    statistics->activateWindow();
}

void Form1::mnuHint_Click() {
    m_flow.hint([this](const Move& hint) {
        const QString text = hint.isPass() ? QStringLiteral("Hint: Pass")
                                           : QStringLiteral("Hint: Drop the marked cards");
        setStatus(text);
        // The reader hears which cards were marked, not only that some were.
        QStringList cards;
        if (hint.cards)
            for (CardIndex c : *hint.cards)
                cards << cardName(c);
        m_announcer->announce(hint.isPass() ? text
                                            : QStringLiteral("Hint: drop ") +
                                                  cards.join(QStringLiteral(", ")));
    });
}

void Form1::mnuExit_Click() {
    close();
}

void Form1::mnuFullScreen_Click(bool on) {
    if (on) {
        m_wasMaximized = isMaximized();
        showFullScreen();
    } else if (m_wasMaximized)
        showMaximized();
    else
        showNormal();
}

void Form1::changeEvent(QEvent* event) {
    // Full screen may also end by the window manager: the item follows the window.
    if (event->type() == QEvent::WindowStateChange && mnuFullScreen)
        mnuFullScreen->setChecked(isFullScreen());
    // A reader says the window and its focus as it becomes active; the pace counts that in.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_announcer)
        m_announcer->readerSays(windowTitle() + QStringLiteral(" frame Card table"));
    QMainWindow::changeEvent(event);
}

void Form1::applyCardBack(int design) {
    m_flow.setCardBack(design);
    // A chosen back shows at once; Any keeps this deal's back and draws anew from the next.
    if (design != 0) {
        m_g.shown.backDesign = static_cast<std::uint8_t>(design);
        drawTable();
    }
}

void Form1::mnuHelpTopic_Click() {
    auto* help = new frmHelp(m_module, this);
    help->show();
    help->activateWindow();
}

void Form1::showSharedFolderHelp(QWidget& lobby) {
    // Over the lobby: the table is disabled while it is open, and so would be its children.
    auto* help = new frmHelp(m_module, &lobby);
    help->showTopic(frmHelp::SharedFolderTopic);
    help->show();
    help->activateWindow();
}

void Form1::mnuAbout_Click() {
    auto* about = new frmAbout(m_module, this);
    about->show();
    about->activateWindow();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Three other tables wait on this seat in a network deal: leaving it is asked first.
    if (gameLink() && m_flow.dealt() && !m_leaveAgreed) {
        event->ignore();
        auto pause = std::make_shared<WindowPause>(m_module.windows.hold());
        m_module.messages.ask(
            this, AppTitle,
            QStringLiteral("Leave the network game? The other players wait for this seat."),
            [self = QPointer<Form1>(this), pause](bool yes) {
                pause->release();
                if (!self || !yes)
                    return;
                self->m_leaveAgreed = true;
                // After the question's own event has been handled.
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->close();
                });
            });
        return;
    }
    // The lobby has no parent: left open it would keep the program running past its table.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* lobby = qobject_cast<frmStartConfig*>(w); lobby && lobby->isVisible())
            lobby->close();
    }
    programSettings().setValue(GeometryKey, saveGeometry());
    // The game of single play with its clock as it stands, for the next start.
    m_flow.keep();
    m_flow.stop();
    cdtTerm();
    event->accept();
}

void Form1::Label1_Click() {
    // In a network game the other hands are people's: nobody looks at them.
    if (gameLink())
        return;
    m_g.shown.revealAll = !m_g.shown.revealAll;
}

void Form1::txtWeb_Click() {
    m_module.links.openLink(this, siteAddress, 0);
}

void Form1::setGameLink(std::unique_ptr<GameLink> link) {
    if (GameLink* old = m_flow.gameLink())
        old->disconnect(this);
    m_linkNotice.clear();
    if (link) {
        // The link shows a lost seat or a stall again after a folder fault: with the way out.
        connect(link.get(), &GameLink::status, this, [this](const QString& text) {
            setStatus(!text.isEmpty() && text == m_linkNotice
                          ? text + QStringLiteral(" - F2 leaves this game")
                          : text);
        });
        // A table whose game cannot go on must not be a dead end: New Game leaves it.
        const auto noticed = [this](const QString& text) {
            m_linkNotice = text;
            setStatus(text + QStringLiteral(" - F2 leaves this game"));
            mnuNewGame->setEnabled(true);
        };
        connect(link.get(), &GameLink::seatLost, this,
                [noticed](int, const QString& text) { noticed(text); });
        connect(link.get(), &GameLink::stalled, this, noticed);
        connect(link.get(), &GameLink::dealStopped, this, [this, noticed](const QString& text) {
            m_flow.stopDeal();
            noticed(text);
        });
        connect(link.get(), &GameLink::resumed, this, [this] {
            m_linkNotice.clear();
            mnuNewGame->setEnabled(false);
        });
    }
    m_flow.setGameLink(std::move(link));
}

void Form1::leaveNetworkGame() {
    if (GameLink* old = m_flow.gameLink())
        old->disconnect(this);
    m_flow.leaveGame();
    mnuStartOver->setEnabled(false);
    mnuNewDeal->setEnabled(false);
    mnuUndo->setEnabled(false);
    for (QLabel* l : lblPName)
        l->hide();
    setStatus(QString());
    setWindowTitle(QString::fromStdString(m_g.shown.cTitle) +
                   QStringLiteral("   Press F2 to start the game"));
    mnuNewGame->setEnabled(true);
    drawTable();
}

void Form1::StartPlaying() {
    // Known once a window has been shown: a screen reader's bus is up by the first deal.
    if (!std::exchange(m_readerChecked, true) && QAccessible::isActive() &&
        m_menu->applyReaderDefaults())
        m_readerNotice = QStringLiteral("Turn Time: No Limit, as a screen reader is running");
    m_flow.StartPlaying();
}

bool Form1::markedAny() const {
    return isSeat(m_g.nYou) && std::any_of(m_g.choice.selected.begin(), m_g.choice.selected.end(),
                                           [](bool m) { return m; });
}

void Form1::cmdHit_Click() {
    m_flow.drop();
}

void Form1::cmdPass_Click() {
    m_flow.pass();
}

void Form1::drawTable() {
    m_surface->drawTable();
}

void Form1::clearSpeech() {
    for (SpeechBox* b : speech)
        b->clear();
    m_g.scores.nSabilot = 1;
}

// The flow's view

void Form1::showMoveButtons(bool drop, bool pass) {
    cmdHit->setVisible(drop);
    cmdPass->setVisible(pass);
    mnuHint->setEnabled(drop && m_flow.hintAvailable());
    if (!drop)
        clearHint();
}

void Form1::clearHint() {
    // A hint is for its turn; a network game's status line is the game's own.
    if (!gameLink() && lblMsg->text().startsWith(QStringLiteral("Hint: ")))
        setStatus(QString());
}

void Form1::localTurnBegun() {
    m_surface->showFocusFrame();
    // A window over the table keeps the keys, and a reader is not told that the hand has them:
    // the hand takes them as the last window closes.
    const bool handTakesKeys = !m_module.windows.dialogOpen();
    if (handTakesKeys)
        m_surface->setFocus(Qt::OtherFocusReason);

    const GameState& g = m_g;
    QString what;
    if (g.deal.opening())
        what = QStringLiteral("Your turn: open the deal");
    else if (!g.tablePlay || g.tablePlay->empty())
        what = QStringLiteral("Your turn: lead");
    else if (m_playJustSaid)
        what = QStringLiteral("Your turn"); // to beat what was said a moment ago
    else
        what = QStringLiteral("Your turn: beat ") + playBrief(*g.tablePlay);
    // The opening has no clock.
    if (!g.deal.opening() && m_flow.turnSeconds() > 0)
        what += QStringLiteral("; %1 seconds").arg(m_flow.turnSeconds());
    m_announcer->announce(what);
    if (handTakesKeys)
        notifyHandFocus(m_surface, m_surface->focusSlot());
    playSound(Sound::YourTurn);
}

QString Form1::spokenSeat(Seat seat) const {
    const GameState& g = m_g;
    if (seat == g.nYou)
        return QStringLiteral("You");
    // A network game's labels carry the players' names; single play says what the plates show.
    if (gameLink()) {
        const Seat byPlace[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
        for (int place = 1; place < 4; ++place)
            if (byPlace[place] == seat && !lblPName[place]->text().isEmpty())
                return lblPName[place]->text();
    }
    return frmScore::seatName(m_module, g, seat);
}

const QStringList& Form1::dealLog() const {
    return m_announcer->log();
}

void Form1::showBuenaMano(bool shown) {
    lblMano->setVisible(shown);
}

void Form1::showCountdown(const std::optional<QString>& text) {
    if (text)
        lblCountDown->setText(*text);
    lblCountDown->setVisible(text.has_value());
}

void Form1::showSpeech(SpeechPlace place, const QString& text, qreal points) {
    speech[static_cast<int>(place)]->say(text, points);
}

void Form1::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void Form1::showSeatNames(const std::array<std::optional<QString>, 4>& names, bool shown) {
    for (int i = 0; i < 4; ++i) {
        if (names[i])
            lblPName[i]->setText(*names[i]);
        if (shown)
            lblPName[i]->show();
    }
}

void Form1::setStatus(const QString& text) {
    lblMsg->setText(text.isEmpty() ? QStringLiteral("Sabilot") : text);
}

void Form1::dealBegun() {
    m_announcer->newDeal();
    m_story->newDeal();
    m_surface->glide().stop();
    m_lastPlays->clear();
    mnuScore->setEnabled(true);
    // Single play can be left for a new game at any time; a network deal runs to its end.
    mnuNewGame->setEnabled(!gameLink());
    mnuStartOver->setEnabled(!gameLink());
    mnuNewDeal->setEnabled(!gameLink());
    clearHint();
}

void Form1::redraw() {
    mnuUndo->setEnabled(m_flow.undoAvailable());
    drawTable();
}

void Form1::showRefusal(const QString& text, std::function<void()> closed) {
    m_announcer->announce(QStringLiteral("Refused: ") + text);
    m_refusalBox =
        m_module.messages.show(this, MessageIcon::None, AppTitle, text, std::move(closed));
}

void Form1::closeRefusal() {
    m_module.messages.close(std::exchange(m_refusalBox, 0));
}

void Form1::showResult(const QString& title, const QString& text, std::function<void()> closed) {
    // One line: the box's own lines, without its blank ones. A screen reader reads the box.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.prepend(title);
    m_announcer->announceInBox(lines.join(QStringLiteral(". ")));
    // The winning play stays in sight, with room around it for what is written there.
    const QRect cards =
        m_surface->scale().toSurface(m_surface->tablePlayRect().adjusted(-16, -16, 16, 24));
    const QRect keepClear(m_surface->mapToGlobal(cards.topLeft()), cards.size());
    m_resultBox = m_module.messages.showBeside(this, keepClear, MessageIcon::Information, title,
                                               text, std::move(closed));
}

void Form1::closeResult() {
    m_module.messages.close(std::exchange(m_resultBox, 0));
}

void Form1::reportMove(Seat seat, bool isPass, const CardList& cards) {
    m_story->moveMade(seat, isPass);
    if (!isPass)
        m_surface->glide().start(m_g, seat, cards);
    m_lastPlays->addMove(frmScore::seatName(m_module, m_g, seat), isPass, cards);
    if (isPass && std::exchange(m_timeRanOut, false) && seat == m_g.nYou)
        m_announcer->announce(QStringLiteral("Time ran out: you passed"));
    else
        m_announcer->announce(
            spokenSeat(seat) +
            (isPass ? QStringLiteral(" passed") : QStringLiteral(" played ") + playPhrase(cards)));
    m_playJustSaid = !isPass;
    // A seat about to win the deal; the local player knows their own hand.
    if (!isPass && seat != m_g.nYou && m_g.deal.held(seat) == 1)
        m_announcer->announce(spokenSeat(seat) + QStringLiteral(" has one card left"));
    playSound(isPass ? Sound::Pass : Sound::CardLaid);
    emit moveMade(seat, isPass, cards);
}

void Form1::reportTableCleared(Seat leader) {
    m_playJustSaid = false;
    m_lastPlays->addClear(frmScore::seatName(m_module, m_g, leader), leader == m_g.nYou);
    // The local lead is said by the turn itself.
    if (leader == m_g.nYou)
        return;
    m_announcer->announce(lblMano->text() + QStringLiteral(": ") + spokenSeat(leader) +
                          QStringLiteral(" leads"));
}

void Form1::reportDealDealt(Seat opener) {
    m_playJustSaid = false;
    if (!m_readerNotice.isEmpty())
        m_announcer->announce(std::exchange(m_readerNotice, QString()));
    m_announcer->announce(QStringLiteral("New deal: ") +
                          (opener == m_g.nYou ? QStringLiteral("you open")
                                              : spokenSeat(opener) + QStringLiteral(" opens")));
}

void Form1::reportSecondsLeft(int seconds) {
    m_timeRanOut = seconds == 0;
    if (seconds > 0)
        m_announcer->announce(QStringLiteral("%1 seconds left").arg(seconds));
}

bool Form1::speechPending() const {
    // Speak Moves tells when its line ends; a screen reader does not, so its time is reckoned.
    if (SpokenMoves* spoken = m_menu->spokenMoves(); spoken && spoken->action()->isChecked())
        return spoken->speaking();
    return m_menu->relaxedPace() && m_announcer->speaking();
}

void Form1::dealRestored(const std::vector<MoveOutcome>& moves) {
    m_surface->glide().stop();
    m_lastPlays->clear();
    m_story->newDeal();
    for (const MoveOutcome& out : moves) {
        m_story->moveMade(out.seat, out.move.isPass());
        m_lastPlays->addMove(frmScore::seatName(m_module, m_g, out.seat), out.move.isPass(),
                             out.move.cards.value_or(CardList{}));
        if (out.cleared)
            m_lastPlays->addClear(frmScore::seatName(m_module, m_g, out.next),
                                  out.next == m_g.nYou);
    }
}

void Form1::keepGame(const SavedGame& game) {
    if (!writeSavedGame(m_savedGamePath, game))
        setStatus(QStringLiteral("This game could not be kept for the next start: ") +
                  QDir::toNativeSeparators(m_savedGamePath) + QStringLiteral(" cannot be written"));
}

void Form1::reportDealScored(Seat winner) {
    playSound(Sound::DealEnd);
    emit dealScored(winner);
}

void Form1::Form_MouseDown(int, int, int X, int Y) {
    m_surface->handClick(QPoint(X, Y));
}

} // namespace sabilot
