// SPDX-License-Identifier: MIT
#include "rules/combo.h"

#include "rules/combofinder.h"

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

// What matching the patterns needs to know about the cards from the start position, gathered
// in one pass: which cards are there, and how many of each rank and suit (repeats included).
struct Scan {
    std::uint64_t cards = 0;                  // bit 13 * suit + face
    std::array<std::uint8_t, 13> rankCount{}; // by rank number - 1
    std::array<std::uint8_t, 4> suitCount{};

    Scan(std::uint8_t start, std::span<const CardIndex> list) {
        for (std::size_t pos = start; pos < list.size(); ++pos) {
            const CardIndex c = list[pos];
            if (!isCard(c)) // 100 and above are no cards; nothing between 52 and 99 is one either
                continue;
            cards |= std::uint64_t{1} << c;
            ++rankCount[kTables.rankOf[c] - 1];
            ++suitCount[c / 13];
        }
    }
    std::uint16_t faces(int suit) const {
        return static_cast<std::uint16_t>((cards >> (13 * suit)) & 0x1FFF);
    }
    std::uint16_t anyFaces() const {
        return static_cast<std::uint16_t>(faces(0) | faces(1) | faces(2) | faces(3));
    }
};

// A pattern's values match the earliest cards that carry them, each value once, so the matched
// positions are found by walking the list from the start and taking each wanted card the first
// time it turns up; they come out in list order.
template <class Wanted>
int takeFirst(std::span<const CardIndex> list, std::uint8_t start, int limit, Wanted wanted,
              std::uint8_t* out) {
    int n = 0;
    for (std::size_t pos = start; pos < list.size() && n < limit; ++pos) {
        if (isCard(list[pos]) && wanted(list[pos]))
            out[n++] = static_cast<std::uint8_t>(pos);
    }
    return n;
}

// The lowest complete pattern of one kind and its number, or nothing.
std::optional<ComboPositions> match(ComboKind kind, const Scan& s, std::uint8_t start,
                                    std::span<const CardIndex> list, int& pattern) {
    ComboPositions out;
    out.fill(NoPosition);
    switch (kind) {
    case ComboKind::Royal:
        for (int suit = 0; suit < 4; ++suit) {
            const std::uint16_t faces = s.faces(suit);
            for (int run = 0; run < 10; ++run) {
                if ((faces & kRunMasks[run]) != kRunMasks[run])
                    continue;
                const std::uint64_t wanted = std::uint64_t{kRunMasks[run]} << (13 * suit);
                std::uint64_t taken = 0;
                takeFirst(
                    list, start, 5,
                    [&](CardIndex c) {
                        const std::uint64_t bit = std::uint64_t{1} << c;
                        if (!(wanted & bit) || (taken & bit))
                            return false;
                        taken |= bit;
                        return true;
                    },
                    out.data());
                pattern = 10 * suit + run;
                return out;
            }
        }
        return std::nullopt;
    case ComboKind::Quadro:
        for (int r = 1; r <= 13; ++r) {
            if (s.rankCount[r - 1] < 4)
                continue;
            takeFirst(
                list, start, 4, [r](CardIndex c) { return kTables.rankOf[c] == r; }, out.data());
            // The fifth card is looked for from the head of the list, not from the start.
            takeFirst(
                list, 0, 1, [r](CardIndex c) { return kTables.rankOf[c] != r; }, out.data() + 4);
            pattern = r - 1;
            return out;
        }
        return std::nullopt;
    case ComboKind::Full: {
        int trio = 0;
        int pair = 0;
        for (int r = 1; r <= 13; ++r) {
            if (!trio && s.rankCount[r - 1] >= 3)
                trio = r;
            // A rank with three or more cards counts three, so only an exact two is a pair.
            if (!pair && s.rankCount[r - 1] == 2)
                pair = r;
        }
        if (!trio || !pair)
            return std::nullopt;
        takeFirst(
            list, start, 3, [trio](CardIndex c) { return kTables.rankOf[c] == trio; }, out.data());
        takeFirst(
            list, start, 2, [pair](CardIndex c) { return kTables.rankOf[c] == pair; },
            out.data() + 3);
        pattern = trio - 1;
        return out;
    }
    case ComboKind::Flush:
        for (int suit = 0; suit < 4; ++suit) {
            if (s.suitCount[suit] < 5)
                continue;
            takeFirst(
                list, start, 5, [suit](CardIndex c) { return c / 13 == suit; }, out.data());
            pattern = suit;
            return out;
        }
        return std::nullopt;
    case ComboKind::Straight: {
        const std::uint16_t faces = s.anyFaces();
        for (int run = 0; run < 10; ++run) {
            if ((faces & kRunMasks[run]) != kRunMasks[run])
                continue;
            std::uint16_t taken = 0;
            takeFirst(
                list, start, 5,
                [&](CardIndex c) {
                    const auto bit = static_cast<std::uint16_t>(1u << (c % 13));
                    if (!(kRunMasks[run] & bit) || (taken & bit))
                        return false;
                    taken = static_cast<std::uint16_t>(taken | bit);
                    return true;
                },
                out.data());
            pattern = run;
            return out;
        }
        return std::nullopt;
    }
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
    auto found = match(cType, scan, nNum, aCombo, pattern);
    if (found)
        comboScore = static_cast<std::int16_t>(baseScore(cType) + pattern);
    return found;
}

std::optional<ComboPositions> findFiveCardCombo(std::uint8_t start, std::span<const CardIndex> list,
                                                std::int16_t& comboScore) {
    if (ComboFinder::fits(list))
        return ComboFinder(list).find(start, comboScore);
    comboScore = 0;
    const Scan scan(start, list);
    for (ComboKind kind : {ComboKind::Royal, ComboKind::Quadro, ComboKind::Full, ComboKind::Flush,
                           ComboKind::Straight}) {
        int pattern = 0;
        if (auto found = match(kind, scan, start, list, pattern)) {
            comboScore = static_cast<std::int16_t>(baseScore(kind) + pattern);
            return found;
        }
    }
    return std::nullopt;
}

} // namespace sabilot
