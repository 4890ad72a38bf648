// SPDX-License-Identifier: MIT
#pragma once

// The pattern search written out literally: every pattern set built afresh, each card matched
// against every pattern, matched values used up. Slow, and only here to check the engine's
// search against.

#include "cards/card.h"
#include "rules/combo.h"

#include <optional>
#include <span>
#include <vector>

namespace sabilot::oracle {

using PatternSet = std::vector<std::vector<int>>;

// Ranks count from the 3 as 1 up to the ace as 12 and the 2 as 13. Run 0 is therefore A 2 3 4 5,
// written 12 13 1 2 3, and run 9 is T J Q K A, written 8 to 12.
inline std::vector<int> runRanks(int run) {
    if (run == 0)
        return {12, 13, 1, 2, 3};
    if (run == 1)
        return {13, 1, 2, 3, 4};
    return {run - 1, run, run + 1, run + 2, run + 3};
}

// Here the ace counts as 1 and the king as 13 within a suit, unlike in runRanks, but run numbers
// mean the same five ranks. Only run 9 needs its own line, as its ace wraps back to 1.
inline std::vector<int> runOffsets(int run) {
    if (run == 9)
        return {10, 11, 12, 13, 1};
    return {run + 1, run + 2, run + 3, run + 4, run + 5};
}

// The order of the patterns is part of the result, because a pattern's index is added to the
// kind's base score. Repeated values such as {r, r, r} ask for that many separate cards.
inline PatternSet oraclePatterns(ComboKind kind) {
    PatternSet set;
    switch (kind) {
    case ComboKind::Royal:
        for (int s = 1; s <= 4; ++s)
            for (int j = 0; j < 10; ++j) {
                // Royals are numbered 10 * (s - 1) + j. Hearts are s = 3, so 2H to 6H, run 1, is
                // pattern 21 and scores 1021.
                std::vector<int> p;
                for (int o : runOffsets(j))
                    p.push_back(13 * (s - 1) + o);
                set.push_back(p);
            }
        break;
    case ComboKind::Quadro:
        for (int r = 1; r <= 13; ++r)
            set.push_back({r, r, r, r});
        break;
    case ComboKind::Full:
        for (int r = 1; r <= 13; ++r)
            set.push_back({r, r, r});
        break;
    case ComboKind::Flush:
        for (int s = 1; s <= 4; ++s)
            set.push_back({s, s, s, s, s});
        break;
    case ComboKind::Straight:
        for (int j = 0; j < 10; ++j)
            set.push_back(runRanks(j));
        break;
    }
    return set;
}

// Uses up the values in aRay as it matches, so each call needs a freshly built set. On success the
// score is base plus pattern index; otherwise it is 0.
inline std::optional<ComboPositions> oracleSearchArray(ComboKind kind, std::uint8_t nNum,
                                                       PatternSet& aRay,
                                                       std::span<const CardIndex> aCombo,
                                                       std::int16_t& comboScore) {
    comboScore = 0;
    int n = 5;
    int base = 0;
    const std::uint8_t* table = nullptr;
    switch (kind) {
    case ComboKind::Royal:
        base = 1000, table = kTables.ordinalOf.data();
        break;
    case ComboKind::Quadro:
        n = 4, base = 800, table = kTables.rankOf.data();
        break;
    case ComboKind::Full:
        n = 3, base = 500, table = kTables.rankOf.data();
        break;
    case ComboKind::Flush:
        base = 300, table = kTables.suitOf.data();
        break;
    case ComboKind::Straight:
        base = 200, table = kTables.rankOf2.data();
        break;
    }
    std::vector<int> matchCount(aRay.size(), 0);
    std::vector<std::vector<std::uint8_t>> matchPos(aRay.size());
    for (std::size_t pos = nNum; pos < aCombo.size(); ++pos) {
        // Empty slots have no entry in the tables, so they must be skipped before the lookup.
        if (aCombo[pos] >= 100)
            continue;
        const int v = table[aCombo[pos]];
        for (std::size_t g = 0; g < aRay.size(); ++g) {
            for (int& value : aRay[g]) {
                if (value == v) {
                    // 101 lies above every pattern value, the largest being 52, so a used value
                    // can't match again. The break then lets one card fill one place per pattern,
                    // though it may still count in several patterns, such as overlapping runs.
                    value = 101;
                    ++matchCount[g];
                    matchPos[g].push_back(static_cast<std::uint8_t>(pos));
                    break;
                }
            }
        }
    }
    int best = 0;
    int bestCount = 0;
    for (std::size_t g = 0; g < aRay.size(); ++g) {
        // The strict comparison keeps the lowest pattern on a tie: with three 7s and three kings,
        // the 7s become the trio.
        if (matchCount[g] > bestCount) {
            bestCount = matchCount[g];
            best = static_cast<int>(g);
        }
    }
    if (bestCount != n)
        return std::nullopt;
    ComboPositions result;
    result.fill(NoPosition);
    for (int i = 0; i < n; ++i)
        result[i] = matchPos[best][i];
    // The fifth card is sought from the head of the list, even before nNum, and must have another
    // rank. If there is none, result[4] stays NoPosition and the find still counts.
    if (kind == ComboKind::Quadro) {
        const int r = kTables.rankOf[aCombo[result[0]]];
        for (std::size_t pos = 0; pos < aCombo.size(); ++pos) {
            if (aCombo[pos] < 100 && kTables.rankOf[aCombo[pos]] != r) {
                result[4] = static_cast<std::uint8_t>(pos);
                break;
            }
        }
    }
    if (kind == ComboKind::Full) {
        // The pair is the lowest rank with exactly two cards from nNum on. A rank with three or
        // more reaches a count of 3 and never serves as the pair. For 7C KC 7S KS 7H the result is
        // positions 0 2 4 1 3.
        int pair = -1;
        for (std::size_t g = 0; g < aRay.size() && pair < 0; ++g)
            if (matchCount[g] == 2)
                pair = static_cast<int>(g);
        if (pair < 0) {
            comboScore = 0;
            return std::nullopt;
        }
        result[3] = matchPos[pair][0];
        result[4] = matchPos[pair][1];
    }
    comboScore = static_cast<std::int16_t>(base + best);
    return result;
}

inline std::optional<ComboPositions> oracleFindFiveCardCombo(std::uint8_t start,
                                                             std::span<const CardIndex> list,
                                                             std::int16_t& comboScore) {
    // The strongest kind comes first and the first find ends the search, so a royal is never
    // reported as a flush or a straight. If nothing is found, the last call has left the score at
    // 0.
    for (ComboKind kind : {ComboKind::Royal, ComboKind::Quadro, ComboKind::Full, ComboKind::Flush,
                           ComboKind::Straight}) {
        PatternSet set = oraclePatterns(kind);
        if (auto found = oracleSearchArray(kind, start, set, list, comboScore))
            return found;
    }
    return std::nullopt;
}

} // namespace sabilot::oracle
