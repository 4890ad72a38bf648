// SPDX-License-Identifier: MIT
#include "services/statistics.h"

#include "services/settings.h"

#include <algorithm>

namespace sabilot {

namespace {
// Keeps the local seat's deal counts in the program settings, under a separate group of keys for
// each game kind. The record functions load a record, change it and save it whole, so no count
// stays in memory between calls. Absent keys load as zero and contradictory counts load as an
// empty record, which the next save then writes over the stored one.
QString group(GameKind kind) {
    return kind == GameKind::Single ? QStringLiteral("statistics/single")
                                    : QStringLiteral("statistics/network");
}
} // namespace

void Statistics::add(int dealPoints, bool wonDeal, bool doubled) {
    // The first deal sets both extremes: a first deal of -5 makes best -5, not the initial 0. This
    // needs played to be raised only afterwards.
    best = played ? std::max(best, dealPoints) : dealPoints;
    worst = played ? std::min(worst, dealPoints) : dealPoints;
    ++played;
    points += dealPoints;
    if (wonDeal) {
        ++won;
        // Counted only within a win, which keeps doubledWins <= won <= played, the order load()
        // checks.
        if (doubled)
            ++doubledWins;
    }
}

Statistics Statistics::load(GameKind kind) {
    QSettings settings = programSettings();
    settings.beginGroup(group(kind));
    Statistics s;
    s.played = settings.value(QStringLiteral("played"), 0).toInt();
    s.won = settings.value(QStringLiteral("won"), 0).toInt();
    s.doubledWins = settings.value(QStringLiteral("doubledWins"), 0).toInt();
    s.points = settings.value(QStringLiteral("points"), 0).toLongLong();
    s.best = settings.value(QStringLiteral("best"), 0).toInt();
    s.worst = settings.value(QStringLiteral("worst"), 0).toInt();
    s.undoDeals = settings.value(QStringLiteral("undoDeals"), 0).toInt();
    // A record edited by hand into nonsense counts as none.
    if (s.played < 0 || s.won < 0 || s.won > s.played || s.doubledWins < 0 ||
        s.doubledWins > s.won || s.undoDeals < 0)
        return {};
    return s;
}

void Statistics::save(GameKind kind) const {
    QSettings settings = programSettings();
    settings.beginGroup(group(kind));
    settings.setValue(QStringLiteral("played"), played);
    settings.setValue(QStringLiteral("won"), won);
    settings.setValue(QStringLiteral("doubledWins"), doubledWins);
    settings.setValue(QStringLiteral("points"), points);
    settings.setValue(QStringLiteral("best"), best);
    settings.setValue(QStringLiteral("worst"), worst);
    settings.setValue(QStringLiteral("undoDeals"), undoDeals);
}

void Statistics::resetAll() {
    QSettings settings = programSettings();
    // Removing the parent group drops the keys of both kinds beneath it, so the next load of
    // either reads zeros.
    settings.remove(QStringLiteral("statistics"));
}

void Statistics::recordDeal(GameKind kind, int dealPoints, bool wonDeal, bool doubled) {
    Statistics s = load(kind);
    s.add(dealPoints, wonDeal, doubled);
    s.save(kind);
}

void Statistics::recordUndoDeal(GameKind kind) {
    Statistics s = load(kind);
    ++s.undoDeals;
    s.save(kind);
}

} // namespace sabilot
