// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/gamefilenames.h"
#include "services/scheduler.h"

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
    enum class Outcome { Seated, Full, FolderFailed };
    Outcome outcome = Outcome::FolderFailed;
    int seat = 0;
    QString message; // why the folder failed
};

// Takes a seat through the join file: the read-modify-write runs under a lock file and the
// seat is claimed with an exclusive create, so two of our instances never get the same seat.
SeatResult takeSeat(FolderFs& fs, const GameFileNames& files, const QString& cName);

// Deletes this game's own files: the five game files and our side files, nothing else that
// begins with the host's name. Gives the names that could not be deleted.
QStringList deleteGameFiles(FolderFs& fs, const GameFileNames& files);

// A seat's part in the join and names files: the host keeps every join line it sees and
// writes the names file from them; every seat waits for the names file and keeps the names.
class JoinFiles {
public:
    explicit JoinFiles(FolderGame& game)
        : m_game(game) {}

    // The host looks at the join file more often than the lobby does, until it writes names.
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

    FolderGame& m_game;
    std::array<std::string, 5> m_joinLines{}; // by join number
    bool m_namesWritten = false;
    Scheduler::TaskId m_joinTask = 0;
    std::function<void(const std::array<QString, 4>&)> m_namesDone;
    std::optional<std::vector<std::string>> m_shortNames;
    qint64 m_shortNamesSince = 0;
    std::array<QString, 5> m_names; // by seat
};

} // namespace sabilot
