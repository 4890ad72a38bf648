// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

#include <QString>
#include <QtGlobal>

namespace sabilot {

// Single play and network games are counted apart.
enum class GameKind { Single, Network };

// The local seat's record of the deals it finished, kept between runs.
struct Statistics {
    int played = 0;
    int won = 0;
    int doubledWins = 0;
    qint64 points = 0;
    // The most won and the most lost in one deal; 0 before the first deal.
    int best = 0;
    int worst = 0;
    // Deals finished or left after Undo was used in them: counted here alone, apart from the
    // figures above, since a move taken back makes neither a win nor a loss what it was.
    int undoDeals = 0;

    // One finished deal of the local seat: its points, whether it won, doubled or not.
    void add(int dealPoints, bool wonDeal, bool doubled);
    // Shares and averages; 0 before the first deal.
    double winShare() const { return played ? double(won) / played : 0.0; }
    double pointsPerDeal() const { return played ? double(points) / played : 0.0; }

    // Read from and written to the program's settings.
    static Statistics load(GameKind kind);
    void save(GameKind kind) const;
    // Both kinds back to nothing.
    static void resetAll();
    // One finished deal of the local seat, counted in the record kept for kind.
    static void recordDeal(GameKind kind, int dealPoints, bool wonDeal, bool doubled);
    // One deal in which Undo was used, counted apart.
    static void recordUndoDeal(GameKind kind);

    friend bool operator==(const Statistics&, const Statistics&) = default;
};

} // namespace sabilot
