// SPDX-License-Identifier: MIT
#pragma once

#include "network/dealexchange.h"
#include "network/folderfs.h"
#include "network/gamefilenames.h"
#include "network/gamefiles.h"
#include "network/gamelink.h"
#include "network/joinfiles.h"
#include "network/readyhandshake.h"
#include "network/seatkey.h"
#include "services/scheduler.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <deque>

class QFileSystemWatcher;
#include <functional>
#include <optional>

namespace sabilot {

// Timing of the folder exchange, in milliseconds.
struct FolderTiming {
    int pollMs = 50; // looks at the folder: moves, the deck, the names and the ready file
    // The looks on a folder that reports its changes, which wake the waits at once: only in
    // case a report was lost.
    int notifiedPollMs = 1000;
    int heartbeatMs = 1000;   // how often a seat raises its heartbeat
    int goneAfterMs = 15000;  // a seat whose heartbeat stands still this long has stopped
    int slowWaitMs = 5000;    // a wait this long is shown on the table
    int namesSettleMs = 3000; // a short names file that stays so long is taken as it is
    int joinWatchMs = 100;    // the host's looks at the join file while seats fill
    // A later seat's move in the move file and none of the awaited seat's this long: the
    // awaited move was overwritten before anyone of ours read it.
    int missedAfterMs = 2000;
    // A move record that does not read whole this long is not one still being written.
    int partWrittenMs = 1500;
    int stallMs = 60000; // a game without progress this long offers a way out
    // The identity, join and names files missing this long: the game's files were deleted.
    int filesGoneMs = 5000;
    // A call to the folder that has not come back this long: the share does not answer.
    int silentMs = 3000;
    // A game without heartbeats whose join file changed this recently is still played.
    int liveFilesMs = 60000;
    // A game whose host writes no identity is joined its way once it has been seen this long:
    // on a synced folder our host's identity may arrive after its join file.
    int foreignHostAfterMs = 0;
    // On a share that must be polled every call is a round trip, and one call waits on the one
    // before: a heartbeat round looks at one other seat and one published file in turn, and
    // the game's identity, once read, serves for identityServesMs. Set by the game itself
    // where its folder does not report changes.
    bool fewCalls = false;
    int identityServesMs = 5000;
};

// Where the shared folder lives. A synced folder (each machine its own copy, a sync program
// between them) delivers files 1 to 10 s late and in any order, so its waits are longer and
// its heartbeats rarer.
enum class FolderKind { Local, Synced };
FolderTiming timingFor(FolderKind kind);

// One seat of a network game played through the shared folder. Made when the lobby takes the
// seat (the heartbeat starts then) and handed to the table when play starts.
class FolderGame final : public GameLink {
    Q_OBJECT
public:
    // createdId: the identity the host's Create wrote; none draws one.
    FolderGame(FolderFs& fs, Scheduler& scheduler, const GameFileNames& files, int nYou,
               FolderTiming timing = {}, std::optional<quint32> createdId = std::nullopt);
    ~FolderGame() override;

    const GameFileNames& files() const { return m_files; }
    int seat() const { return m_you; }

    // The host: every join line it has seen, by join number, kept complete by looking at the
    // join file more often than the lobby does and by the seat claims.
    void noteJoinLine(const std::string& line);
    // The host writes the names file: one line per seat in seat order.
    std::array<std::string, 4> namesFileLines();
    void writeNamesFile();

    void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) override;
    void seatNames(std::function<void(const std::array<QString, 4>&)> done) override;
    void writeMove(Seat seat, const Move& move) override;
    void awaitMove(const Deal& deal, std::function<void(const Move&)> done) override;
    // One look for the move of the seat on turn in deal: that seat's next move, if the deal
    // accepts it, or nothing yet.
    std::optional<Move> readMove(const Deal& deal);
    void agreeDealEnd(std::function<void()> done) override;
    void readyHandshake(std::function<void()> done) override;
    void leave() override;

    // What tests look at.
    std::optional<quint32> gameId() const { return m_gameId; }
    bool replaced() const { return m_replaced; }
    int dealNumber() const { return m_exchange.deal(); }
    int movesThisDeal() const { return m_exchange.moves(); }
    bool writesPending() const { return !m_writes.empty(); }
    bool isDealStopped() const { return m_exchange.stopped(); }

private:
    // The parts of the game by job, on the common ground below.
    friend class JoinFiles;
    friend class DealExchange;
    friend class ReadyHandshake;

    // How a file is written: FolderFs's write, writeNew or rewrite.
    enum class WriteKind { Replace, New, Rewrite };
    struct PendingWrite {
        QString path;
        std::optional<QByteArray> bytes; // nothing = delete
        WriteKind kind = WriteKind::Replace;
        int failures = 0;
        // Where it goes instead when the name is not a regular file.
        std::optional<QString> beside;
    };
    enum class GameCheck { Ours, Unknown, Replaced };

    FileRead readFile(const QString& path);
    void queueWrite(const QString& path, std::optional<QByteArray> bytes,
                    WriteKind kind = WriteKind::Replace,
                    std::optional<QString> beside = std::nullopt);
    // A write not made yet that must not be made any more.
    void dropWrite(const QString& path);
    void flushWrites();
    bool pending(const QString& path) const;
    // How long a look at the folder waits for the next: short on a folder that must be
    // polled, long where the folder's own reports wake the waits.
    int lookMs() const;
    void watchFolder();
    void watchFile(const QString& path);
    void folderChanged();
    void scheduleWait(std::function<void()> step);
    void runWait();
    void cancelWait();
    void startWaitClock(const QString& what);
    void checkSlowWait(int afterMs);
    void finishWait();
    // A read fault ends with a good read, a write fault only with a good write.
    void setTrouble(QString& slot, const QString& text);
    bool heard() const;
    void foreignName(const QString& path);
    // What the table's status line shows: a folder fault while there is one, else the text.
    void say(const QString& text);
    // A seat lost or the game stalled: said until it goes on, below a folder fault.
    void notice(const QString& text);
    void showStatus();

    // Whether the folder still holds this game: nothing of another game is ever applied, and
    // nothing is written into one. Unknown while the identity cannot be read.
    GameCheck checkGame();
    // The identity is gone: with the join and names files for a while, the game was deleted.
    GameCheck identityGone();
    void endGame(const QString& text);
    // Whether r holds a key other than ours: under our seat's name, the game cannot go on.
    bool isOtherKey(const FileRead& r) const;
    void keyTaken();
    bool stillOurs() { return checkGame() == GameCheck::Ours; }
    // A move, a deck, the names or a handshake: the game goes on.
    void progress();
    bool anySeatLost() const;
    // A seat that has never written a heartbeat is another program's, which reads only the
    // game files.
    bool anyFileOnlySeat() const;
    // The host removes a sync program's conflict copies of the game's files.
    void removeConflictCopies();
    void checkStall();

    // The heartbeat round goes one file at a time, each step a task of its own, so the move
    // poll runs between them on a slow share.
    void beat();
    void nextBeatStep();
    void watchSeat(int seat);
    void seatAnswered(int seat);
    // A sign of life of seat other than its heartbeat: one of its moves.
    void seatMoved(int seat);
    // What we read of the others says nothing while our own folder calls fail or stall.
    void folderBack();
    bool folderTrouble() const;
    // A seat's key, read until it is known and kept from then on; while it is not, whether our
    // host gave the seat on a request.
    void lookForKey(int seat);
    const std::string& keyOf(int seat) const { return m_keys[seat]; }
    // A seat of ours, which moves only through the records it signs. Its key may come late (a
    // synced folder hands files out in any order); the seats our host gave, and our host
    // itself, are known as ours before.
    bool signs(int seat) const {
        return !m_keys[seat].empty() || m_given[seat] || (seat == 1 && m_gameId);
    }
    QByteArray signedBytes(const std::string& text) const;
    // What path holds above its signature, when seat signed it.
    std::optional<std::string> readSigned(int seat, const QString& path);
    // The deal cannot go on the same on every table: it stops here and, through our stop
    // mark, on the others.
    void stopDeal(const QString& text, const QString& file);
    void checkDealStop(int seat);
    void publish(const QString& path, QByteArray content);
    void checkPublished(const QString& path);
    QString seatText(int seat) const;
    QString lostText(int seat) const;

    FolderFs& m_fs;
    ScheduledTasks m_tasks;
    GameFileNames m_files;
    int m_you;
    FolderTiming m_t;
    bool m_left = false;
    // Nothing: a game created by another program, which has no identity.
    std::optional<quint32> m_gameId;
    bool m_replaced = false;
    QString m_endText; // why the game ended, once it has
    qint64 m_bornAt = 0;
    qint64 m_progressAt = 0;
    bool m_stalled = false; // offered a way out for want of progress

    JoinFiles m_join{*this};
    DealExchange m_exchange{*this};
    ReadyHandshake m_ready{*this};

    // Waits
    QFileSystemWatcher* m_watcher = nullptr; // on the program's real folder only
    bool m_notified = false;                 // and its reports are to be trusted
    std::function<void()> m_waitStep;
    Scheduler::TaskId m_waitTask = 0;
    qint64 m_waitSince = 0;
    QString m_waitWhat;
    bool m_slowShown = false;
    QString m_readTrouble; // the folder faults shown, if any
    QString m_writeTrouble;
    QString m_said;
    QString m_notice;
    bool m_troubleHeard = false;
    QSet<QString> m_foreign; // names that are not regular files, reported once each

    // Writes that have not reached the folder yet, oldest first.
    std::deque<PendingWrite> m_writes;
    Scheduler::TaskId m_writeTask = 0;

    // Heartbeats
    Scheduler::TaskId m_beatTask = 0;
    quint32 m_beat = 0;
    qint64 m_beatAt = 0;                           // when the round began
    std::deque<std::function<void()>> m_beatSteps; // what is left of this round
    struct SeatWatch {
        std::optional<quint32> counter;
        qint64 changedAt = 0;
        qint64 lostSince = 0; // when it was last reported lost; 0 while it answers
        // Its moves came while its heartbeat stood still: the heartbeat says nothing of it
        // until it moves again.
        bool beatStuck = false;
    };
    std::array<SeatWatch, 5> m_watch{};
    qint64 m_folderBackAt = 0; // when our own calls last came back from a fault or a stall
    qint64 m_lastBeatStepAt = 0;
    qint64 m_goneSince = 0; // when the identity was first found missing
    qint64 m_oursAt = 0;    // when the identity last read as ours

    // Our key and the keys of the other seats that have one; empty while unknown.
    SeatKey m_key;
    std::array<std::string, 5> m_keys{};
    std::array<bool, 5> m_given{}; // by our host, on a request of one of ours

    // Our key file, and the host's names, deck and deck mark as it wrote them, kept so until
    // the game ends.
    QHash<QString, QByteArray> m_published;
};

} // namespace sabilot
