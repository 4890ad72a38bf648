// SPDX-License-Identifier: MIT
#include "rules/combo.h"

namespace sabilot {

namespace {

// Faces count ace 0, two 1 ... king 12 within a suit block. Run j covers faces j..j+4, except
// the top run, which ends on the ace.
constexpr std::array<std::uint16_t, 10> makeRunMasks() {
    std::array<std::uint16_t, 10> m{};
    for (int j = 0; j < 9; ++j)
        m[j] = static_cast<std::uint16_t>(0x1F << j);
    m[9] = static_cast<std::uint16_t>((0xF << 9) | 1);
    return m;
}
constexpr std::array<std::uint16_t, 10> kRunMasks = makeRunMasks();

constexpr std::array<std::uint8_t, 5> faceOffsets(int run) {
    std::array<std::uint8_t, 5> f{};
    for (int i = 0; i < 5; ++i)
        f[i] = static_cast<std::uint8_t>((run + i) % 13);
    return f;
}

constexpr int baseScore(ComboKind k) {
    switch (k) {
    case ComboKind::Royal:
        return 1000;
    case ComboKind::Quadro:
        return 800;
    case ComboKind::Full:
        return 500;
    case ComboKind::Flush:
        return 300;
    case ComboKind::Straight:
        return 200;
    }
    return 0;
}

// What matching every pattern against the list would record, gathered in one pass: the first
// positions of each card, each face and each suit, and the counts. A pattern's values match the
// earliest cards that carry them, so these first positions are exactly the matched ones.
struct Scan {
    std::array<std::uint16_t, 4> suitFaces{}; // faces present per suit
    std::uint16_t anyFaces = 0;
    std::array<std::uint8_t, CardCount> cardPos{};
    std::array<std::uint8_t, 13> facePos{};
    std::array<std::uint8_t, 13> rankCount{}; // by rank number - 1
    std::array<std::array<std::uint8_t, 4>, 13> rankPos{};
    std::array<std::uint8_t, 4> suitCount{};
    std::array<std::array<std::uint8_t, 5>, 4> suitPos{};

    Scan(std::uint8_t start, std::span<const CardIndex> list) {
        for (std::size_t pos = start; pos < list.size(); ++pos) {
            const CardIndex c = list[pos];
            if (!isCard(c)) // 100 and above are no cards; nothing between 52 and 99 is one either
                continue;
            const auto p = static_cast<std::uint8_t>(pos);
            const int suit = c / 13;
            const int face = c % 13;
            const auto bit = static_cast<std::uint16_t>(1u << face);
            if (!(suitFaces[suit] & bit)) {
                suitFaces[suit] = static_cast<std::uint16_t>(suitFaces[suit] | bit);
                cardPos[c] = p;
            }
            if (!(anyFaces & bit)) {
                anyFaces = static_cast<std::uint16_t>(anyFaces | bit);
                facePos[face] = p;
            }
            const int r = kTables.rankOf[c] - 1;
            if (rankCount[r] < 4)
                rankPos[r][rankCount[r]] = p;
            ++rankCount[r];
            if (suitCount[suit] < 5)
                suitPos[suit][suitCount[suit]] = p;
            ++suitCount[suit];
        }
    }
};

void sortFive(ComboPositions& p) {
    for (int i = 1; i < 5; ++i) {
        const std::uint8_t v = p[i];
        int j = i - 1;
        for (; j >= 0 && p[j] > v; --j)
            p[j + 1] = p[j];
        p[j + 1] = v;
    }
}

// The lowest complete pattern of one kind and its number, or nothing.
std::optional<ComboPositions> match(ComboKind kind, const Scan& s, std::span<const CardIndex> list,
                                    int& pattern) {
    ComboPositions out;
    out.fill(NoPosition);
    switch (kind) {
    case ComboKind::Royal:
        for (int suit = 0; suit < 4; ++suit) {
            for (int run = 0; run < 10; ++run) {
                if ((s.suitFaces[suit] & kRunMasks[run]) != kRunMasks[run])
                    continue;
                const auto faces = faceOffsets(run);
                for (int i = 0; i < 5; ++i)
                    out[i] = s.cardPos[13 * suit + faces[i]];
                sortFive(out);
                pattern = 10 * suit + run;
                return out;
            }
        }
        return std::nullopt;
    case ComboKind::Quadro:
        for (int r = 0; r < 13; ++r) {
            if (s.rankCount[r] < 4)
                continue;
            for (int i = 0; i < 4; ++i)
                out[i] = s.rankPos[r][i];
            // The fifth card is looked for from the head of the list, not from the start.
            for (std::size_t pos = 0; pos < list.size(); ++pos) {
                if (isCard(list[pos]) && kTables.rankOf[list[pos]] != r + 1) {
                    out[4] = static_cast<std::uint8_t>(pos);
                    break;
                }
            }
            pattern = r;
            return out;
        }
        return std::nullopt;
    case ComboKind::Full: {
        int trio = -1;
        for (int r = 0; r < 13 && trio < 0; ++r)
            if (s.rankCount[r] >= 3)
                trio = r;
        if (trio < 0)
            return std::nullopt;
        // A rank with three or more cards counts three, so only an exact two is a pair.
        for (int r = 0; r < 13; ++r) {
            if (s.rankCount[r] != 2)
                continue;
            out = {s.rankPos[trio][0], s.rankPos[trio][1], s.rankPos[trio][2], s.rankPos[r][0],
                   s.rankPos[r][1]};
            pattern = trio;
            return out;
        }
        return std::nullopt;
    }
    case ComboKind::Flush:
        for (int suit = 0; suit < 4; ++suit) {
            if (s.suitCount[suit] < 5)
                continue;
            std::copy(s.suitPos[suit].begin(), s.suitPos[suit].end(), out.begin());
            pattern = suit;
            return out;
        }
        return std::nullopt;
    case ComboKind::Straight:
        for (int run = 0; run < 10; ++run) {
            if ((s.anyFaces & kRunMasks[run]) != kRunMasks[run])
                continue;
            const auto faces = faceOffsets(run);
            for (int i = 0; i < 5; ++i)
                out[i] = s.facePos[faces[i]];
            sortFive(out);
            pattern = run;
            return out;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<ComboPositions> SearchArray(ComboKind cType, std::uint8_t nNum,
                                          std::span<const CardIndex> aCombo,
                                          std::int16_t& comboScore) {
    comboScore = 0;
    const Scan scan(nNum, aCombo);
    int pattern = 0;
    auto found = match(cType, scan, aCombo, pattern);
    if (found)
        comboScore = static_cast<std::int16_t>(baseScore(cType) + pattern);
    return found;
}

std::optional<ComboPositions> findFiveCardCombo(std::uint8_t start, std::span<const CardIndex> list,
                                                std::int16_t& comboScore) {
    comboScore = 0;
    const Scan scan(start, list);
    for (ComboKind kind : {ComboKind::Royal, ComboKind::Quadro, ComboKind::Full, ComboKind::Flush,
                           ComboKind::Straight}) {
        int pattern = 0;
        if (auto found = match(kind, scan, list, pattern)) {
            comboScore = static_cast<std::int16_t>(baseScore(kind) + pattern);
            return found;
        }
    }
    return std::nullopt;
}

} // namespace sabilot
