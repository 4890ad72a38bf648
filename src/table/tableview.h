// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"
#include "rules/deal.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace sabilot {

struct SavedGame;

// The speech boxes of the table, by place.
enum class SpeechPlace { Top, Left, Right, Bottom };

// What the chain of turns shows and asks of the table window. The window paints, the flow
// decides; tests put a recorder here and run whole deals without a window.
class TableView {
public:
    virtual ~TableView() = default;

    // Drop and Pass of the local seat.
    virtual void showMoveButtons(bool drop, bool pass) = 0;
    // The local turn has begun: the hand takes the keyboard.
    virtual void localTurnBegun() = 0;
    virtual void showBuenaMano(bool shown) = 0;
    // The turn clock's label: the text to show, or nothing to hide it.
    virtual void showCountdown(const std::optional<QString>& text) = 0;
    virtual void showSpeech(SpeechPlace place, const QString& text, qreal points) = 0;
    virtual void clearSpeech() = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The name labels, by place from the bottom: local, left, top, right; nothing leaves a
    // label as it is. shown: all four labels, as in a network game.
    virtual void showSeatNames(const std::array<std::optional<QString>, 4>& names, bool shown) = 0;
    virtual void setStatus(const QString& text) = 0;
    // A deal has begun: the score may be looked at, New Game waits for the game to end.
    virtual void dealBegun() = 0;
    // The table is drawn afresh from the record.
    virtual void redraw() = 0;
    // A refusal of the local move, in a box that belongs to the turn; closed runs when it has
    // gone, however it went.
    virtual void showRefusal(const QString& text, std::function<void()> closed) = 0;
    // The turn has ended: the refusal still open goes with it.
    virtual void closeRefusal() = 0;
    // The result of a deal, leaving the winning cards in sight; closed runs when the player
    // has dismissed it.
    virtual void showResult(const QString& title, const QString& text,
                            std::function<void()> closed) = 0;
    // The game starts over: a result box still open goes without starting a deal.
    virtual void closeResult() = 0;

    // Told as they happen, for whoever watches the table.
    virtual void reportMove(Seat seat, bool isPass, const CardList& cards) = 0;
    virtual void reportDealScored(Seat winner) = 0;
    // Three passes cleared the table: leader leads anew.
    virtual void reportTableCleared(Seat leader) = 0;
    // The deal was put back as it stood after moves (taken back, or resumed at a start): what
    // shows the deal's moves starts again from these.
    virtual void dealRestored(const std::vector<MoveOutcome>& moves) = 0;

    // The game of single play as it stands, to be kept for the next start.
    virtual void keepGame(const SavedGame& game) = 0;

    // The cards are dealt and opener is to open.
    virtual void reportDealDealt(Seat opener) = 0;
    // The local turn clock: seconds left on it, or 0 when the time has run out, just before
    // the turn is passed for the player.
    virtual void reportSecondsLeft(int seconds) = 0;
    // What the table has said is still being said at the chosen pace: the next move waits.
    virtual bool speechPending() const = 0;
};

} // namespace sabilot
