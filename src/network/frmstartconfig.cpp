// SPDX-License-Identifier: MIT
#include "network/frmstartconfig.h"

#include "network/gamefiles.h"
#include "rules/gamestate.h"
#include "services/keybuttons.h"
#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace sabilot {

namespace {

// Shows the window where a player sets up a single or network game, keeping the decisions in
// m_lobby. Edits and clicks are passed to the lobby, whose changed signal makes showModel redraw
// the controls from its state, while a repeating task has it look at the folder every second. The
// table's window is disabled while this one is open, and each way of closing enables it again.
// When the lobby reports a game ready, handOver passes on the link, if there is one, closes this
// window and starts play. Positions and sizes are in twips.
constexpr int FormHeight = 3555;
// The network frame starts at 2520, so a width of 2415 leaves it outside the window. It ends at
// 2520 + 3015 = 5535, which 5845 takes in.
constexpr int SingleWidth = 2415;
constexpr int NetworkWidth = 5845;
constexpr int ButtonTop = 3120;

constexpr int Timer1Ms = 1000;

const QString PlayNow = QStringLiteral("&Play Now");
const QString Create = QStringLiteral("Create");
const QString CloseCaption = QStringLiteral("&Close");

QFont boldFont(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

// The order matters: the controls exist before the connections that use them as context, and the
// connections are made before Form_Load, whose calls into the lobby may already signal changes.
// Without an fs the real folder is used.
frmStartConfig::frmStartConfig(LobbyTable& table, FolderFs* fs)
    // No parent: a disabled table would disable a child window along with it.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_table(table)
    , m_lobby(table.state(), table.module(), fs ? *fs : realFolder())
    , m_tasks(table.module().scheduler)
    , m_pause(table.module().windows.hold()) {
    // Closing only schedules the deletion, so code that runs after close() in the same call still
    // has a live object, though a lobby that is already closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmStartConfig"));
    setWindowTitle(QStringLiteral("New Game"));
    // The lobby never outlives its table.
    connect(&table.tableWindow(), &QObject::destroyed, this, [this] {
        // Set before the delete, because the destructor runs Form_Unload, which would otherwise
        // reach into a table whose window is being destroyed.
        m_tableGone = true;
        delete this;
    });
    // The lobby's controls are laid out for an 8 point sans serif.
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSizeF(8.25);
    // Its stand-ins run wider than the original face; a narrower cut keeps captions whole.
    small.setStretch(QFont::SemiCondensed);
    setFont(small);
    buildControls();
    connect(&m_lobby, &Lobby::changed, this, [this] { showModel(); });
    connect(&m_lobby, &Lobby::joinLineRead, lstConnectPlayer,
            [this](const QString& line) { lstConnectPlayer->addItem(line); });
    connect(&m_lobby, &Lobby::gamesListed, this,
            [this](const QStringList& games) { showGames(games); });
    connect(&m_lobby, &Lobby::boxWanted, this, [this](const QString& text) { showBox(text); });
    connect(&m_lobby, &Lobby::singleGameReady, this, [this] { handOver(nullptr); });
    connect(&m_lobby, &Lobby::networkGameReady, this, [this] { handOver(m_lobby.takeLink()); });
    Form_Load();
}

// Covers a window deleted without a close event. After a normal close the lobby is already Closed
// and Form_Unload returns at once.
frmStartConfig::~frmStartConfig() {
    Form_Unload();
}

void frmStartConfig::buildControls() {
    // The frame of the network part lies under everything else.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(twips(2520, 0, 3015, 2775));

    Label1 = new QLabel(QStringLiteral("Your Name :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(120, 240, 930, 255));

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(twips(1080, 240, 1095, 285));
    txtName->setMaxLength(static_cast<int>(gamefiles::MaxNameLength));
    // A reader names each box and list by its caption.
    Label1->setBuddy(txtName);
    txtName->installEventFilter(this);
    connect(txtName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lobby.setName(text); });

    Frame1 = new QGroupBox(QStringLiteral("Game Type"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 840, 2055, 1455));
    Frame1->setFont(boldFont(Frame1));

    Option1 = new QRadioButton(QStringLiteral("Single Player"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    // Positions are relative to Frame1, so this button stands at 120 + 240 = 360 and 840 + 360 =
    // 1200 in the window. Sharing that parent also makes the two options exclude each other.
    Option1->setGeometry(twips(240, 360, 1575, 375));
    QFont plain = font();
    plain.setBold(false); // not the frame's bold
    Option1->setFont(plain);
    Option2 = new QRadioButton(QStringLiteral("Multi Players"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips(240, 840, 1575, 375));
    Option2->setFont(plain);
    // A reader says what to do next as the game type is chosen.
    Option1->setAccessibleDescription(Lobby::instruction(Lobby::GameType::Single));
    Option2->setAccessibleDescription(Lobby::instruction(Lobby::GameType::Network));
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });

    lblFolder = new QLabel(QStringLiteral("&Folder:"), this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblFolder->setGeometry(twips(120, 2400, 540, 255));
    cboFolder = new QComboBox(this);
    cboFolder->setObjectName(QStringLiteral("cboFolder"));
    // Short choices, so the closed box shows them whole beside the network part; what each
    // means is in its tip.
    cboFolder->setGeometry(twips(660, 2370, 1740, 315));
    // The order of the items is relied on elsewhere: index 0 is the local kind and index 1 the
    // synced one, both in the handler below and in showModel.
    cboFolder->addItem(QStringLiteral("Local or LAN"));
    cboFolder->setItemData(0,
                           QStringLiteral("A folder on this machine or a share on the local "
                                          "network: files show at once"),
                           Qt::ToolTipRole);
    cboFolder->addItem(QStringLiteral("Synced folder"));
    cboFolder->setItemData(1,
                           QStringLiteral("A folder a sync program keeps in step on every "
                                          "machine: files arrive seconds late"),
                           Qt::ToolTipRole);
    cboFolder->setAccessibleName(QStringLiteral("Folder"));
    lblFolder->setBuddy(cboFolder);
    // The activated signal comes only from the user's choice, so the setCurrentIndex call in
    // showModel does not come back here as a new choice.
    connect(cboFolder, &QComboBox::activated, this, [this](int index) {
        m_lobby.chooseFolderKind(index == 1 ? FolderKind::Synced : FolderKind::Local);
    });

    lblMsg = new LinkLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(twips(120, 2880, 3615, 495));
    lblMsg->setTextFormat(Qt::RichText);
    lblMsg->setWordWrap(true);
    // "Read help for more info" is a link to the shared folder's help, by mouse or keyboard.
    lblMsg->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(lblMsg, &QLabel::linkActivated, this, [this] { m_table.showSharedFolderHelp(*this); });
    // Text from the top, as the status lies partly behind the buttons.
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdPlay = new QPushButton(PlayNow, this);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    // This is the place for a single game; showModel moves both buttons when the network part is
    // shown.
    cmdPlay->setGeometry(twips(120, ButtonTop, 1215, 375));
    cmdPlay->setFont(boldFont(cmdPlay));
    connect(cmdPlay, &QPushButton::clicked, this, [this] { cmdPlay_Click(); });

    cmdAbort = new QPushButton(CloseCaption, this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->setGeometry(twips(1440, ButtonTop, 735, 375));
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });

    lblSharePath = new QLabel(QStringLiteral("Shared Path :"), this);
    lblSharePath->setObjectName(QStringLiteral("lblSharePath"));
    lblSharePath->setGeometry(twips(2640, 120, 1215, 255));

    txtSharedPath = new QLineEdit(this);
    txtSharedPath->setObjectName(QStringLiteral("txtSharedPath"));
    txtSharedPath->setGeometry(twips(3660, 90, 1710, 285));
    lblSharePath->setBuddy(txtSharedPath);
    txtSharedPath->installEventFilter(this);
    connect(txtSharedPath, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lobby.setPath(text); });

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    // The line runs from 2760 to 5400, inside the frame. Its height is one plain pixel, not a
    // converted length.
    Line1->setGeometry(twipsRounded(2760), twipsRounded(480), twipsRounded(5400 - 2760), 1);

    Label3 = new QLabel(QStringLiteral("Connected Players"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twips(2640, 720, 2010, 255));

    lstConnectPlayer = new QListWidget(this);
    lstConnectPlayer->setObjectName(QStringLiteral("lstConnectPlayer"));
    lstConnectPlayer->setGeometry(twips(2640, 960, 2775, 840));
    lstConnectPlayer->setSelectionMode(QAbstractItemView::MultiSelection);
    lstConnectPlayer->setAccessibleName(Label3->text());

    Label2 = new QLabel(QStringLiteral("Host name"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(2640, 1920, 1530, 255));

    lstGame = new QListWidget(this);
    lstGame->setObjectName(QStringLiteral("lstGame"));
    lstGame->setGeometry(twips(2640, 2160, 2775, 450));
    lstGame->setAccessibleName(Label2->text());

    // The name, the game type, the path, the lists, then the buttons.
    setTabOrder(txtName, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, cboFolder);
    setTabOrder(cboFolder, txtSharedPath);
    setTabOrder(txtSharedPath, lstConnectPlayer);
    setTabOrder(lstConnectPlayer, lstGame);
    setTabOrder(lstGame, cmdPlay);
    setTabOrder(cmdPlay, cmdAbort);
}

void frmStartConfig::keyPressEvent(QKeyEvent* event) {
    // Play Now or Create, unless another button has the focus.
    if (pressButtonForKey(event, this, cmdPlay, cmdAbort))
        return;
    QWidget::keyPressEvent(event);
}

// Finds the open lobby of this table, or gives null. The search through top-level windows works
// because the lobby has no parent, and a closed lobby still waiting for its deletion is passed
// over.
frmStartConfig* frmStartConfig::of(const LobbyTable& table) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* lobby = qobject_cast<frmStartConfig*>(w);
        if (lobby && &lobby->m_table == &table && lobby->m_lobby.state() != Lobby::State::Closed)
            return lobby;
    }
    return nullptr;
}

// Only watches the two edits lose focus. The event is passed on to the base class, so the edits
// still handle it themselves.
bool frmStartConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtName)
            txtName_LostFocus();
        else if (watched == txtSharedPath)
            txtSharedPath_lostfocus();
    }
    return QWidget::eventFilter(watched, event);
}

// The lobby is opened before the remembered name and path are filled in, because setting each text
// fires textChanged and so calls setName or setPath on it.
void frmStartConfig::Form_Load() {
    move(twipsRounded(3255), twipsRounded(2970));
    show();
    activateWindow();
    txtName->setFocus();
    m_table.tableWindow().setEnabled(false);
    m_lobby.open();
    txtName->setText(m_table.module().lobbyName);
    txtSharedPath->setText(m_table.module().lobbyPath);
    Option1->setChecked(true);
    // Called by hand because setChecked does not emit clicked, the signal that the option's
    // handler is connected to.
    Option1_Click();
    armTimer();
}

// Reached from both closeEvent and the destructor, so the first test lets the work be done once.
// The name and path are kept in the module for the next lobby, and the tasks are cancelled before
// the lobby closes so that no later look runs on it.
void frmStartConfig::Form_Unload() {
    if (m_lobby.state() == Lobby::State::Closed || m_tableGone)
        return;
    m_pause.release();
    m_table.module().lobbyName = txtName->text();
    m_table.module().lobbyPath = txtSharedPath->text();
    m_tasks.cancelAll();
    m_lobby.close();
}

void frmStartConfig::closeEvent(QCloseEvent* event) {
    // However the lobby goes, the table must not stay disabled.
    if (!m_tableGone)
        m_table.tableWindow().setEnabled(true);
    Form_Unload();
    event->accept();
}

// Each look arms the next only after it has finished, so looks cannot pile up when one is slow.
// The wait of 1000 ms counts from the end of one look to the start of the next.
void frmStartConfig::armTimer() {
    m_tasks.after(Timer1Ms, [this] {
        Timer1_Timer();
        // The look may have started play, which closes the lobby.
        if (m_lobby.state() != Lobby::State::Closed)
            armTimer();
    });
}

void frmStartConfig::Timer1_Timer() {
    m_lobby.look();
}

namespace {

// The lobby's message as the label shows it: escaped, with the pointer to help as a link.
QString messageMarkup(const QString& message) {
    const QString help = QStringLiteral("Read help for more info");
    // Escaping comes first, so that a folder name holding an ampersand or angle brackets stays
    // text while the link added afterwards stays markup. Escaping leaves the help phrase
    // unchanged, so it is still found.
    QString html = message.toHtmlEscaped();
    html.replace(help, QStringLiteral("<a href=\"help\">") + help + QStringLiteral("</a>"));
    return html;
}

} // namespace

// Sets the controls from the lobby's state whenever it reports a change, so handlers need only
// tell the lobby and not touch the other controls.
void frmStartConfig::showModel() {
    const Lobby::Stage stage = m_lobby.stage();
    const bool single = stage == Lobby::Stage::Single;
    setFixedSize(twipsRounded(single ? SingleWidth : NetworkWidth), twipsRounded(FormHeight));
    // In the network layout Play ends at 3480 + 1215 = 4695, short of the other button at 4800,
    // which ends at 4800 + 735 = 5535, level with the frame's right edge.
    cmdPlay->move(twipsRounded(single ? 120 : 3480), twipsRounded(ButtonTop));
    cmdAbort->move(twipsRounded(single ? 1440 : 4800), twipsRounded(ButtonTop));
    // Once a game is found, cmdPlay itself reads Close, so a second closing button would be
    // redundant.
    cmdAbort->setVisible(stage != Lobby::Stage::Found);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lstConnectPlayer, lstGame, txtSharedPath, lblSharePath,
                                         Line1, Shape1, lblFolder, cboFolder})
        w->setVisible(!single);
    // The kind in use: a synced folder recognised by its sync program's marks cannot be
    // taken for a local one.
    const bool synced = m_lobby.folderKind() == FolderKind::Synced;
    cboFolder->setCurrentIndex(synced ? 1 : 0);
    // The choice is locked once the kind is recognised from the folder itself, and while the lobby
    // is seated in a game.
    cboFolder->setEnabled(!m_lobby.folderRecognised() && m_lobby.state() != Lobby::State::Seated);
    cboFolder->setToolTip(
        m_lobby.folderRecognised() ? QStringLiteral("Recognised as a synced folder") : QString());
    // These captions must agree with the branches of cmdPlay_Click: starting a single game,
    // creating one while searching, and closing once one is found.
    cmdPlay->setText(single ? PlayNow : stage == Lobby::Stage::Searching ? Create : CloseCaption);
    lblMsg->setText(messageMarkup(m_lobby.message()));
    // Read with the window's title as the lobby opens.
    setAccessibleDescription(m_lobby.message());
    // The text is written only when it differs. Setting it fires textChanged, which calls the
    // lobby again, and would also move the cursor to the end while the player is typing.
    if (txtName->text() != m_lobby.name())
        txtName->setText(m_lobby.name());
    if (txtSharedPath->text() != m_lobby.path())
        txtSharedPath->setText(m_lobby.path());
}

void frmStartConfig::showGames(const QStringList& games) {
    // Each listing replaces the whole list, so a game no longer listed disappears, and any
    // selection in the list is lost.
    lstGame->clear();
    lstGame->addItems(games);
}

void frmStartConfig::Option1_Click() {
    m_lobby.chooseSingle();
}

void frmStartConfig::Option2_Click() {
    m_lobby.chooseNetwork();
}

void frmStartConfig::txtName_LostFocus() {
    m_lobby.fillEmptyName();
}

void frmStartConfig::txtSharedPath_lostfocus() {
    m_lobby.dropTrailingSeparator();
}

void frmStartConfig::CreateGame() {
    m_lobby.CreateGame();
}

// Starting a single game does not close the window here: the lobby answers with singleGameReady,
// and handOver does the rest.
void frmStartConfig::cmdPlay_Click() {
    if (m_lobby.gameType() == Lobby::GameType::Single) {
        m_lobby.startSingle();
        return;
    }
    if (m_lobby.stage() == Lobby::Stage::Searching) {
        CreateGame();
    } else if (m_lobby.stage() == Lobby::Stage::Found) {
        m_table.tableWindow().setEnabled(true);
        close();
    }
}

void frmStartConfig::cmdAbort_Click() {
    // The table is enabled before this window goes, since a disabled window cannot take the focus.
    // closeEvent enables it too, which changes nothing by then.
    m_table.tableWindow().setEnabled(true);
    close();
}

void frmStartConfig::showBox(const QString& text) {
    // One box at a time: the looks go on every second while it is up.
    if (m_boxOpen)
        return;
    // Set before the box is shown, so that a box answered at once still leaves the flag cleared.
    // Texts that arrive while it is set are dropped, not queued.
    m_boxOpen = true;
    m_table.module().messages.show(this, MessageIcon::None, AppTitle, text,
                                   m_tasks.guard([this] { m_boxOpen = false; }));
}

// A null link means a single game, and the table's link is then left alone. A network link must be
// with the table before StartPlaying runs.
void frmStartConfig::handOver(std::unique_ptr<GameLink> link) {
    m_table.tableWindow().setEnabled(true);
    if (link)
        m_table.setGameLink(std::move(link));
    // A reference of its own, so that nothing after close() goes through this object. Play starts
    // only then, when the lobby is closed and its pause on the module's windows has been released.
    LobbyTable& table = m_table;
    close();
    table.StartPlaying();
}

} // namespace sabilot
