// SPDX-License-Identifier: MIT
#include "network/dealexchange.h"

#include "network/filebytes.h"
#include "network/foldergame.h"
#include "network/seatkey.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace sabilot {

using namespace gamefiles;

namespace {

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

RecordMark DealExchange::recordMark() const {
    return {m_game.m_gameId.value_or(0), static_cast<quint32>(m_deal), m_chain};
}

void DealExchange::refuse(const QString& path, const QByteArray& content, const QString& text) {
    const QString key = path + QLatin1Char('\n') + QString::number(checksum(bytesView(content)));
    if (m_refused.contains(key))
        return;
    m_refused.insert(key);
    m_refusedShown = true;
    m_game.say(text);
}

void DealExchange::refuseRecord(const QString& path, const QByteArray& content) {
    refuse(path, content,
           QStringLiteral("%1 does not follow the moves of this game; it is left aside")
               .arg(QFileInfo(path).fileName()));
}

QString DealExchange::splitText(const QString& file) {
    return QStringLiteral("The tables of this game no longer agree on the moves of this deal "
                          "(%1); the deal stops here and is not scored")
        .arg(QFileInfo(file).fileName());
}

void DealExchange::historiesDiffer(const QString& path) {
    m_game.stopDeal(splitText(path), path);
}

void DealExchange::stopDeal() {
    m_stopped = true;
    m_awaited = nullptr;
    m_moveDone = nullptr;
    m_endDone = nullptr;
    m_game.finishWait();
}

DealEnd DealExchange::ownEnd() const {
    return {static_cast<quint32>(m_deal), static_cast<quint32>(m_seq), m_chain};
}

std::optional<DealEnd> DealExchange::endOf(int seat) {
    const std::optional<std::string> text = m_game.readSigned(seat, m_game.files().dealEnd(seat));
    const std::optional<DealEnd> end = text ? readDealEnd(*text) : std::nullopt;
    if (!end || end->deal != static_cast<quint32>(m_deal))
        return std::nullopt;
    return end;
}

bool DealExchange::splitAt(const DealEnd& theirs) {
    // Played on after the same moves, the deal would have ended at the same move here too.
    const bool split =
        m_over ? theirs != ownEnd()
               : theirs.moves < static_cast<quint32>(m_seq) ||
                     (theirs.moves == static_cast<quint32>(m_seq) && theirs.chain != m_chain);
    // Every table that finds the split names the same record: the last move of the shorter
    // deal.
    if (split)
        historiesDiffer(m_game.files().moveRecord(
            m_deal, static_cast<int>(std::min(theirs.moves, static_cast<quint32>(m_seq)))));
    return split;
}

void DealExchange::endDeal(std::function<void()> done) {
    if (m_stopped)
        return;
    m_over = true;
    m_endDone = std::move(done);
    m_game.queueWrite(m_game.files().dealEnd(m_game.seat()),
                      m_game.signedBytes(writeDealEnd(ownEnd())));
    m_game.startWaitClock(QStringLiteral("the other players to end this deal"));
    pollEnd();
}

void DealExchange::pollEnd() {
    bool all = true;
    for (int s = 1; s <= 4; ++s) {
        if (s == m_game.seat())
            continue;
        m_game.lookForKey(s);
        // A seat that signs nothing is another program, which says nothing of the deal's end.
        if (m_game.keyOf(s).empty())
            continue;
        const std::optional<DealEnd> end = endOf(s);
        if (end && splitAt(*end))
            return;
        all = all && end.has_value();
    }
    if (all && m_game.stillOurs()) {
        m_game.progress();
        m_game.finishWait();
        if (auto done = std::exchange(m_endDone, nullptr))
            done();
        return;
    }
    m_game.checkSlowWait(m_game.m_t.slowWaitMs);
    m_game.scheduleWait([this] { pollEnd(); });
}

void DealExchange::checkEnd(int seat) {
    // Once this table has ended the deal, its wait for the ends reads them.
    if (m_deal == 0 || m_stopped || m_over || m_game.keyOf(seat).empty())
        return;
    if (const std::optional<DealEnd> end = endOf(seat))
        splitAt(*end);
}

void DealExchange::exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) {
    ++m_deal;
    m_game.progress();
    m_seq = 0;
    m_chain = ChainStart;
    m_over = false;
    m_waitStarted = false;
    // The last move of the deal before may still show up; a pass never ends a deal, so a move
    // of the new one is never taken for it.
    while (m_unseen.size() > 1)
        m_unseen.pop_front();
    startMoveWatch();
    // Every seat has applied every move of the deal before last.
    for (const auto& [path, beside] : std::exchange(m_oldRecords, std::move(m_records)))
        m_game.queueWrite(path, std::nullopt, FolderGame::WriteKind::Replace, beside);
    m_records.clear();
    if (m_game.seat() == 1) {
        const std::string file = writeDeckFile(deck);
        m_game.publish(m_game.files().deck(), toBytes(file));
        m_game.publish(m_game.files().deckMark(),
                       toBytes(writeDeckMark({static_cast<quint32>(m_deal), checksum(file)})));
        m_prevDeck = deck;
        m_game.progress();
        done(deck);
        return;
    }
    m_deckDone = std::move(done);
    m_game.startWaitClock(QStringLiteral("the deck of ") + m_game.seatText(1));
    pollDeck();
}

void DealExchange::pollDeck() {
    const FileRead r = m_game.readFile(m_game.files().deck());
    if (r.status == FileRead::Status::Ok) {
        if (const std::optional<Deck> deck = readDeckFile(bytesView(r.bytes))) {
            const FileRead m = m_game.m_fs.read(m_game.files().deckMark(), MaxFileBytes);
            bool fresh = false;
            if (m.status == FileRead::Status::Ok) {
                const std::optional<DeckMark> mark = readDeckMark(bytesView(m.bytes));
                fresh = mark && mark->deal == static_cast<quint32>(m_deal) &&
                        mark->checksum == checksum(bytesView(r.bytes));
            } else if (m.status == FileRead::Status::Missing) {
                // A host that marks no deck: the deck of the deal before is the old file.
                fresh = !m_prevDeck || *deck != *m_prevDeck;
            }
            if (fresh && m_game.stillOurs()) {
                m_game.progress();
                m_prevDeck = deck;
                m_game.finishWait();
                if (auto done = std::exchange(m_deckDone, nullptr))
                    done(*deck);
                return;
            }
        }
    }
    m_game.checkSlowWait(m_game.m_t.slowWaitMs);
    m_game.scheduleWait([this] { pollDeck(); });
}

void DealExchange::writeMove(Seat mover, const Move& made) {
    if (m_stopped)
        return;
    ++m_seq;
    m_waitStarted = false;
    const MoveRecord move{mover, made.isPass(), made.cards.value_or(CardList{})};
    m_game.progress();
    noteApplied(move);
    const RecordMark mark = recordMark();
    m_chain = chainAfter(m_chain, move);
    const std::string content = writeMoveRecord(move, mark);
    const QString record = m_game.files().moveRecord(m_deal, m_seq);
    const QString beside = m_game.files().besideRecord(m_deal, m_seq);
    if (mover != m_game.seat()) {
        // Our last move is older than this one: it never goes into the move file late.
        m_game.dropWrite(m_game.files().move());
        m_game.seatMoved(mover);
        // A seat of ours has signed its own record.
        if (m_game.signs(mover))
            return;
        // A peer that writes only the move file leaves no record of its move; keeping one for
        // it lets an instance of ours that missed the move while it lay there catch up. A
        // record of this game's deal that is there already must be this very move.
        const FileRead r = m_game.readFile(record);
        const std::optional<MoveRecordFile> there =
            r.status == FileRead::Status::Ok ? readMoveRecord(bytesView(r.bytes)) : std::nullopt;
        const bool ofThisDeal =
            there && there->mark.game == mark.game && there->mark.deal == mark.deal;
        if (ofThisDeal) {
            if (there->mark.chain != mark.chain || there->move != move)
                historiesDiffer(record);
        } else if (r.status == FileRead::Status::Missing || r.status == FileRead::Status::Ok) {
            m_records.emplace_back(record, beside);
            m_game.queueWrite(record, toBytes(content), FolderGame::WriteKind::New);
        }
        return;
    }
    // Only the seat that made a move writes its record, signed: no other table and no third
    // party can put a move of this seat there.
    m_records.emplace_back(record, beside);
    m_game.queueWrite(record, m_game.signedBytes(content), FolderGame::WriteKind::New, beside);
    // The move file is for peers that read nothing else: where none plays, it costs a share
    // a rename at every move for nobody.
    if (moveFileSpeaks())
        m_game.queueWrite(m_game.files().move(), toBytes(writeMoveFile(move)));
}

void DealExchange::startMoveWatch() {
    if (m_moveTask || m_game.m_left)
        return;
    m_watching = true;
    moveTick();
}

void DealExchange::moveTick() {
    m_moveTask = 0;
    if (m_game.m_left)
        return;
    if (m_awaited)
        takeAwaited();
    else
        readMoveVersion();
    if (!m_game.m_left && !m_moveTask)
        m_moveTask = m_game.m_tasks.after(m_game.lookMs(), [this] { moveTick(); });
}

void DealExchange::folderChanged() {
    if (m_game.m_left || !m_watching)
        return;
    if (m_awaited)
        takeAwaited();
    else
        readMoveVersion();
}

bool DealExchange::moveFileSpeaks() const {
    for (Seat s = 1; s <= 4; ++s) {
        if (s != m_game.seat() && !m_game.signs(s))
            return true;
    }
    return false;
}

void DealExchange::readMoveVersion() {
    // Only a peer that signs nothing moves through the move file: while every other seat
    // signs, its versions need no look, a round trip saved at every look on a share.
    if (!moveFileSpeaks())
        return;
    const FileRead r = m_game.readFile(m_game.files().move());
    const bool first = !m_versionRead;
    m_versionRead = true;
    // A file half written by a peer that writes in place does not parse: its next look does.
    const std::optional<MoveRecord> move =
        r.status == FileRead::Status::Ok ? readMoveFile(bytesView(r.bytes)) : std::nullopt;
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

void DealExchange::noteApplied(const MoveRecord& move) {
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

void DealExchange::awaitMove(const Deal& deal, std::function<void(const Move&)> done) {
    m_moveDone = std::move(done);
    m_awaited = &deal;
    takeAwaited();
}

void DealExchange::takeAwaited() {
    // The game may leave, and forget what it awaited, while the move is read; the deal itself
    // lives until the wait has ended.
    const Deal& awaited = *m_awaited;
    if (const std::optional<Move> move = readMove(awaited)) {
        m_awaited = nullptr;
        if (auto done = std::exchange(m_moveDone, nullptr))
            done(*move);
    }
}

std::optional<Move> DealExchange::readMove(const Deal& deal) {
    const Seat seat = deal.turn();
    if (m_game.m_left || m_stopped || seat == m_game.seat() || !isSeat(seat))
        return std::nullopt;
    if (!m_waitStarted) {
        m_waitStarted = true;
        m_game.startWaitClock(m_game.seatText(seat));
        m_game.lookForKey(seat);
    }
    readMoveVersion();
    std::optional<Move> found;
    bool signedMove = false;
    if (m_game.signs(seat)) {
        // A seat of ours moves only through its signed record: the move file, which anyone
        // may write and a share may hand out late, speaks only for peers that sign nothing.
        // Nothing speaks for it until its key is there to check the record.
        m_game.lookForKey(seat);
        if (!m_game.keyOf(seat).empty()) {
            found = recordedMove(deal);
            signedMove = found.has_value();
        }
    } else {
        found = recordedMove(deal);
        if (!found && !m_stopped)
            found = moveFileMove(deal);
    }
    // A record its seat signed names this game: only a move from elsewhere needs the
    // identity read again, a round trip on a share.
    if (found && !signedMove && !m_game.stillOurs())
        return std::nullopt;
    if (!found) {
        m_game.checkSlowWait(60000);
        return std::nullopt;
    }
    m_missedSince = 0;
    if (m_invalidShown || m_refusedShown) {
        m_invalidShown = m_refusedShown = false;
        m_game.say(QString());
    }
    m_game.finishWait();
    return found;
}

std::optional<Move> DealExchange::recordedMove(const Deal& deal) {
    // Among our instances each move also has a file of its own, so none is ever missed. It
    // counts only when it follows the very moves this table has made.
    QString name = m_game.files().moveRecord(m_deal, m_seq + 1);
    FileRead record = m_game.readFile(name);
    if (record.status == FileRead::Status::Foreign) {
        // Not a regular file: its mover wrote the record beside it.
        name = m_game.files().besideRecord(m_deal, m_seq + 1);
        record = m_game.readFile(name);
    }
    if (record.status != FileRead::Status::Ok)
        return std::nullopt;
    // Its writer makes a record in place: one that ends inside a line may still be on its way,
    // and only one that stays so is refused.
    if (!record.bytes.endsWith('\n') && stillWritten(name, record.bytes))
        return std::nullopt;
    const std::optional<MoveRecordFile> r = readMoveRecord(bytesView(record.bytes));
    const std::string& key = m_game.keyOf(deal.turn());
    if (r && !key.empty() &&
        !signedBy(key, bytesView(record.bytes).substr(0, r->signedBytes), r->signature)) {
        refuse(name, record.bytes,
               QStringLiteral("%1 is not signed by %2; it is left aside")
                   .arg(QFileInfo(name).fileName(), m_game.seatText(deal.turn())));
        return std::nullopt;
    }
    const RecordMark mark = recordMark();
    if (r && r->mark == mark)
        return acceptedMove(deal, r->move);
    if (r && r->mark.game == mark.game && r->mark.deal == mark.deal)
        historiesDiffer(name);
    else
        refuseRecord(name, record.bytes);
    return std::nullopt;
}

bool DealExchange::stillWritten(const QString& path, const QByteArray& bytes) {
    const quint32 sum = checksum(bytesView(bytes));
    const qint64 now = m_game.m_tasks.now();
    if (m_partRecord.path != path || m_partRecord.checksum != sum)
        m_partRecord = {path, sum, now};
    return now - m_partRecord.since < m_game.m_t.partWrittenMs;
}

std::optional<Move> DealExchange::moveFileMove(const Deal& deal) {
    const Seat seat = deal.turn();
    std::optional<Move> found;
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
        // that fails is worth a word. Anyone may have written it: it blames nobody.
        if (!it->baseline) {
            m_invalidShown = true;
            m_game.say(
                QStringLiteral("%1 holds a move for %2 that is not valid here; waiting "
                               "for a valid one")
                    .arg(QFileInfo(m_game.files().move()).fileName(), m_game.seatText(seat)));
        }
        it = m_seen.erase(it);
    }
    if (!found)
        checkMissed(seat, later);
    return found;
}

void DealExchange::checkMissed(Seat seat, bool later) {
    if (!later) {
        m_missedSince = 0;
    } else if (!m_missedSince) {
        m_missedSince = m_game.m_tasks.now();
    } else if (m_game.m_tasks.now() - m_missedSince >= m_game.m_t.missedAfterMs) {
        // The move is nowhere any more: no table can be sure to play on as the others do.
        const QString text =
            QStringLiteral("The move of %1 was overwritten in the shared folder before it could "
                           "be read; this game cannot go on")
                .arg(m_game.seatText(seat));
        m_game.stopDeal(text, m_game.files().move());
    }
}

void DealExchange::stop() {
    m_moveTask = 0;
    m_deckDone = nullptr;
    m_moveDone = nullptr;
    m_awaited = nullptr;
}

} // namespace sabilot
