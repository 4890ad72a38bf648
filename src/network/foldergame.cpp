// SPDX-License-Identifier: MIT
#include "network/foldergame.h"

#include "services/cardmodule.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaMethod>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace sabilot {

using namespace gamefiles;

namespace {

QString ending(std::string_view e) {
    return QString::fromLatin1(e.data(), static_cast<qsizetype>(e.size()));
}

std::string_view view(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

template <class F> F take(F& f) {
    F out = std::move(f);
    f = nullptr;
    return out;
}

// The move of a record, when it is the move of the seat on turn and the deal accepts it: so
// the last move of an earlier deal never passes as the opening of a new one.
std::optional<Move> acceptedMove(const Deal& deal, const MoveRecord& record) {
    if (record.seat != deal.turn())
        return std::nullopt;
    const Move move = record.isPass ? Move::pass() : Move::play(record.cards);
    if (!deal.judge(move).accepted)
        return std::nullopt;
    return move;
}

} // namespace

QString GameFileNames::join() const {
    return m_prefix + ending(JoinEnding);
}
QString GameFileNames::names() const {
    return m_prefix + ending(NamesEnding);
}
QString GameFileNames::deck() const {
    return m_prefix + ending(DeckEnding);
}
QString GameFileNames::move() const {
    return m_prefix + ending(MoveEnding);
}
QString GameFileNames::ready() const {
    return m_prefix + ending(ReadyEnding);
}
QString GameFileNames::lock() const {
    return m_prefix + QStringLiteral("._lk");
}
QString GameFileNames::seatClaim(int seat) const {
    return m_prefix + QStringLiteral("._s%1").arg(seat);
}
QString GameFileNames::heartbeat(int seat) const {
    return m_prefix + QStringLiteral("._h%1").arg(seat);
}
QString GameFileNames::readyMark(int seat) const {
    return m_prefix + QStringLiteral("._r%1").arg(seat);
}
QString GameFileNames::deckMark() const {
    return m_prefix + QStringLiteral("._dk");
}
QString GameFileNames::gameId() const {
    return m_prefix + QStringLiteral("._id");
}
QString GameFileNames::moveRecord(int deal, int seq) const {
    return m_prefix + QStringLiteral("._m%1_%2").arg(deal).arg(seq);
}
QString GameFileNames::folder() const {
    return QFileInfo(m_prefix).path();
}
QString GameFileNames::baseName() const {
    return QFileInfo(m_prefix).fileName();
}

bool GameFileNames::isOwnFile(const QString& fileName) const {
    const QString base = baseName();
    if (!fileName.startsWith(base))
        return false;
    const QString rest = fileName.mid(base.size());
    for (std::string_view e : {JoinEnding, NamesEnding, DeckEnding, MoveEnding, ReadyEnding}) {
        if (rest == ending(e))
            return true;
    }
    static const QRegularExpression side(
        QStringLiteral("^\\._(lk|dk|id|[shr][1-4]|m[0-9]{1,9}_[0-9]{1,9})$"));
    return side.match(rest).hasMatch();
}

SeatResult takeSeat(FolderFs& fs, const GameFileNames& files, const QString& cName) {
    SeatResult r;
    const std::string name = cName.toLatin1().toStdString();
    const bool locked = fs.withLock(files.lock(), [&] {
        const FileRead join = fs.read(files.join(), MaxFileBytes);
        int n = 1;
        if (join.status == FileRead::Status::Failed || join.status == FileRead::Status::Foreign) {
            r.message = QStringLiteral("The join file cannot be read");
            return;
        }
        if (join.status == FileRead::Status::Ok) {
            const std::optional<JoinLine> line = readJoinFile(view(join.bytes));
            if (!line) {
                r.message = QStringLiteral("The join file holds no join line");
                return;
            }
            if (line->number == 4) {
                r.outcome = SeatResult::Outcome::Full;
                return;
            }
            n = line->number + 1;
        }
        // A seat already claimed by one of our instances that has not rewritten the join file
        // yet (or stopped before it did) is not given out again.
        while (n <= 4 && !fs.createNew(files.seatClaim(n), bytes(writeJoinFile(n, name)))) {
            if (fs.read(files.seatClaim(n), MaxFileBytes).status != FileRead::Status::Ok) {
                r.message = QStringLiteral("The shared folder cannot be written");
                return;
            }
            ++n;
        }
        if (n > 4) {
            r.outcome = SeatResult::Outcome::Full;
            return;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (fs.write(files.join(), bytes(writeJoinFile(n, name)))) {
                r.outcome = SeatResult::Outcome::Seated;
                r.seat = n;
                return;
            }
        }
        fs.remove(files.seatClaim(n));
        r.message = QStringLiteral("The join file cannot be written");
    });
    if (!locked)
        r.message = QStringLiteral("Another player is joining; trying again");
    return r;
}

QStringList deleteGameFiles(FolderFs& fs, const GameFileNames& files) {
    const std::optional<QStringList> names =
        fs.list(files.folder(), {files.baseName() + QStringLiteral(".*")});
    if (!names)
        return {files.folder()};
    QStringList failed;
    for (const QString& name : *names) {
        if (!files.isOwnFile(name))
            continue;
        const QString path = files.prefix() + name.mid(files.baseName().size());
        if (!fs.remove(path))
            failed << name;
    }
    return failed;
}

FolderGame::FolderGame(FolderFs& fs, Scheduler& scheduler, const GameFileNames& files, int nYou,
                       FolderTiming timing)
    : m_fs(fs)
    , m_tasks(scheduler)
    , m_files(files)
    , m_you(nYou)
    , m_t(timing) {
    m_bornAt = m_tasks.now();
    if (m_you == 1) {
        quint32 id = 0;
        while (id == 0)
            id = QRandomGenerator::system()->generate();
        m_gameId = id;
        queueWrite(m_files.gameId(), bytes(writeGameId(id)));
    } else {
        const FileRead r = m_fs.read(m_files.gameId(), MaxFileBytes);
        if (r.status == FileRead::Status::Ok)
            m_gameId = readGameId(view(r.bytes));
    }
    beat();
    if (m_you == 1)
        watchJoin();
}

FolderGame::~FolderGame() {
    leave();
}

void FolderGame::leave() {
    m_left = true;
    m_tasks.cancelAll();
    m_waitTask = m_writeTask = m_beatTask = m_joinTask = m_moveTask = 0;
    m_writes.clear();
    m_deckDone = nullptr;
    m_moveDone = nullptr;
    m_awaited = nullptr;
    m_namesDone = nullptr;
    m_readyDone = nullptr;
    m_ready = Ready::Idle;
}

FolderGame::GameCheck FolderGame::checkGame() {
    if (m_replaced)
        return GameCheck::Replaced;
    const FileRead r = m_fs.read(m_files.gameId(), MaxFileBytes);
    const std::optional<quint32> id =
        r.status == FileRead::Status::Ok ? readGameId(view(r.bytes)) : std::nullopt;
    if (!m_gameId) {
        if (!id)
            return GameCheck::Ours;
        // A joiner that looked just before its host wrote the identity takes it up; later,
        // a game without one (another program's) cannot gain one.
        if (m_deal == 0 && m_you != 1 && m_tasks.now() - m_bornAt < 5000) {
            m_gameId = id;
            return GameCheck::Ours;
        }
    } else {
        // Between the deletion of the old files and the new game's identity, nothing goes.
        if (!id)
            return GameCheck::Unknown;
        if (*id == *m_gameId)
            return GameCheck::Ours;
    }
    leave();
    m_replaced = true;
    emit stalled(QStringLiteral("A new game under the name %1 has replaced this one in the "
                                "shared folder")
                     .arg(m_files.baseName()));
    return GameCheck::Replaced;
}

RecordMark FolderGame::recordMark() const {
    return {m_gameId.value_or(0), static_cast<quint32>(m_deal), m_chain};
}

void FolderGame::refuseRecord(const QString& path, const QByteArray& content) {
    const QString key = path + QLatin1Char('\n') + QString::number(checksum(view(content)));
    if (m_refused.contains(key))
        return;
    m_refused.insert(key);
    m_refusedShown = true;
    say(QStringLiteral("%1 does not follow the moves of this game; it is left aside")
            .arg(QFileInfo(path).fileName()));
}

void FolderGame::historiesDiffer(const QString& path) {
    if (m_differ)
        return;
    m_differ = true;
    notice(QStringLiteral("Another table of this game has made other moves in this deal "
                          "(%1); the tables no longer agree")
               .arg(QFileInfo(path).fileName()));
    emit stalled(m_notice);
    showStatus();
}

QString FolderGame::lostText(int seat) const {
    return seatText(seat) + QStringLiteral(" has stopped answering");
}

QString FolderGame::seatText(int seat) const {
    QString text = QStringLiteral("Player ") + signedText(seat);
    if (isSeat(seat) && !m_names[seat].isEmpty())
        text += QStringLiteral(" (") + m_names[seat] + QStringLiteral(")");
    return text;
}

// Reading and writing

FileRead FolderGame::readFile(const QString& path) {
    FileRead r = m_fs.read(path, MaxFileBytes);
    if (r.status == FileRead::Status::Failed) {
        setTrouble(m_readTrouble,
                   QStringLiteral("The shared folder %1 cannot be read; trying again")
                       .arg(m_files.folder()));
    } else {
        if (r.status == FileRead::Status::Foreign)
            foreignName(path);
        setTrouble(m_readTrouble, QString());
    }
    return r;
}

bool FolderGame::heard() const {
    return isSignalConnected(QMetaMethod::fromSignal(&GameLink::status));
}

void FolderGame::setTrouble(QString& slot, const QString& text) {
    // Said while no table listened (in the lobby), a fault is said again once one does.
    if (slot == text && (m_troubleHeard || text.isEmpty()))
        return;
    m_troubleHeard = heard();
    slot = text;
    showStatus();
}

void FolderGame::notice(const QString& text) {
    m_notice = text;
}

void FolderGame::say(const QString& text) {
    m_said = text;
    showStatus();
}

void FolderGame::showStatus() {
    if (m_left)
        return;
    // A folder fault outranks the rest: the player must not believe a move went out. A seat
    // lost or a stall comes next, and shows again once the fault has ended.
    emit status(!m_writeTrouble.isEmpty()  ? m_writeTrouble
                : !m_readTrouble.isEmpty() ? m_readTrouble
                : !m_notice.isEmpty()      ? m_notice
                                           : m_said);
}

void FolderGame::foreignName(const QString& path) {
    if (m_foreign.contains(path))
        return;
    // Reported once, to a table that hears it: a name met in the lobby comes up again in play.
    if (heard())
        m_foreign.insert(path);
    say(QStringLiteral("%1 is not a regular file; it is left alone")
            .arg(QFileInfo(path).fileName()));
}

bool FolderGame::pending(const QString& path) const {
    return std::any_of(m_writes.begin(), m_writes.end(),
                       [&](const PendingWrite& w) { return w.path == path; });
}

void FolderGame::queueWrite(const QString& path, std::optional<QByteArray> content, bool sync) {
    if (m_left)
        return;
    // A newer content of a file still waiting to be written replaces the older one.
    auto it = std::find_if(m_writes.begin(), m_writes.end(),
                           [&](const PendingWrite& w) { return w.path == path; });
    if (it != m_writes.end() && it != m_writes.begin())
        it->bytes = std::move(content);
    else
        m_writes.push_back({path, std::move(content), sync, 0});
    if (!m_writeTask)
        flushWrites();
}

void FolderGame::flushWrites() {
    m_writeTask = 0;
    bool checked = false;
    while (!m_writes.empty() && !m_left) {
        PendingWrite& w = m_writes.front();
        // Nothing of ours goes into another game's files; the identity itself goes first.
        if (!checked && w.path != m_files.gameId()) {
            checked = true;
            const GameCheck c = checkGame();
            if (c == GameCheck::Replaced)
                return;
            if (c == GameCheck::Unknown) {
                m_writeTask = m_tasks.after(250, [this] { flushWrites(); });
                return;
            }
        }
        const bool ok = !w.bytes ? m_fs.remove(w.path)
                        : w.sync ? m_fs.write(w.path, *w.bytes)
                                 : m_fs.writeUnsynced(w.path, *w.bytes);
        if (ok) {
            m_writes.pop_front();
            continue;
        }
        // Someone put a link, a folder or a FIFO under the name: nothing of ours goes through
        // it, and waiting will not make it a file.
        if (m_fs.read(w.path, 0).status == FileRead::Status::Foreign) {
            foreignName(w.path);
            m_writes.pop_front();
            continue;
        }
        // A reader on another machine may hold the file open for a moment: try again soon,
        // then less often, and say so once it keeps failing.
        ++w.failures;
        if (w.failures >= 3)
            setTrouble(m_writeTrouble,
                       QStringLiteral("The shared folder %1 cannot be written; trying again")
                           .arg(m_files.folder()));
        const int delay = std::min(1000, 25 << std::min(w.failures, 6));
        m_writeTask = m_tasks.after(delay, [this] { flushWrites(); });
        return;
    }
    if (m_writes.empty())
        setTrouble(m_writeTrouble, QString());
}

// Waits

void FolderGame::scheduleWait(std::function<void()> step) {
    cancelWait();
    if (m_left)
        return;
    m_waitTask = m_tasks.after(m_t.pollMs, [this, step = std::move(step)] {
        if (m_left)
            return;
        m_waitTask = 0;
        step();
    });
}

void FolderGame::cancelWait() {
    m_tasks.cancel(m_waitTask);
    m_waitTask = 0;
}

void FolderGame::startWaitClock(const QString& what) {
    m_waitSince = m_tasks.now();
    m_waitWhat = what;
    m_slowShown = false;
}

void FolderGame::checkSlowWait(int afterMs) {
    if (m_slowShown || m_tasks.now() - m_waitSince < afterMs)
        return;
    m_slowShown = true;
    say(QStringLiteral("Waiting for ") + m_waitWhat);
}

void FolderGame::finishWait() {
    cancelWait();
    if (m_slowShown)
        say(QString());
    m_slowShown = false;
    m_waitWhat.clear();
}

// Heartbeats

void FolderGame::beat() {
    m_beatTask = 0;
    if (m_left || m_replaced)
        return;
    // The write checks the game's identity first: nothing goes into a game that replaced ours.
    ++m_beat;
    queueWrite(m_files.heartbeat(m_you), bytes(writeHeartbeat(m_beat)), false);
    m_beatSteps.clear();
    for (int s = 1; s <= 4; ++s) {
        if (s != m_you)
            m_beatSteps.push_back([this, s] { watchSeat(s); });
    }
    if (m_you == 1) {
        for (auto it = m_published.cbegin(); it != m_published.cend(); ++it)
            m_beatSteps.push_back([this, path = it.key()] { checkPublished(path); });
    }
    m_beatTask = m_tasks.after(0, [this] { nextBeatStep(); });
}

void FolderGame::nextBeatStep() {
    m_beatTask = 0;
    if (m_left)
        return;
    if (m_beatSteps.empty()) {
        checkStall();
        if (!m_left)
            m_beatTask = m_tasks.after(m_t.heartbeatMs, [this] { beat(); });
        return;
    }
    const std::function<void()> step = std::move(m_beatSteps.front());
    m_beatSteps.pop_front();
    step();
    if (!m_left)
        m_beatTask = m_tasks.after(0, [this] { nextBeatStep(); });
}

void FolderGame::watchSeat(int s) {
    const qint64 now = m_tasks.now();
    SeatWatch& w = m_watch[s];
    const FileRead r = m_fs.read(m_files.heartbeat(s), MaxFileBytes);
    if (r.status == FileRead::Status::Foreign)
        foreignName(m_files.heartbeat(s));
    const std::optional<quint32> counter =
        r.status == FileRead::Status::Ok ? readHeartbeat(view(r.bytes)) : std::nullopt;
    if (counter && counter != w.counter) {
        if (w.lostSince) {
            w.lostSince = 0;
            const bool back = !anySeatLost() && !m_stalled;
            if (back)
                m_notice.clear();
            // The notice may have named this seat: it names one still lost instead.
            for (int other = 1; other <= 4 && !back; ++other) {
                if (m_watch[other].lostSince) {
                    notice(lostText(other));
                    break;
                }
            }
            say(QString());
            if (back)
                emit resumed();
        }
        w.counter = counter;
        w.changedAt = now;
        w.lostSince = 0;
        return;
    }
    // A seat that never wrote a heartbeat is another program: it is not judged by one.
    if (!w.counter || now - w.changedAt < m_t.goneAfterMs)
        return;
    if (!w.lostSince || now - w.lostSince >= 5000) {
        w.lostSince = now;
        notice(lostText(s));
        emit seatLost(s, m_notice);
        showStatus();
    }
}

bool FolderGame::anySeatLost() const {
    return std::any_of(m_watch.begin(), m_watch.end(),
                       [](const SeatWatch& w) { return w.lostSince != 0; });
}

void FolderGame::progress() {
    m_progressAt = m_tasks.now();
    if (!m_stalled)
        return;
    m_stalled = false;
    if (!anySeatLost()) {
        m_notice.clear();
        emit resumed();
    }
    showStatus();
}

// A seat that does not move and writes no heartbeat (another program that stopped) would keep
// every table waiting for good: after a minute without progress the player may leave.
void FolderGame::checkStall() {
    if (m_stalled || m_deal == 0 || m_tasks.now() - m_progressAt < m_t.stallMs)
        return;
    m_stalled = true;
    notice(m_waitWhat.isEmpty()
               ? QStringLiteral("Nothing has happened in this game for a minute")
               : QStringLiteral("Nothing has come from %1 for a minute").arg(m_waitWhat));
    emit stalled(m_notice);
    showStatus();
}

void FolderGame::publish(const QString& path, QByteArray content) {
    m_published.insert(path, content);
    queueWrite(path, std::move(content));
}

// A names or deck file that is not what the host wrote (a write cut short, another program's)
// would keep every seat waiting: the host writes it again, and the seats still waiting read it.
void FolderGame::checkPublished(const QString& path) {
    const auto it = m_published.constFind(path);
    if (it == m_published.cend() || pending(path))
        return;
    const FileRead r = m_fs.read(path, MaxFileBytes);
    if (r.status == FileRead::Status::Missing ||
        (r.status == FileRead::Status::Ok && r.bytes != it.value()))
        queueWrite(path, it.value());
}

// The host's list of join lines

void FolderGame::watchJoin() {
    m_joinTask = 0;
    if (m_left || m_namesWritten)
        return;
    const FileRead r = m_fs.read(m_files.join(), MaxFileBytes);
    if (r.status == FileRead::Status::Ok) {
        if (const std::optional<std::string> line = readFirstLine(view(r.bytes)))
            noteJoinLine(*line);
    }
    m_joinTask = m_tasks.after(m_t.joinWatchMs, [this] { watchJoin(); });
}

void FolderGame::noteJoinLine(const std::string& line) {
    const std::optional<JoinLine> j = parseJoinLine(line);
    if (j && m_joinLines[j->number].empty())
        m_joinLines[j->number] = line;
}

std::array<std::string, 4> FolderGame::namesFileLines() {
    std::array<std::string, 4> lines;
    for (int n = 1; n <= 4; ++n) {
        std::string line = m_joinLines[n];
        const FileRead claim = m_fs.read(m_files.seatClaim(n), MaxFileBytes);
        if (claim.status == FileRead::Status::Ok) {
            const std::optional<std::string> first = readFirstLine(view(claim.bytes));
            const std::optional<JoinLine> j = first ? parseJoinLine(*first) : std::nullopt;
            if (j && j->number == n)
                line = *first;
        }
        // A join that no look saw (another program's, between two looks) keeps its seat digit.
        lines[n - 1] = line.empty() ? joinLineText(n, "") : line;
    }
    return lines;
}

void FolderGame::writeNamesFile() {
    m_namesWritten = true;
    m_tasks.cancel(m_joinTask);
    m_joinTask = 0;
    publish(m_files.names(), bytes(gamefiles::writeNamesFile(namesFileLines())));
}

// The deal

void FolderGame::exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) {
    if (m_left)
        return;
    ++m_deal;
    progress();
    m_seq = 0;
    m_chain = ChainStart;
    m_waitStarted = false;
    // The last move of the deal before may still show up; a pass never ends a deal, so a move
    // of the new one is never taken for it.
    while (m_unseen.size() > 1)
        m_unseen.pop_front();
    startMoveWatch();
    // Every seat has applied every move of the deal before last.
    for (const QString& path : std::exchange(m_oldRecords, std::move(m_records)))
        queueWrite(path, std::nullopt);
    m_records.clear();
    if (m_you == 1) {
        const std::string file = writeDeckFile(deck);
        publish(m_files.deck(), bytes(file));
        publish(m_files.deckMark(),
                bytes(writeDeckMark({static_cast<quint32>(m_deal), checksum(file)})));
        m_prevDeck = deck;
        progress();
        done(deck);
        return;
    }
    m_deckDone = std::move(done);
    startWaitClock(QStringLiteral("the deck of ") + seatText(1));
    pollDeck();
}

void FolderGame::pollDeck() {
    const FileRead r = readFile(m_files.deck());
    if (r.status == FileRead::Status::Ok) {
        if (const std::optional<Deck> deck = readDeckFile(view(r.bytes))) {
            const FileRead m = m_fs.read(m_files.deckMark(), MaxFileBytes);
            bool fresh = false;
            if (m.status == FileRead::Status::Ok) {
                const std::optional<DeckMark> mark = readDeckMark(view(m.bytes));
                fresh = mark && mark->deal == static_cast<quint32>(m_deal) &&
                        mark->checksum == checksum(view(r.bytes));
            } else if (m.status == FileRead::Status::Missing) {
                // A host that marks no deck: the deck of the deal before is the old file.
                fresh = !m_prevDeck || *deck != *m_prevDeck;
            }
            if (fresh && stillOurs()) {
                progress();
                m_prevDeck = deck;
                finishWait();
                if (auto done = take(m_deckDone))
                    done(*deck);
                return;
            }
        }
    }
    checkSlowWait(m_t.slowWaitMs);
    scheduleWait([this] { pollDeck(); });
}

void FolderGame::seatNames(std::function<void(const std::array<QString, 4>&)> done) {
    if (m_left)
        return;
    m_namesDone = std::move(done);
    m_shortNames.reset();
    startWaitClock(QStringLiteral("the names of the players"));
    pollNames();
}

void FolderGame::pollNames() {
    const FileRead r = readFile(m_files.names());
    if (r.status == FileRead::Status::Ok) {
        const auto lines = readNamesFile(view(r.bytes));
        bool take = lines && lines->size() >= 4;
        if (lines && !take) {
            // Another host may have written fewer lines than seats; once they stay as they
            // are, they are all there is.
            const qint64 now = m_tasks.now();
            if (m_shortNames != lines) {
                m_shortNames = lines;
                m_shortNamesSince = now;
            }
            take = now - m_shortNamesSince >= m_t.namesSettleMs;
        }
        if (take && stillOurs()) {
            std::array<QString, 4> names;
            for (int i = 0; i < 4; ++i) {
                const std::string line =
                    i < static_cast<int>(lines->size()) ? (*lines)[i] : joinLineText(i + 1, "");
                names[i] = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
                m_names[i + 1] = names[i].trimmed().mid(1);
            }
            progress();
            finishWait();
            if (auto done = sabilot::take(m_namesDone))
                done(names);
            return;
        }
    }
    checkSlowWait(m_t.slowWaitMs);
    scheduleWait([this] { pollNames(); });
}

void FolderGame::writeMove(Seat seat, const Move& made) {
    if (m_left)
        return;
    ++m_seq;
    m_waitStarted = false;
    const MoveRecord move{seat, made.isPass(), made.cards.value_or(CardList{})};
    progress();
    noteApplied(move);
    const RecordMark mark = recordMark();
    m_chain = chainAfter(m_chain, move);
    // Only the seat that made a move writes it: every other instance has it already, so no
    // late rewrite can ever replace a newer move.
    const QByteArray content = bytes(writeMoveRecord(move, mark));
    const QString record = m_files.moveRecord(m_deal, m_seq);
    if (seat != m_you) {
        // A peer that writes only the move file leaves no record of its move; keeping one for
        // it lets an instance of ours that missed the move while it lay there catch up. A
        // record of this game's deal that is there already must be this very move.
        const FileRead r = readFile(record);
        const std::optional<MoveRecordFile> there =
            r.status == FileRead::Status::Ok ? readMoveRecord(view(r.bytes)) : std::nullopt;
        const bool ofThisDeal =
            there && there->mark.game == mark.game && there->mark.deal == mark.deal;
        if (ofThisDeal) {
            if (there->mark.chain != mark.chain || there->move != move)
                historiesDiffer(record);
        } else if (r.status == FileRead::Status::Missing || r.status == FileRead::Status::Ok) {
            m_records.push_back(record);
            queueWrite(record, content);
        }
        return;
    }
    m_records.push_back(record);
    queueWrite(record, content);
    queueWrite(m_files.move(), bytes(writeMoveFile(move)));
}

void FolderGame::startMoveWatch() {
    if (m_moveTask || m_left)
        return;
    // Only a real folder has changes to watch; the poll stays the source of truth.
    if (&m_fs == &realFolder()) {
        m_watcher = new QFileSystemWatcher(this);
        m_watcher->addPath(m_files.folder());
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                [this] { folderChanged(); });
        // A peer that rewrites the file in place changes no entry of the folder.
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { folderChanged(); });
    }
    moveTick();
}

void FolderGame::moveTick() {
    m_moveTask = 0;
    if (m_left)
        return;
    if (m_awaited)
        takeAwaited();
    else
        readMoveVersion();
    if (!m_left && !m_moveTask)
        m_moveTask = m_tasks.after(m_t.pollMs, [this] { moveTick(); });
}

void FolderGame::folderChanged() {
    if (m_left)
        return;
    // A file replaced by a rename is no longer the one watched.
    if (m_watcher && !m_watcher->files().contains(m_files.move()) &&
        QFileInfo(m_files.move()).isFile())
        m_watcher->addPath(m_files.move());
    if (m_awaited)
        takeAwaited();
    else
        readMoveVersion();
}

void FolderGame::readMoveVersion() {
    const FileRead r = readFile(m_files.move());
    const bool first = !m_versionRead;
    m_versionRead = true;
    // A file half written by a peer that writes in place does not parse: its next look does.
    const std::optional<MoveRecord> move =
        r.status == FileRead::Status::Ok ? readMoveFile(view(r.bytes)) : std::nullopt;
    if (!move || move == m_lastVersion)
        return;
    m_lastVersion = move;
    const auto old = std::find(m_unseen.begin(), m_unseen.end(), *move);
    if (old != m_unseen.end()) {
        m_unseen.erase(m_unseen.begin(), old + 1);
        return;
    }
    m_seen.push_back({*move, first});
}

void FolderGame::noteApplied(const MoveRecord& move) {
    // What the file held before this move's version can no longer be a move to come.
    const auto it = std::find_if(m_seen.begin(), m_seen.end(),
                                 [&](const SeenMove& s) { return s.move == move; });
    if (it != m_seen.end()) {
        m_seen.erase(m_seen.begin(), it + 1);
        m_unseen.clear();
    } else {
        m_unseen.push_back(move);
        // A seat moves again only four moves later: an older one is its new move.
        while (m_unseen.size() > 3)
            m_unseen.pop_front();
    }
    std::erase_if(m_seen, [](const SeenMove& s) { return s.baseline; });
}

void FolderGame::awaitMove(const Deal& deal, std::function<void(const Move&)> done) {
    if (m_left)
        return;
    m_moveDone = std::move(done);
    m_awaited = &deal;
    takeAwaited();
}

void FolderGame::takeAwaited() {
    if (const std::optional<Move> move = readMove(*m_awaited)) {
        m_awaited = nullptr;
        if (auto done = take(m_moveDone))
            done(*move);
    }
}

std::optional<Move> FolderGame::readMove(const Deal& deal) {
    if (m_left || deal.turn() == m_you || !isSeat(deal.turn()))
        return std::nullopt;
    const Seat seat = deal.turn();
    if (!m_waitStarted) {
        m_waitStarted = true;
        startWaitClock(seatText(seat));
    }
    readMoveVersion();

    std::optional<Move> found;
    // Among our instances each move also has a file of its own, so none is ever missed. It
    // counts only when it follows the very moves this table has made.
    const QString recordName = m_files.moveRecord(m_deal, m_seq + 1);
    const FileRead record = readFile(recordName);
    if (record.status == FileRead::Status::Ok) {
        const std::optional<MoveRecordFile> r = readMoveRecord(view(record.bytes));
        const RecordMark mark = recordMark();
        if (r && r->mark == mark) {
            if (const std::optional<Move> m = acceptedMove(deal, r->move))
                found = m;
        } else if (r && r->mark.game == mark.game && r->mark.deal == mark.deal) {
            historiesDiffer(recordName);
        } else {
            refuseRecord(recordName, record.bytes);
        }
    }
    bool later = false;
    for (auto it = m_seen.begin(); !found && it != m_seen.end();) {
        if (it->move.seat != seat) {
            later = later || !it->baseline;
            ++it;
            continue;
        }
        if ((found = acceptedMove(deal, it->move)))
            break;
        // What stood there at our first look may be a move of another game; a new version
        // that fails is worth a word.
        if (!it->baseline) {
            m_invalidShown = true;
            say(seatText(seat) + QStringLiteral(" sent a move that is not valid here; waiting "
                                                "for a valid one"));
        }
        it = m_seen.erase(it);
    }
    if (found && !stillOurs())
        return std::nullopt;
    if (!found) {
        if (!later) {
            m_missedSince = 0;
        } else if (!m_missedSince) {
            m_missedSince = m_tasks.now();
        } else if (!m_missedShown && m_tasks.now() - m_missedSince >= m_t.missedAfterMs) {
            m_missedShown = true;
            say(QStringLiteral("The move of %1 was overwritten in the shared folder before it "
                               "could be read; this game cannot go on")
                    .arg(seatText(seat)));
        }
        checkSlowWait(60000);
        return std::nullopt;
    }
    m_missedSince = 0;
    if (m_invalidShown || m_missedShown || m_refusedShown) {
        m_invalidShown = m_missedShown = m_refusedShown = false;
        say(QString());
    }
    finishWait();
    return found;
}

// The end of a deal

void FolderGame::readyHandshake(std::function<void()> done) {
    if (m_left)
        return;
    m_readyDone = std::move(done);
    startWaitClock(QStringLiteral("the other players to be ready"));
    if (m_you == 1) {
        queueWrite(m_files.ready(), bytes(writeReadyFile(1)));
        queueWrite(m_files.readyMark(1), bytes(writeHeartbeat(static_cast<quint32>(m_deal))));
        m_ready = Ready::WaitFour;
    } else {
        m_ready = Ready::WaitTurn;
    }
    pollReady();
}

bool FolderGame::seatReported(int seat) {
    const FileRead r = m_fs.read(m_files.readyMark(seat), MaxFileBytes);
    return r.status == FileRead::Status::Ok &&
           readHeartbeat(view(r.bytes)) == static_cast<quint32>(m_deal);
}

void FolderGame::pollReady() {
    const FileRead r = readFile(m_files.ready());
    // 0 names no seat; it also keeps GCC's optimiser from a false maybe-uninitialized.
    const int value =
        r.status == FileRead::Status::Ok ? readReadyFile(view(r.bytes)).value_or(0) : 0;
    if (m_ready == Ready::WaitTurn) {
        // The seat before us has reported, in the ready file or, should that have gone
        // astray, in its own mark.
        if (value == m_you - 1 || seatReported(m_you - 1)) {
            queueWrite(m_files.ready(), bytes(writeReadyFile(m_you)));
            queueWrite(m_files.readyMark(m_you),
                       bytes(writeHeartbeat(static_cast<quint32>(m_deal))));
            m_ready = Ready::WaitFour;
        }
    }
    if (m_ready == Ready::WaitFour && !pending(m_files.ready())) {
        // Only the host deletes the file, and only once it has read 4: a seat that has
        // reported and then finds it gone is done too.
        const bool gone = r.status == FileRead::Status::Missing && m_you != 1;
        if ((value == 4 || gone || seatReported(4)) && stillOurs()) {
            if (m_you == 1)
                queueWrite(m_files.ready(), std::nullopt);
            m_ready = Ready::Idle;
            progress();
            finishWait();
            if (auto done = take(m_readyDone))
                done();
            return;
        }
    }
    checkSlowWait(m_t.slowWaitMs);
    scheduleWait([this] { pollReady(); });
}

} // namespace sabilot
