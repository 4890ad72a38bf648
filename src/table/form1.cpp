// SPDX-License-Identifier: MIT
#include "table/form1.h"

#include "cards/cardfaces.h"
#include "cards/deal.h"
#include "dialogs/clicklabel.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"
#include "dialogs/linkopener.h"
#include "dialogs/settings.h"
#include "network/frmstartconfig.h"
#include "network/gamelink.h"
#include "rules/computer.h"
#include "rules/playflow.h"
#include "rules/seatview.h"
#include "rules/validate.h"
#include "table/messageboxes.h"
#include "table/speechbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

#include <cmath>

namespace sabilot {

namespace {

const QString ComicSans = QStringLiteral("Comic Sans MS");
const QString SansSerif = QStringLiteral("MS Sans Serif");
constexpr QRgb White = 0xFFFFFF;
const QColor TableGreen(0, 128, 0);

// Controls are laid out in twips, 15 to a pixel.
constexpr QRect twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
constexpr QPoint twipPoint(int x, int y) {
    return QPoint(x / 15, y / 15);
}

QFont tableFont(const QString& family, qreal points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Where the choice of strong computer players is kept between runs.
QSettings programSettings() {
    return QSettings(QStringLiteral("Sabilot"), QStringLiteral("Sabilot"));
}
const QString StrongKey = QStringLiteral("strongComputerPlayers");

// A number joined into a text: a blank in place of the sign when not negative.
bool validSeat(int s) {
    return s >= 1 && s <= 4;
}

// A clickable label on the table: its clicks are its own and never reach the hand below.
class TableClickLabel final : public ClickLabel {
public:
    using ClickLabel::ClickLabel;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ClickLabel::mousePressEvent(e);
        e->accept();
    }
};

QLabel* passiveLabel(QWidget* parent, const QString& name, const QRect& rect) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(rect);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void setTextColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

QString idleRemark(int index) {
    static const char* const remarks[8] = {
        "Don't just sit there hit the 3 clubs",     "Wakeup!!",
        "La la la la la la ... BOMM!! Hit Now!",    "Don't know how to play? Click Help.",
        "U Don't know how to click Help?!",         "Click the 3 flowers card then click DROP",
        "You're still waiting for my message uh?!", "Ohh.. Don't forget to visit my site.",
    };
    if (index >= 0 && index < 8)
        return QString::fromLatin1(remarks[index]);
    return QStringLiteral("Visit ") + siteAddress;
}

void installFontSubstitutions() {
    QFont::insertSubstitutions(ComicSans,
                               {QStringLiteral("Comic Neue"), QStringLiteral("Comic Sans"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(SansSerif,
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")});
}

// The persistent drawing surface: shows the table pixmap and takes the mouse-downs.
class TableSurface final : public QWidget {
public:
    explicit TableSurface(Form1& form)
        : QWidget(&form)
        , m_form(form) {
        setObjectName(QStringLiteral("surface"));
        setFixedSize(Form1::SurfaceWidth, Form1::SurfaceHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A move to a screen of another scale renders the table afresh, crisp there too.
        if (m_form.m_pixmap.devicePixelRatio() != devicePixelRatioF())
            m_form.paintTable();
        QPainter p(this);
        p.drawPixmap(0, 0, m_form.m_pixmap);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        m_form.Form_MouseDown(static_cast<int>(e->button()), static_cast<int>(e->modifiers()),
                              at.x(), at.y());
    }

private:
    Form1& m_form;
};

template <class... Args, class F> std::function<void(Args...)> Form1::resume(quint64 token, F f) {
    return [this, alive = std::weak_ptr<int>(m_alive), token, f = std::move(f)](Args... args) {
        if (alive.expired() || token != m_token || m_wait == Wait::None)
            return;
        m_wait = Wait::None;
        f(args...);
    };
}

Form1::Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
             QWidget* parent)
    : QMainWindow(parent)
    , m_module(scheduler, messages, random, links) {
    installFontSubstitutions();
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    m_surface = new TableSurface(*this);
    setCentralWidget(m_surface);
    buildControls();
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
    restartTimer();
    paintTable();
}

Form1::~Form1() {
    cancelChain();
    Scheduler& s = m_module.scheduler;
    if (m_tickTask)
        s.cancel(m_tickTask);
    if (m_remarkTask)
        s.cancel(m_remarkTask);
    if (m_link)
        m_link->leave();
}

QWidget* Form1::surface() const {
    return m_surface;
}

void Form1::buildControls() {
    QWidget* s = m_surface;

    cmdPass = new QPushButton(QStringLiteral("&Pass"), s);
    cmdPass->setObjectName(QStringLiteral("cmdPass"));
    cmdPass->setGeometry(twips(3240, 4080, 1455, 375));
    cmdPass->setFont(tableFont(ComicSans, 11.25, true));
    connect(cmdPass, &QPushButton::clicked, this, [this] {
        if (m_g.turnSeat == m_g.nYou && !chainBusy())
            cmdPass_Click();
    });

    cmdHit = new QPushButton(QStringLiteral("&Drop"), s);
    cmdHit->setObjectName(QStringLiteral("cmdHit"));
    cmdHit->setGeometry(twips(3240, 4680, 1455, 495));
    cmdHit->setFont(tableFont(ComicSans, 14.25, true));
    connect(cmdHit, &QPushButton::clicked, this, [this] {
        // The button only ever makes the local seat's move, and never inside a step of play.
        if (m_g.turnSeat == m_g.nYou && !chainBusy())
            cmdHit_Click();
    });

    cmdArrange = new QPushButton(QStringLiteral("&Arrange"), s);
    cmdArrange->setObjectName(QStringLiteral("cmdArrange"));
    cmdArrange->setGeometry(twips(4440, 6720, 1215, 300));
    cmdArrange->setFont(tableFont(ComicSans, 8.25));

    const QRect names[4] = {twips(3120, 6720, 1695, 255), twips(0, 600, 1695, 255),
                            twips(2880, 0, 1695, 255), twips(6480, 600, 1695, 255)};
    const QString captions[4] = {QStringLiteral("YOU"), QStringLiteral("Player 2"),
                                 QStringLiteral("Player 3"), QStringLiteral("Player 4")};
    for (int i = 0; i < 4; ++i) {
        QLabel* l = passiveLabel(s, QStringLiteral("lblPName%1").arg(i), names[i]);
        l->setText(captions[i]);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(tableFont(SansSerif, 8.25, true));
        setTextColour(l, Qt::white);
        lblPName[i] = l;
    }

    lblCountDown = passiveLabel(s, QStringLiteral("lblCountDown"), twips(1920, 4440, 1095, 735));
    lblCountDown->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCountDown->setFont(tableFont(SansSerif, 18, true));
    setTextColour(lblCountDown, QColor(255, 0, 0));

    lblMano = passiveLabel(s, QStringLiteral("lblMano"), twips(2880, 3960, 2175, 375));
    lblMano->setText(QStringLiteral("Buena Mano"));
    lblMano->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMano->setFont(tableFont(ComicSans, 14.25));
    setTextColour(lblMano, QColor(0, 255, 255));

    txtTalk = new QLineEdit(s);
    txtTalk->setObjectName(QStringLiteral("txtTalk"));
    txtTalk->setGeometry(twips(6240, 6360, 1815, 285));
    txtTalk->setMaxLength(50);
    txtTalk->setFont(tableFont(ComicSans, 8.25));

    lblTalk = passiveLabel(s, QStringLiteral("lblTalk"), twips(6960, 6720, 735, 255));
    lblTalk->setText(QStringLiteral("TALK"));
    lblTalk->setFont(tableFont(ComicSans, 9.75, true));
    setTextColour(lblTalk, palette().color(QPalette::HighlightedText));

    lblMyMsg = passiveLabel(s, QStringLiteral("lblMyMsg"), twips(6120, 4680, 1815, 615));
    lblMyMsg->setAlignment(Qt::AlignCenter);
    lblMyMsg->setWordWrap(true);

    auto* web = new TableClickLabel(s);
    web->makeLink();
    connect(web, &ClickLabel::clicked, this, [this] { txtWeb_Click(); });
    web->setObjectName(QStringLiteral("txtWeb"));
    web->setGeometry(twips(180, 6735, 975, 255));
    web->setText(QStringLiteral("Visit my site"));
    QFont webFont = tableFont(ComicSans, 8.25);
    webFont.setUnderline(true);
    web->setFont(webFont);
    setTextColour(web, QColor(0, 0, 255));
    web->setCursor(Qt::PointingHandCursor);
    txtWeb = web;

    auto* reveal = new TableClickLabel(s);
    connect(reveal, &ClickLabel::clicked, this, [this] { Label1_Click(); });
    reveal->setObjectName(QStringLiteral("Label1"));
    reveal->setGeometry(twips(0, 6735, 165, 240));
    Label1 = reveal;

    lblMsg = new QLabel(QStringLiteral("Sabilot"), s);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(twips(0, 6990, 8175, 285));
    lblMsg->setFrameShape(QFrame::Box);
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setAutoFillBackground(true);
    // An opaque status line in the system's colours, not the table's green.
    QPalette msgPal = lblMsg->palette();
    msgPal.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
    msgPal.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::ButtonText));
    lblMsg->setPalette(msgPal);
    lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);

    speech[0] =
        new SpeechBox(s, twips(3240, 120, 2055, 855), twipPoint(3285, 885), twipPoint(3135, 945),
                      twips(3360, 240, 1815, 615), QStringLiteral("lblMsgTop"));
    speech[1] =
        new SpeechBox(s, twips(840, 720, 2055, 855), twipPoint(960, 1485), twipPoint(720, 1590),
                      twips(960, 840, 1815, 615), QStringLiteral("lblMsgLeft"));
    speech[2] =
        new SpeechBox(s, twips(4920, 720, 2055, 855), twipPoint(7035, 1560), twipPoint(6795, 1500),
                      twips(5040, 840, 1815, 615), QStringLiteral("lblMsgRight"));
    speech[3] =
        new SpeechBox(s, twips(6000, 4560, 2055, 855), twipPoint(6090, 5325), twipPoint(5865, 5460),
                      twips(6120, 4680, 1815, 615), QStringLiteral("lblMsgBottom"));
    speech[0]->setObjectName(QStringLiteral("BoxTop"));
    speech[1]->setObjectName(QStringLiteral("BoxLeft"));
    speech[2]->setObjectName(QStringLiteral("boxRight"));
    speech[3]->setObjectName(QStringLiteral("BoxBottom"));
}

void Form1::buildMenu() {
    QMenu* game = menuBar()->addMenu(QStringLiteral("&Game"));
    mnuNewGame = game->addAction(QStringLiteral("&New Game"), this, [this] { mnuNewGame_Click(); });
    mnuNewGame->setObjectName(QStringLiteral("mnuNewGame"));
    mnuNewGame->setShortcut(QKeySequence(Qt::Key_F2));
    game->addSeparator();
    mnuScore = game->addAction(QStringLiteral("&Score"), this, [this] { mnuScore_Click(); });
    mnuScore->setObjectName(QStringLiteral("mnuScore"));
    mnuStrong = game->addAction(QStringLiteral("Strong Computer Players"));
    mnuStrong->setObjectName(QStringLiteral("mnuStrong"));
    mnuStrong->setCheckable(true);
    mnuStrong->setChecked(programSettings().value(StrongKey, false).toBool());
    const QString strongTip =
        QStringLiteral("Computer players think harder, from the next deal (single play only)");
    mnuStrong->setToolTip(strongTip);
    mnuStrong->setStatusTip(strongTip);
    game->setToolTipsVisible(true);
    connect(mnuStrong, &QAction::triggered, this, [this] { mnuStrong_Click(); });
    game->addSeparator();
    mnuExit = game->addAction(QStringLiteral("&Exit"), this, [this] { mnuExit_Click(); });
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpTopic =
        help->addAction(QStringLiteral("&Help Topics"), this, [this] { mnuHelpTopic_Click(); });
    mnuHelpTopic->setObjectName(QStringLiteral("mnuHelpTopic"));
    help->addSeparator();
    mnuAbout =
        help->addAction(QStringLiteral("&About Sabilot"), this, [this] { mnuAbout_Click(); });
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form1::Form_Load() {
    GameState& g = m_g;
    g.tickCount = 0;
    m_module.startDate = QDate::currentDate();
    g.cTitle = "Sabilot v.1.0  ";
    setWindowTitle(QString::fromStdString(g.cTitle) +
                   QStringLiteral("   Press F2 to start the game"));
    int width = 0;
    int height = 0;
    cdtInit(width, height);
    g.cardWidth = width;
    g.cardHeight = height;
    m_facesReleased = false;
    m_module.dialogOpen = false;
    buildTables(g.tables);
    lblMano->hide();
    txtTalk->hide();
    lblTalk->hide();
    g.revealAll = false;
    clearSpeech();
    g.passRun = 0;
    g.countdown = NoCard;
    lblCountDown->hide();
    cmdHit->hide();
    cmdPass->hide();
    cmdArrange->hide();
    mnuScore->setEnabled(false);
    for (auto& row : g.aPlayerPoints)
        row.fill(0);
    for (QLabel* l : lblPName)
        l->hide();
    g.awaitingMove = false;
    g.nYou = 1;
}

void Form1::mnuNewGame_Click() {
    if (!mnuNewGame->isEnabled())
        return;
    if (m_link)
        leaveNetworkGame();
    Form_Load();
    m_module.dialogOpen = true;
    // The lobby takes over from here and calls StartPlaying.
    auto* lobby = new frmStartConfig(*this);
    lobby->show();
    lobby->activateWindow();
    lobby->raise();
}

void Form1::mnuScore_Click() {
    if (!mnuScore->isEnabled())
        return;
    m_module.dialogOpen = true;
    auto* board = new frmScore(m_g, m_module, this);
    board->show();
    board->activateWindow();
}

void Form1::mnuStrong_Click() {
    // Only remembered here: each deal reads the choice as it starts.
    programSettings().setValue(StrongKey, mnuStrong->isChecked());
}

void Form1::mnuExit_Click() {
    cdtTerm();
    m_facesReleased = true;
    close();
}

void Form1::mnuHelpTopic_Click() {
    m_module.dialogOpen = true;
    auto* help = new frmHelp(m_module, this);
    help->show();
    help->activateWindow();
}

void Form1::mnuAbout_Click() {
    m_module.dialogOpen = true;
    auto* about = new frmAbout(m_module, this);
    about->show();
    about->activateWindow();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The lobby has no parent: left open it would keep the program running past its table.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* lobby = qobject_cast<frmStartConfig*>(w); lobby && lobby->isVisible())
            lobby->close();
    }
    cancelChain();
    if (m_link)
        m_link->leave();
    cdtTerm();
    m_facesReleased = true;
    event->accept();
}

void Form1::Label1_Click() {
    m_g.revealAll = !m_g.revealAll;
}

void Form1::txtWeb_Click() {
    m_module.links.openLink(this, siteAddress, 0);
}

void Form1::setStatus(const QString& text) {
    lblMsg->setText(text.isEmpty() ? QStringLiteral("Sabilot") : text);
}

void Form1::setGameLink(std::unique_ptr<GameLink> link) {
    if (m_link) {
        m_link->disconnect(this);
        m_link->leave();
        m_link.release()->deleteLater();
    }
    m_link = std::move(link);
    if (m_link) {
        connect(m_link.get(), &GameLink::status, this, &Form1::setStatus);
        // A table whose game cannot go on must not be a dead end: New Game leaves it.
        connect(m_link.get(), &GameLink::seatLost, this, [this](int, const QString& text) {
            setStatus(text + QStringLiteral(" - F2 leaves this game"));
            mnuNewGame->setEnabled(true);
        });
    }
}

void Form1::leaveNetworkGame() {
    cancelChain();
    setGameLink(nullptr);
    GameState& g = m_g;
    for (auto& p : m_module.seatPlayers)
        p = QStringLiteral("C");
    m_module.seatPlayers[0].clear();
    g.hands = GameState::emptyHands();
    g.tablePlay.reset();
    clearSelections();
    g.countdown = NoCard;
    g.awaitingMove = false;
    g.advancePending = false;
    g.nPlayerWinner = 0;
    m_dealt = false;
    m_ended = false;
    clearSpeech();
    lblMano->hide();
    lblCountDown->hide();
    cmdHit->hide();
    cmdPass->hide();
    for (QLabel* l : lblPName)
        l->hide();
    setStatus(QString());
    setWindowTitle(QString::fromStdString(g.cTitle) +
                   QStringLiteral("   Press F2 to start the game"));
    mnuNewGame->setEnabled(true);
    paintTable();
}

// The chain of turns

bool Form1::chainBusy() const {
    return m_wait != Wait::None;
}

quint64 Form1::beginWait(Wait wait) {
    if (m_stepTask) {
        m_module.scheduler.cancel(m_stepTask);
        m_stepTask = 0;
    }
    m_wait = wait;
    return ++m_token;
}

void Form1::cancelChain() {
    if (m_stepTask) {
        m_module.scheduler.cancel(m_stepTask);
        m_stepTask = 0;
    }
    m_wait = Wait::None;
    ++m_token;
    m_strong.discard();
}

void Form1::scheduleStep(int ms, std::function<void()> task) {
    const quint64 token = beginWait(Wait::Step);
    auto run = resume<>(token, [this, task = std::move(task)] {
        m_stepTask = 0;
        task();
    });
    m_stepTask =
        ms == 500 ? m_module.pause(std::move(run)) : m_module.scheduler.after(ms, std::move(run));
}

bool Form1::leading() const {
    return m_g.firstMove || !lblMano->isHidden();
}

void Form1::StartPlaying() {
    // A new deal drops whatever the last one still had pending.
    cancelChain();
    ++m_dealNumber;
    m_ended = false;
    mnuScore->setEnabled(true);
    mnuNewGame->setEnabled(false);
    // The strength of the computer seats holds for the whole deal; a network game has none.
    m_strongDeal = mnuStrong->isChecked() && !m_link;
    beginInit([this] {
        // Drawn after the deck, so the deal itself is the one the option off would give.
        if (m_strongDeal)
            m_strongSeed = static_cast<std::uint64_t>(std::ldexp(m_module.random.uniform(), 53));
        startPlayingDealt();
    });
}

void Form1::startPlayingDealt() {
    showSeatNames([this] { startPlayingNamed(); });
}

void Form1::startPlayingNamed() {
    GameState& g = m_g;
    drawTable();
    if (g.turnSeat == g.nYou) {
        startTurnClock();
        setCaptionForTurn();
        cmdHit->show();
        cmdPass->hide();
        return;
    }
    cmdHit->hide();
    cmdPass->hide();
    nextTurn();
}

void Form1::beginInit(std::function<void()> dealt) {
    GameState& g = m_g;
    // Also every field of the deal the state reset covers: selections, clock, counters.
    resetForDeal(g, drawBackDesign(m_module.random));
    lblMano->hide();
    if (!m_tickTask)
        restartTimer();
    lblCountDown->hide();
    m_dealt = false;
    shuffleAndDeal([this, dealt = std::move(dealt)] {
        clearSelections();
        paintTable();
        dealt();
    });
}

void Form1::shuffleAndDeal(std::function<void()> dealt) {
    GameState& g = m_g;
    const Deck deck = g.nYou == 1 ? shuffleDeck(m_module.random) : GameState::emptyDeck();
    auto deal = [this, dealt](const Deck& d) {
        if (!isValidDeck(d)) {
            setStatus(QStringLiteral("The deck of this deal could not be read"));
            return;
        }
        m_g.deck = d;
        dealFromDeck(m_g);
        m_dealt = true;
        dealt();
    };
    if (!m_link) {
        deal(deck);
        return;
    }
    const quint64 token = beginWait(Wait::Exchange);
    m_link->exchangeDeck(deck, resume<const Deck&>(token, deal));
}

void Form1::clearSelections() {
    sabilot::clearSelections(m_g);
}

void Form1::showSeatNames(std::function<void()> done) {
    if (m_module.seatPlayers[1] == QStringLiteral("C")) {
        lblPName[0]->setText(m_module.playerName);
        done();
        return;
    }
    for (QLabel* l : lblPName)
        l->show();
    if (!m_link) {
        done();
        return;
    }
    const quint64 token = beginWait(Wait::Exchange);
    m_link->seatNames(resume<const std::array<QString, 4>&>(
        token, [this, done](const std::array<QString, 4>& names) {
            const GameState& g = m_g;
            const Seat seats[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
            for (int i = 0; i < 4; ++i) {
                if (!validSeat(seats[i]))
                    continue;
                const QString line = names[seats[i] - 1].trimmed();
                lblPName[i]->setText(QStringLiteral("Player ") + line.left(1) +
                                     QStringLiteral(" : ") + line.mid(1));
            }
            done();
        }));
}

void Form1::setCaptionForTurn() {
    setWindowTitle(QString::fromStdString(m_g.cTitle) + QStringLiteral("    Player ") +
                   signedText(m_g.turnSeat) + QStringLiteral(" move"));
}

void Form1::nextTurn() {
    GameState& g = m_g;
    advanceTurn(g);
    if (!g.tablePlay && g.turnSeat == g.nYou)
        lblMano->show();
    setCaptionForTurn();
    if (g.turnSeat == g.nYou) {
        startTurnClock();
        cmdHit->show();
        cmdPass->setVisible(lblMano->isHidden());
        // The table may just have been cleared: show it as the local player now finds it.
        paintTable();
        return;
    }
    cmdHit->hide();
    cmdPass->hide();
    g.advancePending = true;
    playOtherSeat();
    drawTable();
}

void Form1::playOtherSeat() {
    GameState& g = m_g;
    lblMano->hide();
    if (m_module.seatPlayers[g.turnSeat] != QStringLiteral("C")) {
        // The move comes from the folder: Timer_Timer polls it and resumes here.
        g.awaitingMove = true;
        beginWait(Wait::RemoteMove);
        return;
    }
    if (m_strongDeal)
        g.otherPlay = m_strong.take(seatView(g, g.turnSeat), m_strongSeed);
    else
        g.otherPlay = chooseComputerMove(g).handSlots;
    finishOtherSeat();
}

void Form1::prepareStrongMove() {
    GameState next = m_g;
    advanceTurn(next);
    const Seat seat = next.turnSeat;
    if (!validSeat(seat) || seat == next.nYou || m_module.seatPlayers[seat] != QStringLiteral("C"))
        return;
    m_strong.prepare(seatView(next, seat), m_strongSeed);
}

void Form1::finishOtherSeat() {
    markMove(m_g, Move{m_g.otherPlay});
    cmdHit_Click();
}

void Form1::takeRemoteMove(const std::optional<CardList>& move) {
    m_wait = Wait::None;
    m_g.otherPlay = move;
    finishOtherSeat();
    drawTable();
}

void Form1::cmdHit_Click() {
    GameState& g = m_g;
    const Seat seat = g.turnSeat;
    if (!validSeat(seat) || g.moveCount[seat] == 0)
        return;
    g.lastWasPass = false;
    if (g.moveCount[seat] == NoCard) {
        applyMove(g, Move::pass());
        if (seat == g.nYou) {
            cmdHit->hide();
            cmdPass->hide();
        }
        emit moveMade(seat, true, CardList{});
        if (m_link)
            m_link->writeMove(g, true, CardList{});
        ShowMessage(QStringLiteral("PASS"), 0, [this] { drawTable(); });
        return;
    }
    if (seat == g.nYou) {
        collectMyPlay(g);
        if (!validateMove(g, g.myPlay.value_or(CardList{}), g.tablePlay)) {
            m_module.messages.show(this, MessageIcon::None, AppTitle,
                                   QStringLiteral("Player ") + signedText(seat) +
                                       QStringLiteral(": ") + QString::fromStdString(g.errorText));
            // Validating a lead may leave a placeholder where the table play would be.
            if (leading())
                g.tablePlay.reset();
            return;
        }
    }
    applyMove(g, markedMove(g));
    const CardList played = g.tablePlay.value_or(CardList{});
    if (m_link)
        m_link->writeMove(g, false, played);
    emit moveMade(seat, false, played);
    if (seat == g.nYou) {
        cmdHit->hide();
        cmdPass->hide();
    }
    lblCountDown->hide();
    drawTable();
}

void Form1::cmdPass_Click() {
    GameState& g = m_g;
    lblCountDown->hide();
    g.countdown = NoCard;
    g.moveCount[g.nYou] = NoCard;
    cmdHit_Click();
    drawTable();
}

// Painting

void Form1::ensurePixmap() {
    const qreal dpr = m_surface->devicePixelRatioF();
    const QSize size(qRound(SurfaceWidth * dpr), qRound(SurfaceHeight * dpr));
    if (m_pixmap.size() != size || m_pixmap.devicePixelRatio() != dpr) {
        m_pixmap = QPixmap(size);
        m_pixmap.setDevicePixelRatio(dpr);
    }
}

void Form1::paintTable() {
    ensurePixmap();
    m_pixmap.fill(TableGreen);
    GameState& g = m_g;
    if (m_dealt && validSeat(g.nYou) && validSeat(g.turnSeat)) {
        QPainter p(&m_pixmap);
        if (g.topIndex[g.nYou] > 0)
            g.handSpacing = static_cast<std::uint8_t>(std::min(220 / g.topIndex[g.nYou], 255));
        if (g.handSpacing > 71)
            g.handSpacing = 72;
        const Hand& mine = g.hands[g.nYou];
        const Hand& across = g.hands[g.acrossSeat];
        const Hand& left = g.hands[g.nextSeat];
        const Hand& right = g.hands[g.prevSeat];
        const int back = g.backDesign;
        // A fanned card mostly lies under the next one: paint only what shows of it, plus
        // the strip under the next card's rounded corners. The picture is the same; a
        // repaint moves less than half the pixels.
        constexpr int CornerAllowance = 8;
        auto drawCard = [&p](int x, int y, int card, int mode, bool covered, QSize shows) {
            if (covered)
                p.setClipRect(QRect(QPoint(x, y), shows));
            else
                p.setClipping(false);
            cdtDraw(&p, x, y, card, mode, White);
        };
        const int hs = g.handSpacing;
        const int sideStep = g.revealAll ? 20 : 15;
        const QSize local(hs + CornerAllowance, CardPixelHeight);
        const QSize top(20 + CornerAllowance, CardPixelHeight);
        const QSize side(CardPixelWidth, sideStep + CornerAllowance);
        for (int s = 0; s < HandSlots; ++s) {
            const int m = g.selected[g.turnSeat][s] ? 2 : 0;
            const bool last = s == HandSlots - 1;
            if (isCard(mine[s]))
                drawCard(110 + hs * s, 350, faceIndex(mine[s]), m, !last && isCard(mine[s + 1]),
                         local);
            if (isCard(across[s])) {
                const bool covered = !last && isCard(across[s + 1]);
                if (g.revealAll)
                    drawCard(110 + 20 * s, 15, faceIndex(across[s]), m, covered, top);
                else
                    drawCard(110 + 20 * s, 15, back, 1, covered, top);
            }
            for (const auto& [hand, x] : {std::pair{&left, 10}, std::pair{&right, 465}}) {
                const CardIndex c = (*hand)[s];
                if (!isCard(c))
                    continue;
                const bool covered = !last && isCard((*hand)[s + 1]);
                if (g.revealAll)
                    drawCard(x, 65 + 20 * s, faceIndex(c), m, covered, side);
                else
                    drawCard(x, 65 + 15 * s, back, 1, covered, side);
            }
        }
        p.setClipping(false);
        if (g.tablePlay && !g.tablePlay->empty()) {
            const int u = static_cast<int>(g.tablePlay->size()) - 1;
            const int o = 100 - 10 * u - (u == 4 ? 12 : 0);
            for (int i = 0; i <= u; ++i) {
                const CardIndex c = (*g.tablePlay)[i];
                if (isCard(c))
                    cdtDraw(&p, 110 + o + 40 * i, 150, faceIndex(c), 0, White);
            }
        }
    }
    m_surface->update();
    emit tablePainted();
}

void Form1::drawTable() {
    paintTable();
    // Inside a step of play (a click during a pause) the table only repaints; the pending
    // step continues the chain.
    if (chainBusy())
        return;
    afterPaint();
}

void Form1::afterPaint() {
    GameState& g = m_g;
    const bool dealOver = g.nPlayerWinner != 0 && !m_ended;
    if (!dealOver && !g.advancePending)
        return;
    auto next = [this] {
        GameState& g = m_g;
        if (g.nPlayerWinner != 0 && !m_ended) {
            endOfDeal();
            return;
        }
        if (g.advancePending) {
            g.advancePending = false;
            nextTurn();
        }
    };
    // Every table play lies 500 ms before play goes on.
    if (g.tablePlay) {
        scheduleStep(500, next);
        // The next seat thinks while the play lies.
        if (m_strongDeal && !dealOver)
            prepareStrongMove();
    } else {
        next();
    }
}

void Form1::endOfDeal() {
    GameState& g = m_g;
    m_ended = true;
    const Seat winner = g.nPlayerWinner;
    scoreDeal(g);
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Winner Player ") + signedText(winner) + crlf + crlf +
                   QStringLiteral("Total Remaining Cards") + crlf;
    for (Seat k = 1; k <= 4; ++k)
        text += QStringLiteral("Player %1 : ").arg(k) + signedText(cardsHeld(g, k)) + crlf;
    text += crlf + QStringLiteral("To view the score click the menu GAME -> SCORE");
    const QString title =
        g.nSabilot == 2 ? QStringLiteral("SABILOT X 2") : QStringLiteral("WINNER");
    const quint64 token = beginWait(Wait::ResultBox);
    emit dealScored(winner);
    m_module.messages.show(this, MessageIcon::Information, title, text, resume<>(token, [this] {
                               if (!m_link) {
                                   StartPlaying();
                                   return;
                               }
                               const quint64 t = beginWait(Wait::Handshake);
                               m_link->readyHandshake(m_g, resume<>(t, [this] { StartPlaying(); }));
                           }));
}

// Selecting

int Form1::slotAt(int X, int Y) const {
    const GameState& g = m_g;
    if (Y < 350 || !validSeat(g.nYou))
        return -1;
    int hit = -1;
    for (int b = 0; b < HandSlots; ++b) {
        if (g.hands[g.nYou][b] == NoCard)
            continue;
        const int left = 110 + b * g.handSpacing;
        const int right = 109 + (b + 1) * g.handSpacing + (b == g.topIndex[g.nYou] ? 50 : 0);
        if (left < X && X < right)
            hit = b;
    }
    return hit;
}

void Form1::Form_MouseDown(int, int, int X, int Y) {
    GameState& g = m_g;
    if (Y < 350 || !validSeat(g.nYou) || !m_dealt)
        return;
    const int b = slotAt(X, Y);
    if (b >= 0) {
        const Seat you = g.nYou;
        if (g.selected[you][b]) {
            g.selected[you][b] = false;
            if (g.moveCount[you] > 0 && g.moveCount[you] != NoCard)
                --g.moveCount[you];
            updateSelOrder(false, b);
        } else if (g.moveCount[you] >= 5 && g.moveCount[you] != NoCard) {
            // no sixth card
        } else {
            g.moveCount[you] = g.moveCount[you] == NoCard ? 1 : g.moveCount[you] + 1;
            g.selected[you][b] = true;
            updateSelOrder(true, b);
        }
    }
    drawTable();
}

void Form1::updateSelOrder(bool selecting, int slot) {
    GameState& g = m_g;
    if (!g.tablePlay || g.tablePlay->empty())
        return;
    const int limit = static_cast<int>(std::min<std::size_t>(g.tablePlay->size(), 5));
    auto dropEntry = [&g](int i) {
        for (int j = i; j < 4; ++j)
            g.selOrder[j] = g.selOrder[j + 1];
        g.selOrder[4] = NoCard;
    };
    if (selecting) {
        if (g.selCount < 5)
            g.selOrder[g.selCount] = static_cast<std::uint8_t>(slot);
        ++g.selCount;
        if (g.selCount > limit) {
            --g.selCount;
            dropEntry(0);
        }
    } else {
        if (g.selCount > 0)
            --g.selCount;
        for (int i = 0; i < 5; ++i) {
            if (g.selOrder[i] == slot) {
                dropEntry(i);
                break;
            }
        }
    }
    const Seat you = g.nYou;
    g.selected[you].fill(false);
    g.moveCount[you] = g.selCount;
    for (int i = 0; i < g.selCount; ++i) {
        if (g.selOrder[i] < HandSlots)
            g.selected[you][g.selOrder[i]] = true;
    }
}

// Clock, remarks and speech

void Form1::restartTimer() {
    Scheduler& s = m_module.scheduler;
    if (m_tickTask)
        s.cancel(m_tickTask);
    m_tickTask = s.after(TickMs, [this] {
        m_tickTask = 0;
        restartTimer();
        Timer_Timer();
    });
}

void Form1::startTurnClock() {
    // Whole seconds from the start of the turn: the automatic pass comes 21 s after it.
    m_g.countdown = 0;
    m_g.tickCount = 0;
    restartTimer();
}

void Form1::Timer_Timer() {
    GameState& g = m_g;
    if (m_module.dialogOpen)
        return;
    if (g.awaitingMove && m_wait == Wait::RemoteMove && m_link) {
        if (const std::optional<RemoteMove> move = m_link->readMove(g)) {
            g.awaitingMove = false;
            takeRemoteMove(move->isPass ? std::nullopt : std::optional<CardList>(move->handSlots));
            return;
        }
    }
    if (++g.tickCount < 20)
        return;
    g.tickCount = 0;
    if (g.countdown < NoCard && g.firstMove) {
        ++g.countdown;
        if (g.countdown % 20 == 0) {
            const int aRand = m_module.random.below(3) + 1;
            ShowMessage(idleRemark(g.remarkIndex), aRand);
            g.remarkIndex = g.remarkIndex >= 8 ? 0 : g.remarkIndex + 1;
        }
        if (g.countdown >= 100)
            g.countdown = 0;
    }
    if (g.countdown == NoCard || g.firstMove)
        return;
    ++g.countdown;
    lblCountDown->setText(signedText(21 - g.countdown));
    lblCountDown->show();
    if (g.countdown <= 20)
        return;
    lblCountDown->hide();
    g.countdown = NoCard;
    cmdPass_Click();
}

void Form1::ShowMessage(const QString& cMsg, int aRand, std::function<void()> after) {
    const GameState& g = m_g;
    const qreal points = cMsg.size() < 8 ? 18 : cMsg.size() < 18 ? 14 : 10;
    SpeechBox* box = nullptr;
    if (aRand == 1 || g.turnSeat == g.acrossSeat)
        box = speech[0];
    else if (aRand == 2 || g.turnSeat == g.nextSeat)
        box = speech[1];
    else if (aRand == 3 || g.turnSeat == g.prevSeat)
        box = speech[2];
    else if (g.turnSeat == g.nYou)
        box = speech[3];
    Scheduler& s = m_module.scheduler;
    if (m_remarkTask) {
        // A seat speaking in the game takes over from a remark still showing.
        s.cancel(m_remarkTask);
        m_remarkTask = 0;
        clearSpeech();
    }
    if (box)
        box->say(cMsg, points);
    if (aRand == 0) {
        scheduleStep(500, [this, after = std::move(after)] {
            clearSpeech();
            if (after)
                after();
        });
        return;
    }
    m_remarkTask = s.after(1500, [this, after = std::move(after)] {
        m_remarkTask = 0;
        clearSpeech();
        if (after)
            after();
    });
}

void Form1::clearSpeech() {
    for (SpeechBox* b : speech)
        b->clear();
    m_g.nSabilot = 1;
}

} // namespace sabilot
