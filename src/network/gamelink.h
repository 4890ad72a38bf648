// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "rules/deal.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace sabilot {

// What the table needs from a network game. A single-player table has no link at all and
// writes no files. Calls that wait finish through their callback, never by blocking.
class GameLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GameLink() override = default;

    // The host publishes deck and gets it back; every other seat gets the host's deck of this
    // deal once it is complete.
    virtual void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) = 0;
    // The four join lines of the names file, index 0 = seat 1, once the file is there.
    virtual void seatNames(std::function<void(const std::array<QString, 4>&)> done) = 0;
    // Records the move seat has just made, the next of this deal.
    virtual void writeMove(Seat seat, const Move& move) = 0;
    // Waits for the next move of the seat on turn in deal, a remote seat, that the deal
    // accepts; done runs once with it. The deal stays as it is while the seat is awaited.
    virtual void awaitMove(const Deal& deal, std::function<void(const Move&)> done) = 0;
    // The deal is over on this table: done runs once every table of the game has ended it
    // after the same moves, and the deal may be scored. Tables that ended it otherwise stop the
    // deal (dealStopped), and done never runs.
    virtual void agreeDealEnd(std::function<void()> done) = 0;
    // The end-of-deal handshake; done runs when all four seats are ready for the next deal.
    virtual void readyHandshake(std::function<void()> done) = 0;
    // Stops every wait and heartbeat; no callback runs afterwards.
    virtual void leave() = 0;

signals:
    // A condition the table shows in its status line (a slow or unreachable folder, a seat
    // that sends invalid moves); an empty text clears it.
    void status(const QString& text);
    // A seat whose instance has stopped answering.
    void seatLost(int seat, const QString& text);
    // The game cannot go on as it stands (it was replaced, a move was lost): the table says
    // text and lets the player leave.
    void stalled(const QString& text);
    // The game goes on again after a stall or a lost seat: the table takes the way out back.
    void resumed();
    // The tables no longer play the same deal: the table stops it, scores nothing, says text
    // and lets the player leave. Every table of the game says the same.
    void dealStopped(const QString& text);
};

} // namespace sabilot
