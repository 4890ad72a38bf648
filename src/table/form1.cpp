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
#include "rules/selection.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/settings.h"
#include "services/twips.h"
#include "table/announcer.h"
#include "table/cardglide.h"
#include "table/lastplays.h"
#include "table/speechbox.h"
#include "table/spokenmoves.h"
#include "table/spokentable.h"
#include "table/tableaccessible.h"
#include "table/tablelayout.h"
#include "table/tableplace.h"
#include "table/tablestory.h"
#ifdef SABILOT_SPEECH
#include "table/ttsspeaker.h"
#endif

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace sabilot {

namespace {

const QString ComicSans = QStringLiteral("Comic Sans MS");
const QString SansSerif = QStringLiteral("MS Sans Serif");
constexpr QRgb White = 0xFFFFFF;
const QColor TableGreen(0, 128, 0);

QFont tableFont(const QString& family, qreal points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

const QString StrongKey = QStringLiteral("strongComputerPlayers");
const QString TurnTimeKey = QStringLiteral("turnSeconds");
const QString GeometryKey = QStringLiteral("tableGeometry");
constexpr std::array<int, 3> TurnTimes = {20, 60, 0};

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

// The card images the table shows, so that a new size renders them side by side.
std::vector<CardImageRequest> shownCards(const GameState& g) {
    std::vector<CardImageRequest> out;
    if (!isSeat(g.nYou))
        return out;
    for (Seat s = 1; s <= 4; ++s) {
        for (int slot = 0; slot < HandSlots; ++slot) {
            const CardIndex c = g.hands[s][slot];
            if (!isCard(c))
                continue;
            const bool marked = isSeat(g.turnSeat) && g.selected[g.turnSeat][slot];
            if (s == g.nYou || g.revealAll)
                out.push_back({faceIndex(c), marked ? ModeHighlight : ModeFace});
            else
                out.push_back({g.backDesign, ModeBack});
        }
    }
    if (g.tablePlay)
        for (const CardIndex c : *g.tablePlay)
            if (isCard(c))
                out.push_back({faceIndex(c), ModeFace});
    return out;
}

} // namespace

void installFontSubstitutions() {
    QFont::insertSubstitutions(ComicSans,
                               {QStringLiteral("Comic Neue"), QStringLiteral("Comic Sans"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(SansSerif,
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")});
}

// The persistent drawing surface: shows the table pixmap and takes the mouse-downs. The table
// grows with it; the pixmap, the widgets on it and the mouse points all go through one scale.
class TableSurface final : public QWidget {
public:
    explicit TableSurface(Form1& form)
        : QWidget(&form)
        , m_form(form)
        , m_layout(new TableLayout(this)) {
        setObjectName(QStringLiteral("surface"));
        setMinimumSize(TableScale::Classic);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return TableScale::Classic; }
    TableLayout& tableLayout() const { return *m_layout; }
    const TableScale& scale() const { return m_layout->scale(); }
    // The pixmap's pixels for each classic pixel: the scale on top of the screen's own.
    qreal pixelRatio() const { return devicePixelRatioF() * scale().factor(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        const TableScale before = scale();
        m_layout->setScale(TableScale(size()));
        // A new factor renders the cards afresh at their new size; a new margin only
        // repaints.
        if (scale().factor() != before.factor())
            m_form.paintTable();
    }
    void paintEvent(QPaintEvent*) override {
        // A move to a screen of another scale renders the table afresh, crisp there too.
        if (m_form.m_pixmap.devicePixelRatio() != pixelRatio())
            m_form.paintTable();
        QPainter p(this);
        const QRect table = scale().toSurface(QRect(QPoint(), TableScale::Classic));
        if (table != rect()) {
            const QRegion margin = QRegion(rect()).subtracted(table);
            for (const QRect& r : margin)
                p.fillRect(r, TableGreen);
        }
        p.setTransform(scale().transform());
        p.drawPixmap(0, 0, m_form.m_pixmap);
        m_form.m_glide->paint(p, TableGreen);
        // The focus frame lies over the pixmap, never in it: the table's picture stays as
        // the mouse player sees it. Yellow outside, black inside, so it shows on the green
        // and on a marked card alike; drawn in classic pixels, it grows with the table.
        if (hasFocus()) {
            const QRect r = m_form.focusRect();
            if (!r.isEmpty()) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(255, 255, 0), 3));
                p.drawRect(r.adjusted(1, 1, -2, -2));
                p.setPen(QPen(Qt::black, 1));
                p.drawRect(r.adjusted(3, 3, -4, -4));
            }
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier) ||
            !m_form.handKey(e->key()))
            QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
            m_form.m_keyboardHand = true;
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        update();
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = scale().toClassic(e->position());
        m_form.Form_MouseDown(static_cast<int>(e->button()), static_cast<int>(e->modifiers()),
                              at.x(), at.y());
    }

private:
    Form1& m_form;
    TableLayout* m_layout;
};

Form1::Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
             QWidget* parent)
    : QMainWindow(parent)
    , m_module(scheduler, messages, random, links)
    , m_flow(m_g, m_module, *this) {
    installFontSubstitutions();
    installTableAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    m_surface = new TableSurface(*this);
    setCentralWidget(m_surface);
    m_glide = std::make_unique<CardGlide>(m_module.scheduler, *m_surface);
    buildControls();
    m_announcer = new Announcer(m_surface, m_module.scheduler);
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
    buildMenu();
    // The classic size is the smallest; the last size and maximised state come back.
    if (!restoreGeometry(programSettings().value(GeometryKey).toByteArray()))
        resize(sizeHint());

    m_flow.setStrongWanted(mnuStrong->isChecked());
    Form_Load();
    paintTable();
}

Form1::~Form1() {
    m_flow.stop();
}

QWidget* Form1::surface() const {
    return m_surface;
}

const TableScale& Form1::tableScale() const {
    return m_surface->scale();
}

void Form1::buildControls() {
    QWidget* s = m_surface;

    cmdPass = new QPushButton(QStringLiteral("&Pass"), s);
    cmdPass->setObjectName(QStringLiteral("cmdPass"));
    cmdPass->setGeometry(twips(3240, 4080, 1455, 375));
    cmdPass->setFont(tableFont(ComicSans, 11.25, true));
    connect(cmdPass, &QPushButton::clicked, this, [this] { cmdPass_Click(); });

    cmdHit = new QPushButton(QStringLiteral("&Drop"), s);
    cmdHit->setObjectName(QStringLiteral("cmdHit"));
    cmdHit->setGeometry(twips(3240, 4680, 1455, 495));
    cmdHit->setFont(tableFont(ComicSans, 14.25, true));
    connect(cmdHit, &QPushButton::clicked, this, [this] { cmdHit_Click(); });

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
    m_surface->tableLayout().spanBottom(lblMsg);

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

    m_story = std::make_unique<TableStory>(s, lblPName);

    // Tab goes from the hand to Drop, Pass and the talk line.
    setTabOrder(m_surface, cmdHit);
    setTabOrder(cmdHit, cmdPass);
    setTabOrder(cmdPass, txtTalk);
}

void Form1::buildMenu() {
    // The menu bar in the system's colours, not the table's green.
    QPalette barPal = menuBar()->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        barPal.setColor(role, QGuiApplication::palette().color(role));
    menuBar()->setPalette(barPal);
    menuBar()->setAutoFillBackground(true);
    QMenu* game = menuBar()->addMenu(QStringLiteral("&Game"));
    mnuNewGame = game->addAction(QStringLiteral("&New Game"), this, [this] { mnuNewGame_Click(); });
    mnuNewGame->setObjectName(QStringLiteral("mnuNewGame"));
    mnuNewGame->setShortcut(QKeySequence(Qt::Key_F2));
    mnuStartOver =
        game->addAction(QStringLiteral("S&tart Over"), this, [this] { mnuStartOver_Click(); });
    mnuStartOver->setObjectName(QStringLiteral("mnuStartOver"));
    game->addSeparator();
    mnuScore = game->addAction(QStringLiteral("&Score"), this, [this] { mnuScore_Click(); });
    mnuScore->setObjectName(QStringLiteral("mnuScore"));
    mnuStatistics =
        game->addAction(QStringLiteral("Stat&istics"), this, [this] { mnuStatistics_Click(); });
    mnuStatistics->setObjectName(QStringLiteral("mnuStatistics"));
    mnuHint = game->addAction(QStringLiteral("&Hint"), this, [this] { mnuHint_Click(); });
    mnuHint->setObjectName(QStringLiteral("mnuHint"));
    mnuHint->setShortcut(QKeySequence(Qt::Key_H));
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

    QMenu* turnTime = game->addMenu(QStringLiteral("Turn Time"));
    turnTime->menuAction()->setObjectName(QStringLiteral("mnuTurnTime"));
    const QString turnTip = QStringLiteral("Your time for each turn (single play only)");
    turnTime->menuAction()->setToolTip(turnTip);
    turnTime->menuAction()->setStatusTip(turnTip);
    turnTime->setToolTipsVisible(true);
    auto* times = new QActionGroup(this);
    const QString timeCaptions[3] = {QStringLiteral("&20 Seconds"), QStringLiteral("&60 Seconds"),
                                     QStringLiteral("&No Limit")};
    int chosen = programSettings().value(TurnTimeKey, TurnTimes[0]).toInt();
    if (std::find(TurnTimes.begin(), TurnTimes.end(), chosen) == TurnTimes.end())
        chosen = TurnTimes[0];
    for (std::size_t i = 0; i < TurnTimes.size(); ++i) {
        QAction* a = turnTime->addAction(timeCaptions[i]);
        a->setObjectName(QStringLiteral("mnuTurnTime%1").arg(TurnTimes[i]));
        a->setCheckable(true);
        a->setChecked(TurnTimes[i] == chosen);
        a->setToolTip(turnTip);
        a->setStatusTip(turnTip);
        times->addAction(a);
        const int seconds = TurnTimes[i];
        connect(a, &QAction::triggered, this, [this, seconds] { mnuTurnTime_Click(seconds); });
        mnuTurnTime[i] = a;
    }
    m_flow.setTurnSeconds(chosen);
#ifdef SABILOT_SPEECH
    m_spoken = new SpokenMoves(
        game, [] { return std::make_unique<TtsSpeaker>(); }, this);
    mnuSpeak = m_spoken->action();
    m_announcer->setShownListener([this](const QString& text) { m_spoken->announced(text); });
#endif
    game->addSeparator();
    mnuExit = game->addAction(QStringLiteral("&Exit"), this, [this] { mnuExit_Click(); });
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(m_lastPlays->shownAction());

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
    mnuStartOver->setEnabled(false);
    mnuHint->setEnabled(false);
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
    if (gameLink())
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

void Form1::mnuStartOver_Click() {
    if (!mnuStartOver->isEnabled() || gameLink())
        return;
    m_flow.boxOpened();
    m_module.messages.ask(this, AppTitle, QStringLiteral("Start over with every score at zero?"),
                          [self = QPointer<Form1>(this)](bool yes) {
                              if (!self)
                                  return;
                              if (yes && !self->gameLink()) {
                                  self->m_module.startDate = QDate::currentDate();
                                  self->m_flow.startOver();
                              }
                              self->m_flow.boxClosed();
                          });
}

void Form1::mnuStatistics_Click() {
    m_module.dialogOpen = true;
    auto* statistics = new frmStatistics(m_module, this);
    statistics->show();
    statistics->activateWindow();
}

void Form1::mnuHint_Click() {
    m_flow.hint([this](const Move& hint) {
        const QString text = hint.isPass() ? QStringLiteral("Hint: Pass")
                                           : QStringLiteral("Hint: Drop the marked cards");
        setStatus(text);
        m_announcer->announce(text);
        notifyHandMark(m_surface, m_focusSlot);
    });
}

void Form1::mnuStrong_Click() {
    // Each deal takes the choice as it starts.
    m_flow.setStrongWanted(mnuStrong->isChecked());
    programSettings().setValue(StrongKey, mnuStrong->isChecked());
}

void Form1::mnuTurnTime_Click(int seconds) {
    m_flow.setTurnSeconds(seconds);
    programSettings().setValue(TurnTimeKey, seconds);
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
    programSettings().setValue(GeometryKey, saveGeometry());
    m_flow.stop();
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
    for (QLabel* l : lblPName)
        l->hide();
    setStatus(QString());
    setWindowTitle(QString::fromStdString(m_g.cTitle) +
                   QStringLiteral("   Press F2 to start the game"));
    mnuNewGame->setEnabled(true);
    paintTable();
}

void Form1::StartPlaying() {
    m_flow.StartPlaying();
}

void Form1::cmdHit_Click() {
    m_flow.drop();
}

void Form1::cmdPass_Click() {
    m_flow.pass();
}

void Form1::drawTable() {
    m_flow.drawTable();
}

void Form1::clearSpeech() {
    for (SpeechBox* b : speech)
        b->clear();
    m_g.nSabilot = 1;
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
    keepFocusSlot();
    // A line being typed keeps its focus; anything else gives it to the hand.
    QWidget* focused = focusWidget();
    if (!(focused == txtTalk && txtTalk->isVisible()))
        m_surface->setFocus(Qt::OtherFocusReason);
    m_surface->update();

    const GameState& g = m_g;
    QString what;
    if (g.firstMove)
        what = QStringLiteral("Your turn: open the deal");
    else if (g.tablePlay && !g.tablePlay->empty())
        what = QStringLiteral("Your turn: beat ") + playPhrase(*g.tablePlay);
    else
        what = QStringLiteral("Your turn: lead");
    // The opening has no clock.
    if (!g.firstMove && m_flow.turnSeconds() > 0)
        what += QStringLiteral("; %1 seconds").arg(m_flow.turnSeconds());
    m_announcer->announce(what);
    notifyHandFocus(m_surface, m_focusSlot);
}

QString Form1::spokenSeat(Seat seat) const {
    const GameState& g = m_g;
    if (seat == g.nYou)
        return QStringLiteral("You");
    const Seat byPlace[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
    for (int place = 1; place < 4; ++place)
        if (byPlace[place] == seat && !lblPName[place]->text().isEmpty())
            return lblPName[place]->text();
    return QStringLiteral("Player ") + QString::number(seat);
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
    m_glide->stop();
    m_lastPlays->clear();
    mnuScore->setEnabled(true);
    mnuNewGame->setEnabled(false);
    mnuStartOver->setEnabled(!gameLink());
    clearHint();
}

void Form1::redraw() {
    paintTable();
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
    // One line: the box's own lines, without its blank ones.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.prepend(title);
    m_announcer->announce(lines.join(QStringLiteral(". ")));
    // The winning play stays in sight, with room around it for what is written there.
    const QRect cards = m_surface->scale().toSurface(tablePlayRect().adjusted(-16, -16, 16, 24));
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
        m_glide->start(m_g, seat, cards);
    m_lastPlays->addMove(frmScore::seatName(m_module, m_g, seat), isPass, cards);
    m_announcer->announce(
        spokenSeat(seat) +
        (isPass ? QStringLiteral(" passed") : QStringLiteral(" played ") + playPhrase(cards)));
    emit moveMade(seat, isPass, cards);
}

void Form1::reportTableCleared(Seat leader) {
    m_lastPlays->addClear(frmScore::seatName(m_module, m_g, leader), leader == m_g.nYou);
    m_announcer->announce(
        lblMano->text() + QStringLiteral(": ") + spokenSeat(leader) +
        (leader == m_g.nYou ? QStringLiteral(" lead") : QStringLiteral(" leads")));
}

void Form1::reportDealScored(Seat winner) {
    emit dealScored(winner);
}

// Painting

void Form1::ensurePixmap() {
    // Painted in classic pixels, the cards come out at the table's size on this screen.
    const qreal dpr = m_surface->pixelRatio();
    const QSize size(qRound(SurfaceWidth * dpr), qRound(SurfaceHeight * dpr));
    if (m_pixmap.size() != size || m_pixmap.devicePixelRatio() != dpr) {
        m_pixmap = QPixmap(size);
        m_pixmap.setDevicePixelRatio(dpr);
        if (m_flow.dealt())
            prepareCardPixmaps(shownCards(m_g), dpr);
    }
}

void Form1::paintTable() {
    keepFocusSlot();
    ensurePixmap();
    m_pixmap.fill(TableGreen);
    GameState& g = m_g;
    if (m_flow.dealt() && isSeat(g.nYou) && isSeat(g.turnSeat)) {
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
            const int n = static_cast<int>(g.tablePlay->size());
            for (int i = 0; i < n; ++i) {
                const CardIndex c = (*g.tablePlay)[i];
                if (isCard(c))
                    cdtDraw(&p, tablePlayX(n, i), TablePlayY, faceIndex(c), 0, White);
            }
        }
    }
    m_story->follow(g, m_module, m_flow.dealt());
    m_surface->update();
    emit tablePainted();
}

// Selecting

int Form1::slotAt(int X, int Y) const {
    const GameState& g = m_g;
    if (Y < 350 || !isSeat(g.nYou))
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
    if (Y < 350 || !isSeat(m_g.nYou) || !m_flow.dealt())
        return;
    const int b = slotAt(X, Y);
    if (b >= 0) {
        toggleLocalSlot(m_g, b);
        // The keyboard goes on from the card last clicked.
        m_focusSlot = b;
    }
    m_keyboardHand = false;
    drawTable();
}

// The keyboard

void Form1::keepFocusSlot() {
    const GameState& g = m_g;
    if (!m_flow.dealt() || !isSeat(g.nYou)) {
        m_focusSlot = -1;
        return;
    }
    const Hand& hand = g.hands[g.nYou];
    if (m_focusSlot >= 0 && m_focusSlot < HandSlots && isCard(hand[m_focusSlot]))
        return;
    // The focused card was played: the nearest card at or left of its place takes over.
    int slot = std::min(m_focusSlot, HandSlots - 1);
    while (slot >= 0 && !isCard(hand[slot]))
        --slot;
    if (slot < 0) {
        slot = 0;
        while (slot < HandSlots && !isCard(hand[slot]))
            ++slot;
    }
    m_focusSlot = slot < HandSlots ? slot : -1;
}

QRect Form1::tablePlayRect() const {
    const GameState& g = m_g;
    if (!g.tablePlay || g.tablePlay->empty())
        return {};
    return sabilot::tablePlayRect(static_cast<int>(g.tablePlay->size()));
}

QRect Form1::focusRect() const {
    const GameState& g = m_g;
    if (!m_keyboardHand || m_focusSlot < 0 || !m_flow.dealt() || !isSeat(g.nYou))
        return {};
    const Hand& hand = g.hands[g.nYou];
    if (!isCard(hand[m_focusSlot]))
        return {};
    const bool covered = m_focusSlot < HandSlots - 1 && isCard(hand[m_focusSlot + 1]);
    const int width = covered ? std::max<int>(g.handSpacing, 8) : CardPixelWidth;
    return QRect(110 + g.handSpacing * m_focusSlot, 350, width, CardPixelHeight);
}

bool Form1::handKey(int key) {
    GameState& g = m_g;
    if (!m_flow.dealt() || !isSeat(g.nYou))
        return false;
    static constexpr int HandKeys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    if (std::find(std::begin(HandKeys), std::end(HandKeys), key) == std::end(HandKeys))
        return false;
    keepFocusSlot();
    m_keyboardHand = true;
    const Hand& hand = g.hands[g.nYou];
    auto step = [&](int from, int by) {
        for (int s = from + by; s >= 0 && s < HandSlots; s += by)
            if (isCard(hand[s]))
                return s;
        return from;
    };
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_focusSlot >= 0)
            m_focusSlot = step(m_focusSlot, key == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Home:
        if (m_focusSlot >= 0)
            m_focusSlot = step(-1, 1);
        break;
    case Qt::Key_End:
        if (m_focusSlot >= 0)
            m_focusSlot = step(HandSlots, -1);
        break;
    case Qt::Key_Space:
        // A mark by key is a click on the card.
        if (m_focusSlot >= 0)
            toggleLocalSlot(g, m_focusSlot);
        drawTable();
        notifyHandMark(m_surface, m_focusSlot);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cmdHit->isVisible() && cmdHit->isEnabled())
            cmdHit->click();
        return true;
    default:
        return false;
    }
    m_surface->update();
    notifyHandFocus(m_surface, m_focusSlot);
    return true;
}

} // namespace sabilot
