// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "network/gamefiles.h"
#include "network/gamelink.h"
#include "rules/deal.h"
#include "services/scheduler.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sabilot {

class FolderGame;

// A seat's exchange of the deals: the host's deck, every move in the move file and in a
// record of its own, and catching up from the records on a move that was missed.
class DealExchange {
public:
    explicit DealExchange(FolderGame& game)
        : m_game(game) {}

    int deal() const { return m_deal; }
    int moves() const { return m_seq; }
    void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done);
    void writeMove(Seat mover, const Move& move);
    // Waits for the next move of the seat on turn in deal that the deal accepts; deal stays
    // as it is until done has run.
    void awaitMove(const Deal& deal, std::function<void(const Move&)> done);
    // One look for the next move of the seat on turn in deal, or nothing yet.
    std::optional<Move> readMove(const Deal& deal);
    // The folder has changed: the move file is read at once.
    void folderChanged();
    void stop();
    // The deal is over on this table: done runs once every seat that signs has ended it after
    // the same moves. One that ended it otherwise stops the deal.
    void endDeal(std::function<void()> done);
    // Seat's end of this deal, read while this table still plays: a seat that ended it after
    // fewer moves, or after as many other ones, stops the deal.
    void checkEnd(int seat);
    // No move of this deal is taken or written any more.
    void stopDeal();
    bool stopped() const { return m_stopped; }
    // What every table says when the tables no longer agree, file naming where it was found.
    static QString splitText(const QString& file);

private:
    struct SeenMove {
        gamefiles::MoveRecord move;
        bool baseline = false; // what the file held at our first look, maybe another game's
    };

    // What the record of the next move must carry: this game, this deal, the moves so far.
    gamefiles::RecordMark recordMark() const;
    // Once per name and content: text is said about what path holds.
    void refuse(const QString& path, const QByteArray& content, const QString& text);
    void refuseRecord(const QString& path, const QByteArray& content);
    void historiesDiffer(const QString& path);
    // The awaited move in its record, when there is one that follows this table's moves.
    std::optional<Move> recordedMove(const Deal& deal);
    // Whether path, read as bytes cut inside a line, may still be being written: until the
    // same bytes have stood a while.
    bool stillWritten(const QString& path, const QByteArray& bytes);
    // The awaited move of a seat that signs nothing, from the versions of the move file.
    std::optional<Move> moveFileMove(const Deal& deal);
    void checkMissed(Seat seat, bool later);
    void pollDeck();
    // The move file is read on every look, whatever the table is doing, so a peer that moves
    // fast never overwrites a move unread.
    void startMoveWatch();
    void moveTick();
    // Some other seat signs nothing, so its moves come through the move file.
    bool moveFileSpeaks() const;
    void readMoveVersion();
    void noteApplied(const gamefiles::MoveRecord& move);
    void takeAwaited();
    gamefiles::DealEnd ownEnd() const;
    // Seat's signed end of this deal, if it wrote one.
    std::optional<gamefiles::DealEnd> endOf(int seat);
    // Whether seat's end splits the tables; a split stops the deal.
    bool splitAt(const gamefiles::DealEnd& theirs);
    void pollEnd();

    FolderGame& m_game;
    int m_deal = 0;
    int m_seq = 0;
    std::optional<Deck> m_prevDeck;
    std::function<void(const Deck&)> m_deckDone;
    std::function<void(const Move&)> m_moveDone;
    const Deal* m_awaited = nullptr;
    bool m_waitStarted = false; // the wait for the next move has its clock
    // Versions of the move file read and not yet matched to a move made, oldest first.
    std::deque<SeenMove> m_seen;
    // Moves made whose version has not been read yet: one that shows up late is no new move.
    std::deque<gamefiles::MoveRecord> m_unseen;
    std::optional<gamefiles::MoveRecord> m_lastVersion;
    bool m_versionRead = false;
    Scheduler::TaskId m_moveTask = 0;
    bool m_watching = false; // the move file is looked at from the first deal on
    qint64 m_missedSince = 0;
    bool m_invalidShown = false;
    quint32 m_chain = gamefiles::ChainStart; // of this deal's moves so far
    QSet<QString> m_refused;                 // records refused, by name and content
    bool m_refusedShown = false;
    struct PartRecord {
        QString path;
        quint32 checksum = 0;
        qint64 since = 0;
    } m_partRecord; // the record last read part written, and since when it reads so
    bool m_stopped = false;
    bool m_over = false; // this table has ended the deal
    std::function<void()> m_endDone;
    // Our move files of this deal, and of the deal before, each with the name beside it.
    using RecordNames = std::vector<std::pair<QString, QString>>;
    RecordNames m_records;
    RecordNames m_oldRecords;
};

} // namespace sabilot
