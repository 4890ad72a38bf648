// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "rules/move.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sabilot {

// An unfinished game of single play as it is kept from one run to the next: the player's
// name, the running scores and, unless the game stands between two deals, the deal under way
// with its moves and its clock.
struct SavedGame {
    struct DealUnderWay {
        Deck deck = emptyDeck();
        std::vector<Move> moves;
        std::uint8_t backDesign = 53;
        bool strong = false;
        std::uint64_t strongSeed = 0;
        bool undoUsed = false;
        // The local turn's clock as it stood, NoCard when it was not running.
        std::uint8_t countdown = NoCard;
        std::uint8_t remarkIndex = 0;
        friend bool operator==(const DealUnderWay&, const DealUnderWay&) = default;
    };
    QString playerName;
    std::array<std::array<int, 5>, 5> points{}; // as aPlayerPoints
    std::optional<DealUnderWay> deal;
    friend bool operator==(const SavedGame&, const SavedGame&) = default;
};

QByteArray savedGameText(const SavedGame& game);
// Nothing when the text is not a game this program kept, or one that does not add up: scores
// that are not zero-sum, a deck that is not a deck, moves that do not replay.
std::optional<SavedGame> parseSavedGame(const QByteArray& text);

// The game's file in the program's own configuration folder, beside its settings; never in a
// shared folder.
QString savedGamePath();

// Reading the kept game at start.
struct SavedGameRead {
    enum class Status { None, Read, Unreadable } status = Status::None;
    SavedGame game;
};
// Reads the kept game. One that cannot be read is put aside under another name, so that it
// is neither lost nor met again at every start.
SavedGameRead readSavedGame(const QString& path);
// Writes the game whole or leaves the last one as it was; false when it could not be written.
bool writeSavedGame(const QString& path, const SavedGame& game);

} // namespace sabilot
