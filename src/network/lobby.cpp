// SPDX-License-Identifier: MIT
#include "network/lobby.h"

#include "network/filebytes.h"
#include "network/folderio.h"
#include "rules/gamestate.h"
#include "services/programcontext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace sabilot {

namespace {

const QString SingleText = QStringLiteral("Click PLAY NOW");
const QString NetworkText = QStringLiteral("Network Game. Required 4 players. Read help for more "
                                           "info. Waiting for the 4th player");
const QString Full = QStringLiteral("Sorry only 4 players allowed");
// A joiner waiting for its seat asks again this often between the looks.
constexpr int AskAgainMs = 250;

bool endsWithSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

qint64 wallNow() {
    return QDateTime::currentMSecsSinceEpoch();
}

Heartbeats readHeartbeats(FolderFs& fs, const GameFileNames& files) {
    Heartbeats out;
    for (int s = 1; s <= 4; ++s) {
        const FileRead r = fs.read(files.heartbeat(s), gamefiles::MaxFileBytes);
        if (r.status == FileRead::Status::Ok)
            out[s - 1] = gamefiles::readHeartbeat(bytesView(r.bytes));
    }
    return out;
}

// A seat in another program's game; a lock that cannot be had may be a folder that cannot be
// written at all.
SeatResult takeForeignSeat(FolderFs& fs, const GameFileNames& files, const QString& name) {
    SeatResult r = takeSeat(fs, files, name);
    if (r.outcome != SeatResult::Outcome::FolderFailed)
        return r;
    if (!fs.createNew(files.lock(), QByteArray())) {
        if (fs.read(files.lock(), 0).status == FileRead::Status::Missing)
            r.message = QStringLiteral("The shared folder %1 cannot be written; trying again")
                            .arg(files.folder());
    } else {
        fs.remove(files.lock());
    }
    return r;
}

// Marks that sync programs leave in the folders they keep, at the top of the synced tree.
bool looksSynced(FolderFs& fs, const QString& path) {
    static const QStringList marks = {
        QStringLiteral(".stfolder"),   QStringLiteral(".stignore"),
        QStringLiteral(".dropbox"),    QStringLiteral(".sync_*.db"),
        QStringLiteral("._sync_*.db"), QStringLiteral(".owncloudsync.log"),
        QStringLiteral(".sync.ffs_db")};
    QString dir = QDir::cleanPath(QDir::fromNativeSeparators(path));
    for (int level = 0; level < 8 && !dir.isEmpty(); ++level) {
        const std::optional<QStringList> found = fs.list(dir, marks);
        if (found && !found->isEmpty())
            return true;
        // A share client's own levels (its hosts and shares) answer every name as a folder:
        // a mark counts only where a made-up name does not.
        const auto hasDir = [&](const char* name) {
            return fs.dirExists(dir + QLatin1Char('/') + QLatin1String(name));
        };
        if ((hasDir(".stfolder") || hasDir(".dropbox.cache")) && !hasDir(".sabilot-no-such-dir"))
            return true;
        const QString up = QFileInfo(dir).path();
        if (up == dir)
            break;
        dir = up;
    }
    return false;
}

QString drawToken() {
    return QString::number(QRandomGenerator::system()->generate64() | (quint64(1) << 63), 16);
}

} // namespace

bool HostWatch::alive(std::optional<quint32> beat, qint64 fileChangedMs, qint64 nowMs,
                      qint64 wallMs, int goneAfterMs) {
    // A host that writes no heartbeat is another program: it is not judged by one.
    if (!beat)
        return true;
    if (!m_beat) {
        // Seen for the first time: a heartbeat that has stood still for long is no game; by
        // the folder's clock, so a live one on a machine whose clock differs waits one look.
        m_ended = fileChangedMs && wallMs - fileChangedMs > goneAfterMs;
    } else if (*m_beat == *beat) {
        if (nowMs - m_changedAt >= goneAfterMs)
            m_ended = true;
        return !m_ended;
    } else {
        m_ended = false;
    }
    m_beat = beat;
    m_changedAt = nowMs;
    return !m_ended;
}

OldGame judgeOldGame(const Heartbeats& beats, qint64 newestChangeMs, qint64 wallMs,
                     int liveFilesMs) {
    if (std::any_of(beats.begin(), beats.end(), [](const auto& b) { return b.has_value(); }))
        return OldGame::WatchBeats;
    return wallMs - newestChangeMs < liveFilesMs ? OldGame::Played : OldGame::Left;
}

bool stillBeating(const Heartbeats& before, const Heartbeats& after) {
    for (std::size_t s = 0; s < after.size(); ++s) {
        if (after[s] && after[s] != before[s])
            return true;
    }
    return false;
}

bool allSeated(const std::optional<gamefiles::JoinLine>& lastJoin) {
    return lastJoin && lastJoin->number == 4;
}

Lobby::Lobby(GameState& game, ProgramContext& module, FolderFs& fs)
    : m_tableState(game)
    , m_module(module)
    , m_fs(fs)
    , m_worker(FolderWorker::forScheduler(module.scheduler))
    , m_tasks(module.scheduler)
    , m_token(drawToken()) {}

Lobby::~Lobby() = default;

void Lobby::open() {
    m_tableState.nYou = NotSeated;
}

void Lobby::close() {
    if (m_state != State::Seated)
        withdrawRequest();
    m_state = State::Closed;
    m_tasks.cancelAll();
    // A seat taken but never played stays counted in the join file; its heartbeat stops, so
    // the other tables report it once the game has started.
    m_link.reset();
}

template <class R> void Lobby::onFolder(std::function<R()> job, std::function<void(R)> done) {
    m_worker->run<R>(this, std::move(job), [this, done = std::move(done)](R result) {
        if (m_state != State::Closed)
            done(std::move(result));
    });
}

void Lobby::withdrawRequest() {
    if (!m_request)
        return;
    m_worker->post([&fs = m_fs, path = m_request->seatRequest(m_token)] { fs.remove(path); });
    m_request.reset();
}

FolderKind Lobby::folderKind() const {
    return m_recognised ? FolderKind::Synced : m_chosenKind;
}

void Lobby::chooseFolderKind(FolderKind kind) {
    if (kind == m_chosenKind)
        return;
    m_chosenKind = kind;
    emit changed();
}

void Lobby::recognise(bool synced, const QString& path) {
    m_recognisedFor = path;
    if (synced == m_recognised)
        return;
    m_recognised = synced;
    emit changed();
}

void Lobby::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void Lobby::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    emit changed();
}

void Lobby::fillEmptyName() {
    if (m_name.isEmpty())
        setName(QStringLiteral("You"));
}

void Lobby::dropTrailingSeparator() {
    if (endsWithSeparator(m_path))
        setPath(m_path.chopped(1));
}

void Lobby::setMessage(const QString& text) {
    m_message = text;
    emit changed();
}

QString Lobby::instruction(GameType type) {
    return type == GameType::Single ? SingleText : NetworkText;
}

void Lobby::chooseSingle() {
    m_type = GameType::Single;
    m_stage = Stage::Single;
    setMessage(SingleText);
}

void Lobby::chooseNetwork() {
    m_type = GameType::Network;
    showNetwork();
}

void Lobby::showNetwork() {
    m_stage = Stage::Searching;
    m_notice = Notice::None;
    setMessage(NetworkText);
}

void Lobby::setFolderFault(const QString& text) {
    m_notice = Notice::FolderFault;
    setMessage(text);
}

void Lobby::hostLost(int seat, const QString& text) {
    // Until play starts only the host matters: a joiner that left is reported at the table.
    if (seat == 1 && m_tableState.nYou != 1) {
        setFolderFault(text + QStringLiteral(" - Close leaves this game"));
        m_notice = Notice::HostLost;
    }
}

void Lobby::hostBack() {
    if (m_notice != Notice::HostLost)
        return;
    m_notice = Notice::None;
    setMessage(NetworkText);
}

void Lobby::startSingle() {
    fillEmptyName();
    for (Seat s = 1; s <= 4; ++s)
        m_module.seatPlayers[s] = SeatKind::Computer;
    m_module.playerName = m_name;
    m_tableState.nYou = 1;
    emit singleGameReady();
}

std::optional<QString> Lobby::networkName() {
    fillEmptyName();
    const QString typed = m_name;
    const gamefiles::SafeName safe = gamefiles::fileSafeName(typed.toStdString());
    if (safe.check == gamefiles::NameCheck::Refused) {
        if (m_refusedName != typed) {
            m_refusedName = typed;
            emit boxWanted(QStringLiteral("The name \"%1\" cannot be used in a network game, "
                                          "because it becomes part of file names. Please type "
                                          "another name.")
                               .arg(typed));
        }
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(safe.name.data(), qsizetype(safe.name.size()));
    if (safe.check == gamefiles::NameCheck::Changed) {
        setName(name);
        emit boxWanted(QStringLiteral("Your name becomes part of file names, so it was changed "
                                      "to \"%1\": letters, digits, blanks and most punctuation "
                                      "are fine, but not \\ / : * ? \" < > |, leading dots or "
                                      "two dots in a row.")
                           .arg(name));
    }
    return name;
}

void Lobby::CreateGame() {
    // Already seated in a game of our own, or on the way there.
    if (m_state != State::Unseated && m_state != State::OwnSeatPending)
        return;
    dropTrailingSeparator();
    const std::optional<QString> name = networkName();
    if (!name)
        return;
    if (m_path.isEmpty()) {
        setFolderFault(QStringLiteral("The shared path \"%1\" cannot be reached").arg(m_path));
        return;
    }
    m_state = State::CheckingName;
    checkOldGame(GameFileNames(QDir::toNativeSeparators(QDir(m_path).filePath(*name))), *name);
}

// Heartbeats left there may be a game still played: only a game whose seats stopped beating
// may be replaced, so its heartbeats are read twice, a few beats apart.
void Lobby::checkOldGame(const GameFileNames& files, const QString& game) {
    struct Found {
        Heartbeats beats;
        qint64 changedMs = 0; // the newest change of the five game files
        bool synced = false;
        bool polled = false; // a share whose heartbeat rounds take their time
    };
    FolderFs& fs = m_fs;
    const QString path = m_path;
    onFolder<std::optional<Found>>(
        [&fs, path, files]() -> std::optional<Found> {
            if (!fs.dirExists(path))
                return std::nullopt;
            // The game's timing is decided before its seat is taken.
            Found found{readHeartbeats(fs, files), 0, looksSynced(fs, path),
                        !folderio::changesNotified(path)};
            for (const QString& f :
                 {files.join(), files.names(), files.deck(), files.move(), files.ready()}) {
                const FileRead r = fs.read(f, gamefiles::MaxFileBytes);
                if (r.status == FileRead::Status::Ok)
                    found.changedMs = std::max(found.changedMs, r.modifiedMs);
            }
            return found;
        },
        [this, path, files, game](std::optional<Found> found) {
            if (!found) {
                m_state = State::Unseated;
                setFolderFault(
                    QStringLiteral("The shared path \"%1\" cannot be reached").arg(path));
                return;
            }
            recognise(found->synced, path);
            const QString refused = QStringLiteral("The game of \"%1\" is still being played in "
                                                   "this folder. Type another name to create a "
                                                   "game.")
                                        .arg(game);
            switch (judgeOldGame(found->beats, found->changedMs, wallNow(),
                                 timingFor(folderKind()).liveFilesMs)) {
            case OldGame::Played:
                m_state = State::Unseated;
                emit boxWanted(refused);
                return;
            case OldGame::Left:
                replaceGame(files);
                return;
            case OldGame::WatchBeats:
                break;
            }
            // On a share each call of a heartbeat round is a round trip: a live game's beat
            // may come only seconds apart there.
            const FolderTiming t = timingFor(folderKind());
            m_tasks.after(found->polled ? t.goneAfterMs / 2 : 2 * t.heartbeatMs + 500,
                          [this, files, before = found->beats, refused] {
                              if (m_type != GameType::Network) {
                                  m_state = State::Unseated;
                                  return;
                              }
                              FolderFs& fs = m_fs;
                              onFolder<Heartbeats>(
                                  [&fs, files] { return readHeartbeats(fs, files); },
                                  [this, files, before, refused](Heartbeats after) {
                                      if (!stillBeating(before, after)) {
                                          replaceGame(files);
                                          return;
                                      }
                                      m_state = State::Unseated;
                                      emit boxWanted(refused);
                                  });
                          });
        });
}

void Lobby::replaceGame(const GameFileNames& files) {
    m_tableState.gamePrefix = files.prefix().toStdString();
    m_state = State::ClearingOld;
    FolderFs& fs = m_fs;
    // Only this game's own files go: a user's "Ann.docx" next to them stays.
    onFolder<QStringList>([&fs, files] { return deleteGameFiles(fs, files); },
                          [this](QStringList failed) {
                              if (!failed.isEmpty()) {
                                  m_state = State::Unseated;
                                  setFolderFault(
                                      QStringLiteral("The old game files could not be deleted: ") +
                                      failed.join(QStringLiteral(", ")));
                                  return;
                              }
                              m_state = State::OwnSeatPending;
                              ConnectGame();
                          });
}

void Lobby::ConnectGame(std::function<void()> then) {
    dropTrailingSeparator();
    const std::optional<QString> name = networkName();
    // While a Create is being decided the seat to take is that of our own new game, never one
    // of the old game under the same name.
    const bool own = m_state == State::OwnSeatPending;
    if (!name || (!own && m_state != State::Unseated)) {
        if (then)
            then();
        return;
    }
    const GameFileNames files(QString::fromStdString(m_tableState.gamePrefix));
    m_state = own ? State::TakingOwnSeat : State::Joining;
    if (own) {
        m_createdId = 0;
        while (m_createdId == 0)
            m_createdId = QRandomGenerator::system()->generate();
    } else if (m_request && m_request->prefix() != files.prefix()) {
        withdrawRequest();
    }
    FolderFs& fs = m_fs;
    onFolder<SeatResult>(
        [&fs, files, name = *name, own, id = m_createdId, token = m_token] {
            if (own)
                return hostSeat(fs, files, name, id);
            return hostIsOurs(fs, files) ? requestSeat(fs, files, name, token)
                                         : takeForeignSeat(fs, files, name);
        },
        [this, files, then, own](SeatResult r) {
            switch (r.outcome) {
            case SeatResult::Outcome::Seated:
                m_request.reset();
                seated(files, r.seat);
                break;
            case SeatResult::Outcome::Requested:
                // The host gives the seat; we ask again soon.
                m_state = State::Unseated;
                m_request = files;
                if (m_notice == Notice::FolderFault)
                    showNetwork();
                m_tasks.after(AskAgainMs, [this, f = files.baseName() + QStringLiteral("._p2")] {
                    askAgain(f);
                });
                break;
            case SeatResult::Outcome::Full:
                m_state = State::Unseated;
                m_tableState.nYou = NotSeated;
                emit boxWanted(Full);
                break;
            case SeatResult::Outcome::FolderFailed:
                m_tableState.nYou = NotSeated;
                // Our own game is tried again; a joiner's next look tries by
                // itself.
                m_state = own ? State::OwnSeatPending : State::Unseated;
                setFolderFault(r.message);
                break;
            }
            if (then)
                then();
        });
}

void Lobby::seated(const GameFileNames& files, int seat) {
    m_state = State::Seated;
    m_tableState.nYou = static_cast<Seat>(seat);
    m_link = std::make_unique<FolderLink>(m_worker, m_fs, files, seat, timingFor(folderKind()),
                                          seat == 1 ? std::optional<quint32>(m_createdId)
                                                    : std::nullopt);
    connect(m_link.get(), &GameLink::seatLost, this,
            [this](int lost, const QString& text) { hostLost(lost, text); });
    connect(m_link.get(), &GameLink::resumed, this, [this] { hostBack(); });
    connect(m_link.get(), &GameLink::stalled, this, [this](const QString& text) {
        setFolderFault(text + QStringLiteral(" - Close leaves this game"));
    });
    if (m_notice != Notice::None)
        showNetwork();
}

struct Lobby::ListedGame {
    QString name;                // the join file's name
    std::optional<int> joined;   // the number of the join line, if it holds one
    std::optional<quint32> beat; // the host's heartbeat, if it writes one
    qint64 beatChangedMs = 0;
    qint64 joinChangedMs = 0; // the join file's last change, by the folder's clock
    bool creatorNamed = true; // a creator's line names the host of the file's name
    bool ours = false;        // the host wrote the game's identity
};

struct Lobby::Look {
    std::optional<QStringList> found; // the join files listed
    std::vector<ListedGame> games;    // those that may be games, in the listing's order
    QString chosen;                   // seated: our own join file
    std::optional<bool> synced;       // the folder's marks, judged when the path is new
};

std::optional<QString> Lobby::notJoinable(const ListedGame& game) {
    if (!game.creatorNamed)
        return QStringLiteral(" (not a game)");
    const FolderTiming t = timingFor(folderKind());
    // A host that writes no heartbeat is judged by its join file: joins change it.
    std::optional<quint32> pulse = game.beat;
    qint64 changedMs = game.beatChangedMs;
    int goneAfterMs = t.goneAfterMs;
    if (!pulse && game.joinChangedMs) {
        pulse = static_cast<quint32>(game.joinChangedMs ^ (game.joinChangedMs >> 32));
        changedMs = game.joinChangedMs;
        goneAfterMs = t.liveFilesMs;
    }
    if (!m_hosts[game.name].alive(pulse, changedMs, m_tasks.now(), wallNow(), goneAfterMs))
        return QStringLiteral(" (ended)");
    if (!m_firstSeen.contains(game.name))
        m_firstSeen.insert(game.name, m_tasks.now());
    const qint64 firstSeen = m_firstSeen.value(game.name);
    if (!game.ours && m_tasks.now() - firstSeen < t.foreignHostAfterMs)
        return QStringLiteral(" (waiting for its host)");
    return std::nullopt;
}

void Lobby::look() {
    if (m_type != GameType::Network || m_lookOnWorker || m_state == State::CheckingName)
        return;
    const QString path = m_path;
    if (path.isEmpty() || endsWithSeparator(path))
        return;
    m_lookOnWorker = true;
    if (m_state == State::Seated) {
        // Seated: watch our own game, whatever else the folder holds.
        Look own;
        own.chosen = m_link->files().baseName() + QStringLiteral("._p2");
        joinChosen(path, own);
        return;
    }
    if (m_state == State::OwnSeatPending) {
        ConnectGame([this] { m_lookOnWorker = false; });
        return;
    }
    FolderFs& fs = m_fs;
    onFolder<Look>(
        [&fs, path, judge = path != m_recognisedFor] {
            Look look;
            look.found = fs.list(path, {QStringLiteral("*._p2")});
            if (!look.found)
                return look;
            if (judge)
                look.synced = looksSynced(fs, path);
            for (const QString& name : *look.found) {
                // A sync program's copy of a join file is no game of its own.
                if (GameFileNames::isConflictCopy(name)) {
                    look.synced = true;
                    continue;
                }
                // A host name that is empty or unsafe would put our files outside the folder.
                const QByteArray host = name.chopped(4).toLatin1();
                if (host.isEmpty() || !gamefiles::isFileSafe(bytesView(host)))
                    continue;
                const FileRead r = fs.read(QDir(path).filePath(name), gamefiles::MaxFileBytes);
                // Links, FIFOs and folders under a join file's name are no game.
                if (r.status == FileRead::Status::Foreign)
                    continue;
                ListedGame game;
                game.name = name;
                if (r.status == FileRead::Status::Ok) {
                    game.joinChangedMs = r.modifiedMs;
                    if (const auto line = gamefiles::readJoinFile(bytesView(r.bytes))) {
                        game.joined = line->number;
                        game.creatorNamed = line->number != 1 || line->name == host.toStdString();
                    }
                }
                const GameFileNames files(QDir(path).filePath(QString::fromLatin1(host)));
                const FileRead beat = fs.read(files.heartbeat(1), gamefiles::MaxFileBytes);
                if (beat.status == FileRead::Status::Ok) {
                    game.beat = gamefiles::readHeartbeat(bytesView(beat.bytes));
                    game.beatChangedMs = beat.modifiedMs;
                }
                game.ours = hostIsOurs(fs, files);
                look.games.push_back(game);
            }
            return look;
        },
        [this, path](Look look) {
            // A Create began while this look was on the worker.
            if (m_state == State::CheckingName) {
                m_lookOnWorker = false;
                return;
            }
            if (!look.found) {
                m_lookOnWorker = false;
                setFolderFault(QStringLiteral("The shared path \"%1\" cannot be read; trying again")
                                   .arg(path));
                return;
            }
            if (look.synced)
                recognise(*look.synced || (m_recognised && m_recognisedFor == path), path);
            if (m_notice != Notice::None && m_state != State::Seated)
                showNetwork();
            // A finished game's join file may still lie there: a game with a free seat first.
            // A game whose host stopped, or that is no game, is shown as such and never joined.
            QStringList notGames;
            for (const ListedGame& game : look.games) {
                if (const std::optional<QString> why = notJoinable(game)) {
                    notGames << game.name + *why;
                    continue;
                }
                const bool free = game.joined && *game.joined < 4;
                if (look.chosen.isEmpty() || free) {
                    look.chosen = game.name;
                    if (free)
                        break;
                }
            }
            if (look.chosen.isEmpty() && !notGames.isEmpty())
                emit gamesListed(notGames);
            joinChosen(path, look);
        });
}

void Lobby::joinChosen(const QString& path, const Look& look) {
    const QString f = look.chosen;
    if (f.isEmpty()) {
        m_lookOnWorker = false;
        return;
    }
    if (m_state == State::Unseated) {
        m_tableState.gamePrefix =
            QDir::toNativeSeparators(QDir(path).filePath(f.chopped(4))).toStdString();
        ConnectGame([this, f, path] { connected(f, path); });
        return;
    }
    readJoinLine(f, m_link ? m_link->files().folder() : path);
}

void Lobby::connected(const QString& f, const QString& path) {
    if (m_state == State::Seated || !m_request) {
        readJoinLine(f, m_link ? m_link->files().folder() : path);
        return;
    }
    // The join lines written before the host gave our seat are not ours to list.
    m_stage = Stage::Found;
    emit changed();
    emit gamesListed({f});
    m_lookOnWorker = false;
}

void Lobby::askAgain(const QString& f) {
    if (m_state != State::Unseated || !m_request || m_lookOnWorker ||
        m_request->baseName() + QStringLiteral("._p2") != f)
        return;
    m_lookOnWorker = true;
    m_tableState.gamePrefix = m_request->prefix().toStdString();
    ConnectGame([this, f, path = m_request->folder()] { connected(f, path); });
}

void Lobby::readJoinLine(const QString& f, const QString& dir) {
    m_stage = Stage::Found;
    emit changed();
    emit gamesListed({f});
    FolderFs& fs = m_fs;
    onFolder<FileRead>(
        [&fs, file = QDir(dir).filePath(f)] { return fs.read(file, gamefiles::MaxFileBytes); },
        [this](FileRead r) {
            m_lookOnWorker = false;
            if (r.status == FileRead::Status::Ok) {
                const auto line = gamefiles::readFirstLine(bytesView(r.bytes));
                const QString text =
                    line ? QString::fromLatin1(line->data(), qsizetype(line->size())) : QString();
                if (line && text != m_lastJoinLine) {
                    m_lastJoinLine = text;
                    m_lastJoin = gamefiles::parseJoinLine(*line);
                    emit joinLineRead(text);
                    if (m_link)
                        m_link->noteJoinLine(*line);
                }
            }
            if (m_state == State::Seated && allSeated(m_lastJoin))
                startNetworkGame();
        });
}

void Lobby::startNetworkGame() {
    for (Seat s = 1; s <= 4; ++s)
        m_module.seatPlayers[s] = SeatKind::Person;
    if (m_tableState.nYou == 1) {
        m_module.playerName = m_name;
        m_link->writeNamesFile();
    }
    emit networkGameReady();
}

} // namespace sabilot
