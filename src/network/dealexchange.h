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

private:
    struct SeenMove {
        gamefiles::MoveRecord move;
        bool baseline = false; // what the file held at our first look, maybe another game's
    };

    // What the record of the next move must carry: this game, this deal, the moves so far.
    gamefiles::RecordMark recordMark() const;
    void refuseRecord(const QString& path, const QByteArray& content);
    void historiesDiffer(const QString& path);
    void pollDeck();
    // The move file is read on every look, whatever the table is doing, so a peer that moves
    // fast never overwrites a move unread.
    void startMoveWatch();
    void moveTick();
    void readMoveVersion();
    void noteApplied(const gamefiles::MoveRecord& move);
    void takeAwaited();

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
    bool m_missedShown = false;
    bool m_invalidShown = false;
    quint32 m_chain = gamefiles::ChainStart; // of this deal's moves so far
    QSet<QString> m_refused;                 // records refused, by name and content
    bool m_refusedShown = false;
    bool m_differ = false;
    QStringList m_records;    // our move files of this deal
    QStringList m_oldRecords; // and of the deal before
};

} // namespace sabilot
