// SPDX-License-Identifier: MIT
#include "network/joinfiles.h"

#include "network/filebytes.h"
#include "network/foldergame.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sabilot {

using namespace gamefiles;

namespace {

QString cannotWrite(const GameFileNames& files) {
    return QStringLiteral("The shared folder %1 cannot be written; trying again")
        .arg(files.folder());
}

} // namespace

// The writes are chained with ||, so the first failure skips the rest and r keeps its default
// FolderFailed. The lobby then calls again for its own game, and all three files are written anew.
SeatResult hostSeat(FolderFs& fs, const GameFileNames& files, const QString& cName,
                    quint32 gameId) {
    SeatResult r;
    const std::string name = cName.toLatin1().toStdString();
    if (!fs.write(files.gameId(), toBytes(writeGameId(gameId))) ||
        !fs.write(files.seatClaim(1), toBytes(writeSeatFile(1, name, {}))) ||
        !fs.write(files.join(), toBytes(writeJoinFile(1, name)))) {
        r.message = cannotWrite(files);
        return r;
    }
    r.outcome = SeatResult::Outcome::Seated;
    r.seat = 1;
    return r;
}

// A file that cannot be read or holds no valid identity counts as not ours, which sends the lobby
// to takeSeat instead of requestSeat.
bool hostIsOurs(FolderFs& fs, const GameFileNames& files) {
    const FileRead r = fs.read(files.gameId(), MaxFileBytes);
    return r.status == FileRead::Status::Ok && readGameId(bytesView(r.bytes));
}

// One step of a repeated exchange: the lobby calls this with the same token until a seat file
// carries it. Repeating is harmless, since an existing request is left as it is.
SeatResult requestSeat(FolderFs& fs, const GameFileNames& files, const QString& cName,
                       const QString& token) {
    SeatResult r;
    // The seat files come before the join file: once this joiner has been given seat 4, the join
    // file reads 4 too, and checking that first would report Full to the player who just got the
    // seat.
    for (int n = 1; n <= 4; ++n) {
        const FileRead f = fs.read(files.seatClaim(n), MaxFileBytes);
        const std::optional<SeatGiven> given =
            f.status == FileRead::Status::Ok ? readSeatFile(bytesView(f.bytes)) : std::nullopt;
        if (given && given->line.number == n && given->token == token.toStdString()) {
            // Answered: the request has done its work.
            fs.remove(files.seatRequest(token));
            r.outcome = SeatResult::Outcome::Seated;
            r.seat = n;
            return r;
        }
    }
    const FileRead join = fs.read(files.join(), MaxFileBytes);
    if (join.status != FileRead::Status::Ok) {
        r.message = QStringLiteral("The join file cannot be read");
        return r;
    }
    // Only a readable line with number 4 means full; a join file without a valid line still lets
    // the request go out.
    if (const std::optional<JoinLine> line = readJoinFile(bytesView(join.bytes));
        line && line->number == 4) {
        r.outcome = SeatResult::Outcome::Full;
        return r;
    }
    const QString request = files.seatRequest(token);
    if (fs.read(request, MaxFileBytes).status != FileRead::Status::Ok &&
        !fs.write(request, toBytes(writeSeatRequest(cName.toLatin1().toStdString())))) {
        r.message = cannotWrite(files);
        return r;
    }
    r.outcome = SeatResult::Outcome::Requested;
    return r;
}

// The returns inside the lambda leave only the locked section; the result travels in r. Its
// outcome starts as FolderFailed, so the failing paths need to set just a message.
SeatResult takeSeat(FolderFs& fs, const GameFileNames& files, const QString& cName) {
    SeatResult r;
    const std::string name = cName.toLatin1().toStdString();
    const bool locked = fs.withLock(files.lock(), [&] {
        const FileRead join = fs.read(files.join(), MaxFileBytes);
        int n = 1;
        // A missing join file passes this check and leaves n at 1.
        if (join.status == FileRead::Status::Failed || join.status == FileRead::Status::Foreign) {
            r.message = QStringLiteral("The join file cannot be read");
            return;
        }
        if (join.status == FileRead::Status::Ok) {
            const std::optional<JoinLine> line = readJoinFile(bytesView(join.bytes));
            if (!line) {
                r.message = QStringLiteral("The join file holds no join line");
                return;
            }
            if (line->number == 4) {
                r.outcome = SeatResult::Outcome::Full;
                return;
            }
            // The join file carries the number of the latest joiner, so after " 2Bob" the search
            // starts at seat 3.
            n = line->number + 1;
        }
        // A seat already claimed by one of our instances that has not rewritten the join file
        // yet (or stopped before it did) is not given out again.
        while (n <= 4 && !fs.createNew(files.seatClaim(n), toBytes(writeJoinFile(n, name)))) {
            // A failed create has two meanings: a readable claim belongs to someone else, and the
            // next seat is tried; otherwise the folder did not take the file, and counting on
            // would wrongly end in Full.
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
            if (fs.write(files.join(), toBytes(writeJoinFile(n, name)))) {
                r.outcome = SeatResult::Outcome::Seated;
                r.seat = n;
                return;
            }
        }
        // Gives the claim back, or the next try would find its own leftover and skip this seat.
        fs.remove(files.seatClaim(n));
        r.message = QStringLiteral("The join file cannot be written");
    });
    if (!locked)
        r.message = QStringLiteral("Another player is joining; trying again");
    return r;
}

QStringList deleteGameFiles(FolderFs& fs, const GameFileNames& files) {
    const std::optional<QStringList> names =
        fs.list(files.folder(), {files.baseName() + QStringLiteral("*")});
    // The folder itself is reported as failed, because an empty list would tell the caller that
    // everything was deleted.
    if (!names)
        return {files.folder()};
    QStringList failed;
    for (const QString& name : *names) {
        // The wildcard also matches a user's files: for the host "Ann" it lists "Ann.docx" next to
        // "Ann.nam".
        if (!files.isOwnFile(name) && !files.isOwnConflictCopy(name))
            continue;
        const QString path = files.prefix() + name.mid(files.baseName().size());
        if (!fs.remove(path))
            failed << name;
    }
    return failed;
}

// Each look schedules the next one, so the chain ends by itself once the game is left or the names
// are written.
void JoinFiles::watchJoin() {
    m_joinTask = 0;
    if (m_game.m_left || m_namesWritten)
        return;
    const FileRead r = m_game.m_fs.read(m_game.files().join(), MaxFileBytes);
    if (r.status == FileRead::Status::Ok) {
        if (const std::optional<std::string> line = readFirstLine(bytesView(r.bytes)))
            noteJoinLine(*line);
    }
    // Runs after the join line is noted, so that nextSeat already counts a seat another program's
    // joiner has just taken.
    answerRequests();
    m_joinTask = m_game.m_tasks.after(m_game.m_t.joinWatchMs, [this] { watchJoin(); });
}

// The first line seen for a number stays; a later one with the same number is ignored. Numbers
// 1..4 index the array directly, and slot 0 stays unused.
void JoinFiles::noteJoinLine(const std::string& line) {
    const std::optional<JoinLine> j = parseJoinLine(line);
    if (j && m_joinLines[j->number].empty())
        m_joinLines[j->number] = line;
}

void JoinFiles::answerRequests() {
    const GameFileNames& files = m_game.files();
    const QString ask = files.baseName() + QStringLiteral("._j");
    const std::optional<QStringList> listed = m_game.m_fs.list(files.folder(), {ask + u'*'});
    if (!listed)
        return;
    std::vector<std::pair<QString, std::string>> fresh; // token, name
    for (const QString& fileName : *listed) {
        const QString token = fileName.mid(ask.size());
        // A request file stays until its joiner removes it, so without m_answered the next look
        // would give the same joiner a second seat.
        if (m_answered.contains(token) || !isToken(token.toStdString()))
            continue;
        const FileRead r = m_game.m_fs.read(files.seatRequest(token), MaxFileBytes);
        if (r.status == FileRead::Status::Foreign) {
            m_answered.insert(token);
        } else if (r.status == FileRead::Status::Ok) {
            // A request still being written is read again at the next look.
            if (const std::optional<std::string> name = readSeatRequest(bytesView(r.bytes)))
                fresh.emplace_back(token, *name);
        }
    }
    std::sort(fresh.begin(), fresh.end());
    for (const auto& [token, name] : fresh) {
        // Marked even when no seat is left. That joiner gets no seat file and learns from the join
        // file's number 4 that the game is full.
        m_answered.insert(token);
        if (const int seat = nextSeat(); seat <= 4)
            giveSeat(seat, name, token);
    }
}

// Gaps are not filled: with lines for 1 and 3 the result is 4. With no line at all it is 2, since
// seat 1 is the host's, and 5 means that no seat is free.
int JoinFiles::nextSeat() const {
    int seat = 4;
    while (seat >= 1 && m_joinLines[seat].empty())
        --seat;
    return std::max(seat, 1) + 1;
}

void JoinFiles::giveSeat(int seat, const std::string& name, const QString& token) {
    // Recorded before the files are written, so the next request in the same look gets the
    // following seat.
    m_joinLines[seat] = joinLineText(seat, name);
    // The seat file first: a joiner who reads the join file's new count finds its seat there.
    m_game.publish(m_game.files().seatClaim(seat),
                   toBytes(writeSeatFile(seat, name, token.toStdString())));
    m_game.queueWrite(m_game.files().join(), toBytes(writeJoinFile(seat, name)));
}

std::array<std::string, 4> JoinFiles::namesFileLines() {
    std::array<std::string, 4> lines;
    for (int n = 1; n <= 4; ++n) {
        std::string line = m_joinLines[n];
        const FileRead claim = m_game.m_fs.read(m_game.files().seatClaim(n), MaxFileBytes);
        if (claim.status == FileRead::Status::Ok) {
            const std::optional<SeatGiven> given = readSeatFile(bytesView(claim.bytes));
            // A claim that names its own seat outranks the line seen in the join file; one with
            // another number is ignored.
            if (given && given->line.number == n)
                line = joinLineText(n, given->line.name);
        }
        // A join that no look saw (another program's, between two looks) keeps its seat digit.
        lines[n - 1] = line.empty() ? joinLineText(n, "") : line;
    }
    return lines;
}

void JoinFiles::writeNamesFile() {
    // Set before the lines are gathered; from here on watchJoin returns at once and gives no more
    // seats.
    m_namesWritten = true;
    m_game.m_tasks.cancel(m_joinTask);
    m_joinTask = 0;
    // The qualifier is needed because this method hides the free function of the same name.
    m_game.publish(m_game.files().names(), toBytes(gamefiles::writeNamesFile(namesFileLines())));
}

void JoinFiles::seatNames(std::function<void(const std::array<QString, 4>&)> done) {
    m_namesDone = std::move(done);
    m_shortNames.reset();
    m_game.startWaitClock(QStringLiteral("the names of the players"));
    pollNames();
}

void JoinFiles::pollNames() {
    const FileRead r = m_game.readFile(m_game.files().names());
    if (r.status == FileRead::Status::Ok) {
        const auto lines = readNamesFile(bytesView(r.bytes));
        bool take = lines && lines->size() >= 4;
        if (lines && !take) {
            // Another host may have written fewer lines than seats; once they stay as they
            // are, they are all there is.
            const qint64 now = m_game.m_tasks.now();
            // Every change restarts the clock. With a settle time of 1000 ms, two lines seen at 0
            // and a third at 600 are taken no earlier than 1600.
            if (m_shortNames != lines) {
                m_shortNames = lines;
                m_shortNamesSince = now;
            }
            take = now - m_shortNamesSince >= m_game.m_t.namesSettleMs;
        }
        // Complete names are still not taken while stillOurs fails; the poll goes on instead.
        if (take && m_game.stillOurs()) {
            std::array<QString, 4> names;
            for (int i = 0; i < 4; ++i) {
                // Seats beyond the end of a short file get a line with their number and no name.
                const std::string line =
                    i < static_cast<int>(lines->size()) ? (*lines)[i] : joinLineText(i + 1, "");
                names[i] = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
                // The callback gets the whole join line, while m_names keeps the bare name by
                // seat: " 2Bob" is trimmed to "2Bob" and loses its digit.
                m_names[i + 1] = names[i].trimmed().mid(1);
            }
            m_game.progress();
            m_game.finishWait();
            // The member is emptied before the call, so the callback runs once and may itself
            // start a new wait or call stop.
            if (auto done = std::exchange(m_namesDone, nullptr))
                done(names);
            return;
        }
    }
    m_game.checkSlowWait(m_game.m_t.slowWaitMs);
    m_game.scheduleWait([this] { pollNames(); });
}

// With the callback gone, a poll that still runs can no longer report names.
void JoinFiles::stop() {
    m_joinTask = 0;
    m_namesDone = nullptr;
}

} // namespace sabilot
