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
        queueWrite(m_files.gameId(), toBytes(writeGameId(id)));
    } else {
        const FileRead r = m_fs.read(m_files.gameId(), MaxFileBytes);
        if (r.status == FileRead::Status::Ok)
            m_gameId = readGameId(bytesView(r.bytes));
    }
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
    queueWrite(m_files.heartbeat(m_you), toBytes(writeHeartbeat(m_beat)), false);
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
        r.status == FileRead::Status::Ok ? readHeartbeat(bytesView(r.bytes)) : std::nullopt;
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
    if (m_stalled || dealNumber() == 0 || m_tasks.now() - m_progressAt < m_t.stallMs)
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

void FolderGame::readyHandshake(std::function<void()> done) {
    if (!m_left)
        m_ready.start(std::move(done));
}

} // namespace sabilot
