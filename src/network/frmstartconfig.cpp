// SPDX-License-Identifier: MIT
#include "network/frmstartconfig.h"

#include "cards/gamestate.h"
#include "network/gamefiles.h"
#include "services/cardmodule.h"
#include "services/keybuttons.h"
#include "services/messageboxes.h"
#include "services/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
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

constexpr int FormHeight = 3555;
constexpr int SingleWidth = 2415;
constexpr int NetworkWidth = 5845;
constexpr int ButtonTop = 3120;

const QString PlayNow = QStringLiteral("&Play Now");
const QString Create = QStringLiteral("Create");
const QString CloseCaption = QStringLiteral("&Close");
const QString NetworkText = QStringLiteral("Network Game. Required 4 players. Read help for more "
                                           "info. Waiting for the 4th player");
const QString Full = QStringLiteral("Sorry only 4 players allowed");
// A game whose files changed this recently is still played, also without heartbeats.
constexpr qint64 LiveFilesMs = 60000;

bool endsWithSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

QFont boldFont(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

frmStartConfig::frmStartConfig(LobbyTable& table, FolderFs* fs)
    // No parent: a disabled table would disable a child window along with it.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_table(table)
    , m_fs(fs ? *fs : realFolder())
    , m_worker(FolderWorker::forScheduler(table.module().scheduler))
    , m_tasks(table.module().scheduler) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmStartConfig"));
    setWindowTitle(QStringLiteral("New Game"));
    // The lobby never outlives its table.
    connect(&table.tableWindow(), &QObject::destroyed, this, [this] {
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
    Form_Load();
}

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
    txtName->installEventFilter(this);

    Frame1 = new QGroupBox(QStringLiteral("Game Type"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 840, 2055, 1455));
    Frame1->setFont(boldFont(Frame1));

    Option1 = new QRadioButton(QStringLiteral("Single Player"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twips(240, 360, 1575, 375));
    QFont plain = font();
    plain.setBold(false); // not the frame's bold
    Option1->setFont(plain);
    Option2 = new QRadioButton(QStringLiteral("Multi Players"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips(240, 840, 1575, 375));
    Option2->setFont(plain);
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(twips(120, 2880, 3615, 495));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    // Text from the top, as the status lies partly behind the buttons.
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdPlay = new QPushButton(PlayNow, this);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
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
    txtSharedPath->installEventFilter(this);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(twipsRounded(2760), twipsRounded(480), twipsRounded(5400 - 2760), 1);

    Label3 = new QLabel(QStringLiteral("Connected Players"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twips(2640, 720, 2010, 255));

    lstConnectPlayer = new QListWidget(this);
    lstConnectPlayer->setObjectName(QStringLiteral("lstConnectPlayer"));
    lstConnectPlayer->setGeometry(twips(2640, 960, 2775, 840));
    lstConnectPlayer->setSelectionMode(QAbstractItemView::MultiSelection);

    Label2 = new QLabel(QStringLiteral("Host name"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(2640, 1920, 1530, 255));

    lstGame = new QListWidget(this);
    lstGame->setObjectName(QStringLiteral("lstGame"));
    lstGame->setGeometry(twips(2640, 2160, 2775, 450));

    // The name, the game type, the path, the lists, then the buttons.
    setTabOrder(txtName, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, txtSharedPath);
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

frmStartConfig* frmStartConfig::of(const LobbyTable& table) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* lobby = qobject_cast<frmStartConfig*>(w);
        if (lobby && &lobby->m_table == &table && !lobby->m_unloaded)
            return lobby;
    }
    return nullptr;
}

bool frmStartConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtName)
            txtName_LostFocus();
        else if (watched == txtSharedPath)
            txtSharedPath_lostfocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmStartConfig::Form_Load() {
    move(twipsRounded(3255), twipsRounded(2970));
    show();
    activateWindow();
    txtName->setFocus();
    m_table.tableWindow().setEnabled(false);
    m_table.state().nYou = NoCard;
    txtName->setText(m_table.module().lobbyName);
    txtSharedPath->setText(m_table.module().lobbyPath);
    Option1->setChecked(true);
    Option1_Click();
    showSingleLayout();
    m_lastJoinLine = QStringLiteral("~@");
    armTimer();
}

void frmStartConfig::Form_Unload() {
    if (m_unloaded || m_tableGone)
        return;
    m_unloaded = true;
    m_table.module().dialogOpen = false;
    m_table.module().lobbyName = txtName->text();
    m_table.module().lobbyPath = txtSharedPath->text();
    m_tasks.cancelAll();
    // A seat taken but never played stays counted in the join file; its heartbeat stops, so
    // the other tables report it once the game has started.
    m_game.reset();
}

void frmStartConfig::closeEvent(QCloseEvent* event) {
    // However the lobby goes, the table must not stay disabled.
    if (!m_tableGone)
        m_table.tableWindow().setEnabled(true);
    Form_Unload();
    event->accept();
}

void frmStartConfig::armTimer() {
    m_tasks.after(Timer1Ms, [this] {
        if (m_unloaded)
            return;
        Timer1_Timer();
        if (!m_unloaded)
            armTimer();
    });
}

void frmStartConfig::showSingleLayout() {
    setFixedSize(twipsRounded(SingleWidth), twipsRounded(FormHeight));
    cmdPlay->move(twipsRounded(120), twipsRounded(ButtonTop));
    cmdAbort->move(twipsRounded(1440), twipsRounded(ButtonTop));
    cmdAbort->show();
    for (QWidget* w : std::initializer_list<QWidget*>{lstConnectPlayer, lstGame, txtSharedPath,
                                                      lblSharePath, Line1, Shape1})
        w->hide();
}

void frmStartConfig::showNetworkLayout() {
    setFixedSize(twipsRounded(NetworkWidth), twipsRounded(FormHeight));
    cmdPlay->move(twipsRounded(3480), twipsRounded(ButtonTop));
    cmdAbort->move(twipsRounded(4800), twipsRounded(ButtonTop));
    cmdAbort->show();
    for (QWidget* w : std::initializer_list<QWidget*>{lstConnectPlayer, lstGame, txtSharedPath,
                                                      lblSharePath, Line1, Shape1})
        w->show();
    cmdPlay->setEnabled(true);
    cmdPlay->setText(Create);
}

void frmStartConfig::Option1_Click() {
    showSingleLayout();
    lblMsg->setText(QStringLiteral("Click PLAY NOW"));
    cmdPlay->setEnabled(true);
    cmdPlay->setText(PlayNow);
}

void frmStartConfig::Option2_Click() {
    showNetworkLayout();
    m_folderMessage = false;
    lblMsg->setText(NetworkText);
}

void frmStartConfig::txtName_LostFocus() {
    if (txtName->text().isEmpty())
        txtName->setText(QStringLiteral("You"));
}

void frmStartConfig::txtSharedPath_lostfocus() {
    const QString path = txtSharedPath->text();
    if (endsWithSeparator(path))
        txtSharedPath->setText(path.chopped(1));
}

void frmStartConfig::removeTrailingSeparator() {
    txtSharedPath_lostfocus();
}

void frmStartConfig::cmdPlay_Click() {
    CardModule& module = m_table.module();
    module.dialogOpen = false;
    if (Option2->isChecked()) {
        if (cmdPlay->text() == Create) {
            CreateGame();
        } else if (cmdPlay->text() == CloseCaption) {
            m_table.tableWindow().setEnabled(true);
            close();
        }
        return;
    }
    txtName_LostFocus();
    for (Seat s = 1; s <= 4; ++s)
        module.seatPlayers[s] = QStringLiteral("C");
    module.playerName = txtName->text();
    m_table.state().nYou = 1;
    m_table.tableWindow().setEnabled(true);
    LobbyTable& table = m_table;
    close();
    table.StartPlaying();
}

void frmStartConfig::cmdAbort_Click() {
    m_table.module().dialogOpen = false;
    m_table.tableWindow().setEnabled(true);
    close();
}

void frmStartConfig::showBox(const QString& text) {
    // One box at a time: the looks go on every second while it is up.
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    m_table.module().messages.show(this, MessageIcon::None, AppTitle, text,
                                   m_tasks.guard([this] { m_boxOpen = false; }));
}

std::optional<QString> frmStartConfig::networkName() {
    txtName_LostFocus();
    const QString typed = txtName->text();
    const gamefiles::SafeName safe = gamefiles::fileSafeName(typed.toStdString());
    if (safe.check == gamefiles::NameCheck::Refused) {
        if (m_refusedName != typed) {
            m_refusedName = typed;
            showBox(QStringLiteral("The name \"%1\" cannot be used in a network game, because it "
                                   "becomes part of file names. Please type another name.")
                        .arg(typed));
        }
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(safe.name.data(), qsizetype(safe.name.size()));
    if (safe.check == gamefiles::NameCheck::Changed) {
        txtName->setText(name);
        showBox(QStringLiteral("Your name becomes part of file names, so it was changed to "
                               "\"%1\": letters, digits, blanks and most punctuation are fine, "
                               "but not \\ / : * ? \" < > |, leading dots or two dots in a row.")
                    .arg(name));
    }
    return name;
}

template <class R>
void frmStartConfig::onFolder(std::function<R()> job, std::function<void(R)> done) {
    m_worker->run<R>(this, std::move(job), [this, done = std::move(done)](R result) {
        if (!m_unloaded)
            done(std::move(result));
    });
}

void frmStartConfig::CreateGame() {
    if (m_game || m_seating || m_checkingAlive)
        return; // already seated in a game of our own, or on the way there
    removeTrailingSeparator();
    const std::optional<QString> name = networkName();
    if (!name)
        return;
    const QString path = txtSharedPath->text();
    if (path.isEmpty()) {
        setFolderMessage(QStringLiteral("The shared path \"%1\" cannot be reached").arg(path));
        return;
    }
    const GameFileNames files(QDir::toNativeSeparators(QDir(path).filePath(*name)));
    using Beats = std::array<std::optional<quint32>, 4>;
    struct Found {
        Beats beats;
        qint64 changedMs = 0; // the newest change of the five game files
    };
    FolderFs& fs = m_fs;
    m_checkingAlive = true;
    onFolder<std::optional<Found>>(
        [&fs, path, files]() -> std::optional<Found> {
            if (!fs.dirExists(path))
                return std::nullopt;
            Found found{heartbeats(fs, files)};
            for (const QString& f :
                 {files.join(), files.names(), files.deck(), files.move(), files.ready()}) {
                const FileRead r = fs.read(f, gamefiles::MaxFileBytes);
                if (r.status == FileRead::Status::Ok)
                    found.changedMs = std::max(found.changedMs, r.modifiedMs);
            }
            return found;
        },
        [this, path, files, game = *name](std::optional<Found> found) {
            if (!found) {
                m_checkingAlive = false;
                setFolderMessage(
                    QStringLiteral("The shared path \"%1\" cannot be reached").arg(path));
                return;
            }
            const std::optional<Beats> before = found->beats;
            const QString refused = QStringLiteral("The game of \"%1\" is still being played in "
                                                   "this folder. Type another name to create a "
                                                   "game.")
                                        .arg(game);
            // Heartbeats left there may be a game still played: only a game whose seats
            // stopped beating may be replaced, so look twice, a few beats apart.
            if (std::none_of(before->begin(), before->end(),
                             [](const auto& b) { return b.has_value(); })) {
                m_checkingAlive = false;
                // Seats of another program write no heartbeats: its files are its pulse.
                if (QDateTime::currentMSecsSinceEpoch() - found->changedMs < LiveFilesMs) {
                    showBox(refused);
                    return;
                }
                replaceGame(files);
                return;
            }
            m_tasks.after(2 * FolderTiming{}.heartbeatMs + 500, [this, files, before, refused] {
                if (m_game || !Option2->isChecked()) {
                    m_checkingAlive = false;
                    return;
                }
                FolderFs& fs = m_fs;
                onFolder<Beats>([&fs, files] { return heartbeats(fs, files); },
                                [this, files, before, refused](Beats after) {
                                    m_checkingAlive = false;
                                    if (m_game)
                                        return;
                                    for (std::size_t s = 0; s < after.size(); ++s) {
                                        if (after[s] && after[s] != (*before)[s]) {
                                            showBox(refused);
                                            return;
                                        }
                                    }
                                    replaceGame(files);
                                });
            });
        });
}

std::array<std::optional<quint32>, 4> frmStartConfig::heartbeats(FolderFs& fs,
                                                                 const GameFileNames& files) {
    std::array<std::optional<quint32>, 4> out;
    for (int s = 1; s <= 4; ++s) {
        const FileRead r = fs.read(files.heartbeat(s), gamefiles::MaxFileBytes);
        if (r.status == FileRead::Status::Ok)
            out[s - 1] =
                gamefiles::readHeartbeat({r.bytes.constData(), std::size_t(r.bytes.size())});
    }
    return out;
}

void frmStartConfig::replaceGame(const GameFileNames& files) {
    if (m_game || m_seating)
        return;
    m_table.state().Player1Name = files.prefix().toStdString();
    m_seating = true;
    FolderFs& fs = m_fs;
    // Only this game's own files go: a user's "Ann.docx" next to them stays.
    onFolder<QStringList>([&fs, files] { return deleteGameFiles(fs, files); },
                          [this](QStringList failed) {
                              m_seating = false;
                              if (!failed.isEmpty()) {
                                  setFolderMessage(
                                      QStringLiteral("The old game files could not be deleted: ") +
                                      failed.join(QStringLiteral(", ")));
                                  return;
                              }
                              m_creating = true;
                              ConnectGame();
                          });
}

void frmStartConfig::ConnectGame(std::function<void()> then) {
    removeTrailingSeparator();
    const std::optional<QString> name = networkName();
    // While a Create is being decided the seat to take is that of our own new game, never one
    // of the old game under the same name.
    if (!name || m_seating || m_game || m_checkingAlive) {
        if (then)
            then();
        return;
    }
    const GameFileNames files(QString::fromStdString(m_table.state().Player1Name));
    m_seating = true;
    m_retrySeat = false;
    FolderFs& fs = m_fs;
    onFolder<SeatResult>(
        [&fs, files, name = *name] {
            SeatResult r = takeSeat(fs, files, name);
            // A lock that cannot be had may be a folder that cannot be written at all.
            if (r.outcome == SeatResult::Outcome::FolderFailed &&
                !fs.createNew(files.lock(), QByteArray())) {
                if (fs.read(files.lock(), 0).status == FileRead::Status::Missing)
                    r.message =
                        QStringLiteral("The shared folder %1 cannot be written; trying again")
                            .arg(files.folder());
            } else if (r.outcome == SeatResult::Outcome::FolderFailed) {
                fs.remove(files.lock());
            }
            return r;
        },
        [this, files, then](SeatResult r) {
            m_seating = false;
            GameState& g = m_table.state();
            switch (r.outcome) {
            case SeatResult::Outcome::Seated:
                m_creating = false;
                g.nYou = static_cast<Seat>(r.seat);
                m_game = std::make_unique<FolderLink>(m_worker, m_fs, files, r.seat);
                connect(m_game.get(), &GameLink::seatLost, this,
                        [this](int seat, const QString& text) { hostLost(seat, text); });
                connect(m_game.get(), &GameLink::resumed, this, [this] { hostBack(); });
                if (m_folderMessage)
                    Option2_Click();
                break;
            case SeatResult::Outcome::Full:
                m_creating = false;
                g.nYou = NoCard;
                showBox(Full);
                break;
            case SeatResult::Outcome::FolderFailed:
                g.nYou = NoCard;
                // Our own game is tried again; a joiner's next look tries by itself.
                m_retrySeat = m_creating;
                setFolderMessage(r.message);
                break;
            }
            if (then)
                then();
        });
}

void frmStartConfig::hostLost(int seat, const QString& text) {
    // Until play starts only the host matters: a joiner that left is reported at the table.
    if (seat == 1 && m_table.state().nYou != 1) {
        setFolderMessage(text + QStringLiteral(" - Close leaves this game"));
        m_hostLost = true;
    }
}

void frmStartConfig::hostBack() {
    if (!m_hostLost)
        return;
    m_hostLost = false;
    m_folderMessage = false;
    lblMsg->setText(NetworkText);
}

void frmStartConfig::setFolderMessage(const QString& text) {
    m_folderMessage = true;
    m_hostLost = false;
    lblMsg->setText(text);
}

struct frmStartConfig::ListedGame {
    QString name;                // the join file's name
    std::optional<int> joined;   // the number of the join line, if it holds one
    std::optional<quint32> beat; // the host's heartbeat, if it writes one
    qint64 beatChangedMs = 0;
};

struct frmStartConfig::Look {
    std::optional<QStringList> found; // the join files listed
    std::vector<ListedGame> games;    // those that may be games, in the listing's order
    QString chosen;                   // seated: our own join file
};

void frmStartConfig::Timer1_Timer() {
    if (!Option2->isChecked() || m_looking || m_checkingAlive)
        return;
    const QString path = txtSharedPath->text();
    if (path.isEmpty() || endsWithSeparator(path))
        return;
    m_looking = true;
    if (m_game) {
        // Seated: watch our own game, whatever else the folder holds.
        Look own;
        own.chosen = m_game->files().baseName() + QStringLiteral("._p2");
        showLook(path, own);
        return;
    }
    if (m_retrySeat && !m_seating) {
        ConnectGame([this] { m_looking = false; });
        return;
    }
    FolderFs& fs = m_fs;
    onFolder<Look>(
        [&fs, path] {
            Look look;
            look.found = fs.list(path, {QStringLiteral("*._p2")});
            if (!look.found)
                return look;
            for (const QString& name : *look.found) {
                // A host name that is empty or unsafe would put our files outside the folder.
                const QByteArray host = name.chopped(4).toLatin1();
                if (host.isEmpty() ||
                    !gamefiles::isFileSafe({host.constData(), std::size_t(host.size())}))
                    continue;
                const FileRead r = fs.read(QDir(path).filePath(name), gamefiles::MaxFileBytes);
                // Links, FIFOs and folders under a join file's name are no game.
                if (r.status == FileRead::Status::Foreign)
                    continue;
                ListedGame game{name, std::nullopt, std::nullopt, 0};
                if (r.status == FileRead::Status::Ok) {
                    if (const auto line = gamefiles::readJoinFile(
                            {r.bytes.constData(), std::size_t(r.bytes.size())}))
                        game.joined = line->number;
                }
                const GameFileNames files(QDir(path).filePath(QString::fromLatin1(host)));
                const FileRead beat = fs.read(files.heartbeat(1), gamefiles::MaxFileBytes);
                if (beat.status == FileRead::Status::Ok) {
                    game.beat = gamefiles::readHeartbeat(
                        {beat.bytes.constData(), std::size_t(beat.bytes.size())});
                    game.beatChangedMs = beat.modifiedMs;
                }
                look.games.push_back(game);
            }
            return look;
        },
        [this, path](Look look) {
            // A Create began while this look was on the worker.
            if (m_checkingAlive) {
                m_looking = false;
                return;
            }
            if (!look.found) {
                m_looking = false;
                setFolderMessage(
                    QStringLiteral("The shared path \"%1\" cannot be read; trying again")
                        .arg(path));
                return;
            }
            if (m_folderMessage && !m_game)
                Option2_Click();
            // A finished game's join file may still lie there: a game with a free seat first.
            // A game whose host stopped beating is shown as ended, never joined.
            QStringList ended;
            for (const ListedGame& game : look.games) {
                if (!hostAlive(game)) {
                    ended << game.name;
                    continue;
                }
                const bool free = game.joined && *game.joined < 4;
                if (look.chosen.isEmpty() || free) {
                    look.chosen = game.name;
                    if (free)
                        break;
                }
            }
            if (look.chosen.isEmpty() && !ended.isEmpty()) {
                lstGame->clear();
                for (const QString& name : ended)
                    lstGame->addItem(name + QStringLiteral(" (ended)"));
            }
            showLook(path, look);
        });
}

bool frmStartConfig::hostAlive(const ListedGame& game) {
    // A host that writes no heartbeat is another program: it is not judged by one.
    if (!game.beat)
        return true;
    const qint64 now = m_tasks.now();
    const int goneAfter = FolderTiming{}.goneAfterMs;
    HostWatch& w = m_hosts[game.name];
    if (!w.beat) {
        // Seen for the first time: a heartbeat that has stood still for long is no game; by
        // the folder's clock, so a live one on a machine whose clock differs waits one look.
        w.ended = game.beatChangedMs &&
                  QDateTime::currentMSecsSinceEpoch() - game.beatChangedMs > goneAfter;
    } else if (*w.beat == *game.beat) {
        if (now - w.changedAt >= goneAfter)
            w.ended = true;
        return !w.ended;
    } else {
        w.ended = false;
    }
    w.beat = game.beat;
    w.changedAt = now;
    return !w.ended;
}

void frmStartConfig::showLook(const QString& path, const Look& look) {
    const QString f = look.chosen;
    if (f.isEmpty()) {
        m_looking = false;
        return;
    }
    cmdPlay->setEnabled(true);
    GameState& g = m_table.state();
    if (g.nYou == NoCard && !m_seating) {
        g.Player1Name = QDir::toNativeSeparators(QDir(path).filePath(f.chopped(4))).toStdString();
        ConnectGame([this, f, path] { showJoinFile(f, m_game ? m_game->files().folder() : path); });
        return;
    }
    showJoinFile(f, m_game ? m_game->files().folder() : path);
}

void frmStartConfig::showJoinFile(const QString& f, const QString& dir) {
    cmdAbort->hide();
    cmdPlay->setText(CloseCaption);
    lstGame->clear();
    lstGame->addItem(f);
    FolderFs& fs = m_fs;
    onFolder<FileRead>(
        [&fs, file = QDir(dir).filePath(f)] { return fs.read(file, gamefiles::MaxFileBytes); },
        [this](FileRead r) {
            m_looking = false;
            if (r.status == FileRead::Status::Ok) {
                const auto line =
                    gamefiles::readFirstLine({r.bytes.constData(), std::size_t(r.bytes.size())});
                const QString text =
                    line ? QString::fromLatin1(line->data(), qsizetype(line->size())) : QString();
                if (line && text != m_lastJoinLine) {
                    m_lastJoinLine = text;
                    lstConnectPlayer->addItem(text);
                    if (m_game)
                        m_game->noteJoinLine(*line);
                }
            }
            if (m_table.state().nYou != NoCard &&
                m_lastJoinLine.trimmed().startsWith(QLatin1Char('4')))
                startNetworkGame();
        });
}

void frmStartConfig::startNetworkGame() {
    CardModule& module = m_table.module();
    GameState& g = m_table.state();
    for (Seat s = 1; s <= 4; ++s)
        module.seatPlayers[s] = QStringLiteral("P");
    m_table.tableWindow().setEnabled(true);
    if (g.nYou == 1) {
        module.playerName = txtName->text();
        if (m_game)
            m_game->writeNamesFile();
    }
    m_table.setGameLink(std::move(m_game));
    LobbyTable& table = m_table;
    close();
    table.StartPlaying();
}

} // namespace sabilot
