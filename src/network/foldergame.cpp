// SPDX-License-Identifier: MIT
#include "network/foldergame.h"

#include "network/filebytes.h"
#include "network/folderio.h"
#include "services/programcontext.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaMethod>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace sabilot {

using namespace gamefiles;

FolderTiming timingFor(FolderKind kind) {
    FolderTiming t;
    if (kind == FolderKind::Synced) {
        // A file rewritten every second keeps a sync program busy with versions already gone.
        t.heartbeatMs = 5000;
        // Two beats and the longest delay of a file between machines.
        t.goneAfterMs = 40000;
        t.slowWaitMs = 15000;
        t.namesSettleMs = 13000;
        t.missedAfterMs = 12000;
        // A sync program may hand out a record caught half made before the whole of it.
        t.partWrittenMs = 12000;
        t.stallMs = 90000;
        t.liveFilesMs = 90000;
        t.foreignHostAfterMs = 12000;
    }
    return t;
}

FolderGame::FolderGame(FolderFs& fs, Scheduler& scheduler, const GameFileNames& files, int nYou,
                       FolderTiming timing, std::optional<quint32> createdId)
    : m_fs(fs)
    , m_tasks(scheduler)
    , m_files(files)
    , m_you(nYou)
    , m_t(timing) {
    m_bornAt = m_tasks.now();
    if (m_you == 1 && createdId) {
        m_gameId = createdId;
    } else if (m_you == 1) {
        quint32 id = 0;
        while (id == 0)
            id = QRandomGenerator::system()->generate();
        m_gameId = id;
        queueWrite(m_files.gameId(), toBytes(writeGameId(id)));
    } else {
        const FileRead r = m_fs.read(m_files.gameId(), MaxFileBytes);
        if (r.status == FileRead::Status::Ok)
            m_gameId = readGameId(bytesView(r.bytes));
    }
    m_keys[m_you] = m_key.publicKey();
    if (isOtherKey(m_fs.read(m_files.seatKey(m_you), MaxFileBytes))) {
        // Told once someone listens, which is after the game is made.
        m_tasks.after(0, [this] { keyTaken(); });
        return;
    }
    publish(m_files.seatKey(m_you), toBytes(writeSeatKey(m_key.publicKey())));
    watchFolder();
    beat();
    if (m_you == 1)
        m_join.watchJoin();
}

FolderGame::~FolderGame() {
    leave();
}

void FolderGame::leave() {
    m_left = true;
    m_tasks.cancelAll();
    m_waitTask = m_writeTask = m_beatTask = 0;
    m_waitStep = nullptr;
    m_writes.clear();
    m_join.stop();
    m_exchange.stop();
    m_ready.stop();
}

FolderGame::GameCheck FolderGame::checkGame() {
    if (m_replaced)
        return GameCheck::Replaced;
    if (m_t.fewCalls && m_oursAt && m_tasks.now() - m_oursAt < m_t.identityServesMs)
        return GameCheck::Ours;
    const FileRead r = m_fs.read(m_files.gameId(), MaxFileBytes);
    const std::optional<quint32> id =
        r.status == FileRead::Status::Ok ? readGameId(bytesView(r.bytes)) : std::nullopt;
    if (!m_gameId) {
        if (!id)
            return GameCheck::Ours;
        // A joiner that looked just before its host wrote the identity takes it up; later,
        // a game without one (another program's) cannot gain one.
        if (dealNumber() == 0 && m_you != 1 && m_tasks.now() - m_bornAt < 5000) {
            m_gameId = id;
            return GameCheck::Ours;
        }
    } else {
        if (!id)
            return identityGone();
        if (*id == *m_gameId) {
            if (std::exchange(m_goneSince, 0))
                folderBack();
            m_oursAt = m_tasks.now();
            return GameCheck::Ours;
        }
    }
    endGame(QStringLiteral("A new game under the name %1 has replaced this one in the "
                           "shared folder")
                .arg(m_files.baseName()));
    return GameCheck::Replaced;
}

FolderGame::GameCheck FolderGame::identityGone() {
    // Between the deletion of the old files and the new game's identity, nothing goes; a
    // share may also not show a file for a moment.
    const qint64 now = m_tasks.now();
    if (!m_goneSince)
        m_goneSince = now;
    if (now - m_goneSince < m_t.filesGoneMs ||
        m_fs.read(m_files.join(), 0).status != FileRead::Status::Missing ||
        m_fs.read(m_files.names(), 0).status != FileRead::Status::Missing)
        return GameCheck::Unknown;
    endGame(QStringLiteral("The files of this game were deleted from the shared folder %1")
                .arg(m_files.folder()));
    return GameCheck::Replaced;
}

void FolderGame::endGame(const QString& text) {
    leave();
    m_replaced = true;
    m_endText = text;
    emit stalled(text);
}

bool FolderGame::isOtherKey(const FileRead& r) const {
    const std::optional<std::string> key =
        r.status == FileRead::Status::Ok ? readSeatKey(bytesView(r.bytes)) : std::nullopt;
    return key && *key != m_key.publicKey();
}

void FolderGame::keyTaken() {
    // The others may have read that key and keep it: they would refuse every move of ours, or
    // take moves its writer signs for this seat.
    endGame(QStringLiteral("%1 holds a signing key that this table did not write; this game "
                           "cannot go on safely")
                .arg(QFileInfo(m_files.seatKey(m_you)).fileName()));
}

QString FolderGame::lostText(int seat) const {
    return seatText(seat) + QStringLiteral(" has stopped answering");
}

QString FolderGame::seatText(int seat) const {
    QString text = QStringLiteral("Player ") + signedText(seat);
    if (isSeat(seat) && !m_join.name(seat).isEmpty())
        text += QStringLiteral(" (") + m_join.name(seat) + QStringLiteral(")");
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
    if (text.isEmpty() && !slot.isEmpty())
        folderBack();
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

void FolderGame::queueWrite(const QString& path, std::optional<QByteArray> content, WriteKind kind,
                            std::optional<QString> beside) {
    if (m_left)
        return;
    // A newer content of a file still waiting to be written replaces the older one.
    auto it = std::find_if(m_writes.begin(), m_writes.end(),
                           [&](const PendingWrite& w) { return w.path == path; });
    if (it != m_writes.end() && it != m_writes.begin())
        it->bytes = std::move(content);
    else
        m_writes.push_back({path, std::move(content), kind, 0, std::move(beside)});
    if (!m_writeTask)
        flushWrites();
}

void FolderGame::dropWrite(const QString& path) {
    std::erase_if(m_writes, [&](const PendingWrite& w) { return w.path == path; });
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
        const bool ok = !w.bytes                       ? m_fs.remove(w.path)
                        : w.kind == WriteKind::New     ? m_fs.writeNew(w.path, *w.bytes)
                        : w.kind == WriteKind::Rewrite ? m_fs.rewrite(w.path, *w.bytes)
                                                       : m_fs.write(w.path, *w.bytes);
        if (ok) {
            m_writes.pop_front();
            continue;
        }
        // Someone put a link, a folder or a FIFO under the name: nothing of ours goes through
        // it, and waiting will not make it a file.
        if (m_fs.read(w.path, 0).status == FileRead::Status::Foreign) {
            foreignName(w.path);
            if (w.beside)
                w.path = *std::exchange(w.beside, std::nullopt);
            else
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

int FolderGame::lookMs() const {
    return m_notified ? m_t.notifiedPollMs : m_t.pollMs;
}

void FolderGame::watchFolder() {
    // Only the program's real folder has changes to watch; tests' folders are polled.
    if (&m_fs != &realFolder())
        return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(m_files.folder());
    // A share reports at most the changes made on this machine: a hint to look sooner there.
    m_notified = folderio::changesNotified(m_files.folder());
    m_t.fewCalls = m_t.fewCalls || !m_notified;
    QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this] { folderChanged(); });
    // A peer that rewrites a file in place changes no entry of the folder.
    QObject::connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
                     [this] { folderChanged(); });
    folderChanged();
}

void FolderGame::watchFile(const QString& path) {
    // A file replaced by a rename is no longer the one watched.
    if (!m_watcher->files().contains(path) && QFileInfo(path).isFile())
        m_watcher->addPath(path);
}

void FolderGame::folderChanged() {
    if (m_left)
        return;
    watchFile(m_files.move());
    if (m_waitStep)
        runWait();
    m_exchange.folderChanged();
}

void FolderGame::scheduleWait(std::function<void()> step) {
    cancelWait();
    if (m_left)
        return;
    // The files a wait reads, which a peer may rewrite in place, are watched from then on.
    if (m_watcher) {
        for (const QString& path : {m_files.deck(), m_files.names(), m_files.ready()})
            watchFile(path);
    }
    m_waitStep = std::move(step);
    m_waitTask = m_tasks.after(lookMs(), [this] { runWait(); });
}

void FolderGame::runWait() {
    m_tasks.cancel(m_waitTask);
    m_waitTask = 0;
    if (m_left)
        return;
    if (std::function<void()> step = std::exchange(m_waitStep, nullptr))
        step();
}

void FolderGame::cancelWait() {
    m_tasks.cancel(m_waitTask);
    m_waitTask = 0;
    m_waitStep = nullptr;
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
    m_beatAt = m_tasks.now();
    queueWrite(m_files.heartbeat(m_you), toBytes(writeHeartbeat(m_beat)), WriteKind::Rewrite);
    m_beatSteps.clear();
    // Read here before it is due, the identity seldom costs a move's write a round trip.
    if (m_t.fewCalls)
        m_beatSteps.push_back([this] {
            if (m_tasks.now() - m_oursAt >= m_t.identityServesMs / 2) {
                m_oursAt = 0;
                checkGame();
            }
        });
    std::vector<int> others;
    for (int s = 1; s <= 4; ++s) {
        if (s != m_you)
            others.push_back(s);
    }
    QStringList published = m_published.keys();
    published.sort();
    if (m_t.fewCalls) {
        others = {others[m_beat % others.size()]};
        if (!published.isEmpty())
            published = {published[m_beat % published.size()]};
    }
    for (int s : others)
        m_beatSteps.push_back([this, s] { watchSeat(s); });
    for (const QString& path : published)
        m_beatSteps.push_back([this, path] { checkPublished(path); });
    // A listing is a round trip on a share: conflict copies can wait a few beats.
    if (m_you == 1 && m_beat % 5 == 1)
        m_beatSteps.push_back([this] { removeConflictCopies(); });
    m_beatTask = m_tasks.after(0, [this] { nextBeatStep(); });
}

void FolderGame::nextBeatStep() {
    m_beatTask = 0;
    if (m_left)
        return;
    // A step far behind its time: the folder held the worker up, and others' heartbeats are
    // as old as our look.
    const qint64 now = m_tasks.now();
    if (m_lastBeatStepAt && now - m_lastBeatStepAt > m_t.heartbeatMs + m_t.silentMs)
        folderBack();
    m_lastBeatStepAt = now;
    if (m_beatSteps.empty()) {
        checkStall();
        // A round that took its time on a slow share does not stretch the beat.
        if (!m_left)
            m_beatTask = m_tasks.after(std::max<qint64>(0, m_beatAt + m_t.heartbeatMs - now),
                                       [this] { beat(); });
        return;
    }
    const std::function<void()> step = std::move(m_beatSteps.front());
    m_beatSteps.pop_front();
    step();
    if (!m_left)
        m_beatTask = m_tasks.after(0, [this] { nextBeatStep(); });
}

void FolderGame::watchSeat(int s) {
    lookForKey(s);
    checkDealStop(s);
    // A table that ended the deal before us shows here as a wait for its next move: on a
    // share where each read is a round trip, its end is read only then.
    if (!m_t.fewCalls || (!m_waitWhat.isEmpty() && m_tasks.now() - m_waitSince >= m_t.slowWaitMs))
        m_exchange.checkEnd(s);
    const qint64 now = m_tasks.now();
    SeatWatch& w = m_watch[s];
    const FileRead r = m_fs.read(m_files.heartbeat(s), MaxFileBytes);
    if (r.status == FileRead::Status::Foreign) {
        // Its writer cannot replace what stands there: the file tells nothing of the seat.
        foreignName(m_files.heartbeat(s));
        w.beatStuck = true;
    }
    const std::optional<quint32> counter =
        r.status == FileRead::Status::Ok ? readHeartbeat(bytesView(r.bytes)) : std::nullopt;
    if (counter && counter != w.counter) {
        w.counter = counter;
        w.beatStuck = false;
        seatAnswered(s);
        return;
    }
    // A seat that never wrote a heartbeat is another program: it is not judged by one. Nor is
    // a seat judged while our own calls fail, or just after, or while its moves still come.
    if (!w.counter || w.beatStuck || folderTrouble() ||
        now - std::max(w.changedAt, m_folderBackAt) < m_t.goneAfterMs)
        return;
    if (!w.lostSince || now - w.lostSince >= 5000) {
        w.lostSince = now;
        notice(lostText(s));
        emit seatLost(s, m_notice);
        showStatus();
    }
}

void FolderGame::seatMoved(int s) {
    SeatWatch& w = m_watch[s];
    // A move of a seat whose heartbeat has long stood still: the heartbeat is not its own.
    if (w.counter && m_tasks.now() - w.changedAt >= m_t.goneAfterMs)
        w.beatStuck = true;
    seatAnswered(s);
}

void FolderGame::seatAnswered(int s) {
    SeatWatch& w = m_watch[s];
    w.changedAt = m_tasks.now();
    if (!std::exchange(w.lostSince, 0))
        return;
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

void FolderGame::folderBack() {
    m_folderBackAt = m_tasks.now();
}

bool FolderGame::folderTrouble() const {
    return !m_readTrouble.isEmpty() || !m_writeTrouble.isEmpty() || m_goneSince != 0;
}

void FolderGame::lookForKey(int s) {
    if (!m_keys[s].empty())
        return;
    const FileRead r = m_fs.read(m_files.seatKey(s), MaxFileBytes);
    if (r.status == FileRead::Status::Ok) {
        if (const std::optional<std::string> key = readSeatKey(bytesView(r.bytes))) {
            m_keys[s] = *key;
            return;
        }
    }
    if (m_given[s] || s == 1)
        return;
    const FileRead seat = m_fs.read(m_files.seatClaim(s), MaxFileBytes);
    const std::optional<SeatGiven> given =
        seat.status == FileRead::Status::Ok ? readSeatFile(bytesView(seat.bytes)) : std::nullopt;
    m_given[s] = given && given->line.number == s && !given->token.empty();
}

QByteArray FolderGame::signedBytes(const std::string& text) const {
    return toBytes(text + signatureLine(m_key.sign(text)));
}

void FolderGame::stopDeal(const QString& text, const QString& file) {
    if (m_exchange.stopped())
        return;
    m_exchange.stopDeal();
    queueWrite(m_files.dealStop(m_you),
               signedBytes(writeDealStop({static_cast<quint32>(dealNumber()),
                                          QFileInfo(file).fileName().toStdString()})));
    notice(text);
    emit dealStopped(text);
    showStatus();
}

std::optional<std::string> FolderGame::readSigned(int s, const QString& path) {
    const FileRead r = m_fs.read(path, MaxFileBytes);
    if (r.status != FileRead::Status::Ok)
        return std::nullopt;
    const std::string_view bytes = bytesView(r.bytes);
    const std::optional<SignedPart> part = readSignatureLine(bytes);
    if (!part || !signedBy(m_keys[s], bytes.substr(0, part->signedBytes), part->signature))
        return std::nullopt;
    return std::string(bytes.substr(0, part->signedBytes));
}

// Another table's stop of this deal, when that seat signed it.
void FolderGame::checkDealStop(int s) {
    if (m_keys[s].empty() || dealNumber() == 0 || m_exchange.stopped())
        return;
    const std::optional<std::string> text = readSigned(s, m_files.dealStop(s));
    const std::optional<DealStop> stop = text ? readDealStop(*text) : std::nullopt;
    const QString file = stop ? QString::fromStdString(stop->file) : QString();
    if (stop && stop->deal == static_cast<quint32>(dealNumber()) && m_files.isOwnFile(file))
        stopDeal(DealExchange::splitText(file), file);
}

bool FolderGame::anyFileOnlySeat() const {
    for (int s = 1; s <= 4; ++s) {
        if (s != m_you && !m_watch[s].counter)
            return true;
    }
    return false;
}

void FolderGame::removeConflictCopies() {
    const std::optional<QStringList> names =
        m_fs.list(m_files.folder(), {m_files.baseName() + QStringLiteral("*")});
    if (!names)
        return;
    for (const QString& name : *names) {
        const QString path = m_files.prefix() + name.mid(m_files.baseName().size());
        if (m_files.isOwnConflictCopy(name) && !pending(path))
            queueWrite(path, std::nullopt);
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
    // A stopped deal stays said until the player leaves.
    if (m_stalled || dealNumber() == 0 || m_exchange.stopped() ||
        m_tasks.now() - m_progressAt < m_t.stallMs)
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
    if (path == m_files.seatKey(m_you) && isOtherKey(r)) {
        keyTaken();
        return;
    }
    if (r.status == FileRead::Status::Missing ||
        (r.status == FileRead::Status::Ok && r.bytes != it.value()))
        queueWrite(path, it.value());
}

// The parts by job

void FolderGame::noteJoinLine(const std::string& line) {
    m_join.noteJoinLine(line);
}

std::array<std::string, 4> FolderGame::namesFileLines() {
    return m_join.namesFileLines();
}

void FolderGame::writeNamesFile() {
    m_join.writeNamesFile();
}

void FolderGame::seatNames(std::function<void(const std::array<QString, 4>&)> done) {
    if (!m_left)
        m_join.seatNames(std::move(done));
}

void FolderGame::exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) {
    // The table's first call of a deal: a game that ended before the table listened says why
    // again.
    if (m_replaced)
        emit stalled(m_endText);
    if (!m_left)
        m_exchange.exchangeDeck(deck, std::move(done));
}

void FolderGame::writeMove(Seat seat, const Move& move) {
    if (!m_left)
        m_exchange.writeMove(seat, move);
}

void FolderGame::awaitMove(const Deal& deal, std::function<void(const Move&)> done) {
    if (!m_left)
        m_exchange.awaitMove(deal, std::move(done));
}

std::optional<Move> FolderGame::readMove(const Deal& deal) {
    return m_exchange.readMove(deal);
}

void FolderGame::agreeDealEnd(std::function<void()> done) {
    if (!m_left)
        m_exchange.endDeal(std::move(done));
}

void FolderGame::readyHandshake(std::function<void()> done) {
    if (!m_left)
        m_ready.start(std::move(done));
}

} // namespace sabilot
