// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/gamefilenames.h"
#include "services/scheduler.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sabilot {

class FolderGame;

struct SeatResult {
    // Requested: our host has the request and has not given the seat yet.
    enum class Outcome { Seated, Requested, Full, FolderFailed };
    Outcome outcome = Outcome::FolderFailed;
    int seat = 0;
    QString message; // why the folder failed
};

// The creator's seat: the game's identity first, so that a joiner who finds the join file knows
// the host for one of ours, then the host's seat file and the join file.
SeatResult hostSeat(FolderFs& fs, const GameFileNames& files, const QString& cName, quint32 gameId);

// Only our hosts write the game's identity.
bool hostIsOurs(FolderFs& fs, const GameFileNames& files);

// A seat in a game of our host, which alone gives the seats: the joiner writes its request once
// and takes the seat whose seat file names its token.
SeatResult requestSeat(FolderFs& fs, const GameFileNames& files, const QString& cName,
                       const QString& token);

// A seat in another program's game, the way its joiners take one: the join file's
// read-modify-write under a lock file, the seat claimed with an exclusive create. Neither is
// exclusive across machines on every share; among our tables, requestSeat is.
SeatResult takeSeat(FolderFs& fs, const GameFileNames& files, const QString& cName);

// Deletes this game's own files: the five game files and our side files, nothing else that
// begins with the host's name. Gives the names that could not be deleted.
QStringList deleteGameFiles(FolderFs& fs, const GameFileNames& files);

// A seat's part in the join and names files: the host gives the seats our joiners ask for and
// keeps every join line it sees, then writes the names file from them; every seat waits for the
// names file and keeps the names.
class JoinFiles {
public:
    explicit JoinFiles(FolderGame& game)
        : m_game(game) {}

    // The host looks at the join file and the requests more often than the lobby does, until it
    // writes names.
    void watchJoin();
    void noteJoinLine(const std::string& line);
    // One line per seat in seat order, from the lines seen and the seat claims.
    std::array<std::string, 4> namesFileLines();
    void writeNamesFile();
    void seatNames(std::function<void(const std::array<QString, 4>&)> done);
    // A seat's player, once the names file has been read.
    const QString& name(int seat) const { return m_names[seat]; }
    void stop();

private:
    void pollNames();
    // Requests seen in one look go in the order of their tokens.
    void answerRequests();
    void giveSeat(int seat, const std::string& name, const QString& token);
    // The seat after the highest one given or joined.
    int nextSeat() const;

    FolderGame& m_game;
    std::array<std::string, 5> m_joinLines{}; // by join number
    bool m_namesWritten = false;
    QSet<QString> m_answered; // request tokens given a seat or refused
    Scheduler::TaskId m_joinTask = 0;
    std::function<void(const std::array<QString, 4>&)> m_namesDone;
    std::optional<std::vector<std::string>> m_shortNames;
    qint64 m_shortNamesSince = 0;
    std::array<QString, 5> m_names; // by seat
};

} // namespace sabilot
