// SPDX-License-Identifier: MIT
#include "rules/combofinder.h"

#include <bit>

namespace sabilot {

namespace {

// Rank r (3 = 1 ... 2 = 13) lies on face r + 1, except the ace (12) and the two (13).
constexpr int faceOfRank(int r) {
    return r <= 11 ? r + 1 : r - 12;
}

// The runs of five faces present in faces, bit j for faces j..j+4 and bit 9 for the run that
// ends on the ace.
constexpr unsigned runsIn(unsigned faces) {
    unsigned runs = faces & (faces >> 1) & (faces >> 2) & (faces >> 3) & (faces >> 4) & 0x1FF;
    if ((faces & 0x1E01) == 0x1E01)
        runs |= 1u << 9;
    return runs;
}

// The positions in bits, ascending, into out; returns how many were written.
int writePositions(unsigned bits, int limit, std::uint8_t* out) {
    int n = 0;
    while (bits && n < limit) {
        out[n++] = static_cast<std::uint8_t>(std::countr_zero(bits));
        bits &= bits - 1;
    }
    return n;
}

} // namespace

bool ComboFinder::fits(std::span<const CardIndex> list) {
    if (list.size() > MaxEntries)
        return false;
    std::uint64_t seen = 0;
    for (CardIndex c : list) {
        if (!isCard(c))
            continue;
        const std::uint64_t bit = std::uint64_t{1} << c;
        if (seen & bit)
            return false;
        seen |= bit;
    }
    return true;
}

ComboFinder::ComboFinder(std::span<const CardIndex> list)
    : m_size(static_cast<std::uint8_t>(list.size())) {
    // Only the entries from the list's end back are written: the rest is never read.
    m_cardsFrom[m_size] = 0;
    m_ranksFrom[m_size] = 0;
    m_suitsFrom[m_size] = 0;
    for (int p = m_size - 1; p >= 0; --p) {
        const CardIndex c = list[p];
        m_cardsFrom[p] = m_cardsFrom[p + 1];
        m_ranksFrom[p] = m_ranksFrom[p + 1];
        m_suitsFrom[p] = m_suitsFrom[p + 1];
        if (!isCard(c))
            continue;
        const auto bit = static_cast<std::uint16_t>(1u << p);
        m_cardsFrom[p] |= std::uint64_t{1} << c;
        m_ranksFrom[p] += std::uint64_t{1} << (4 * (kTables.rankOf[c] - 1));
        m_suitsFrom[p] = static_cast<std::uint16_t>(m_suitsFrom[p] + (1u << (4 * (c / 13))));
        m_byFace[c % 13] |= bit;
        m_bySuit[c / 13] |= bit;
        m_all |= bit;
        m_positionOf[c] = static_cast<std::uint8_t>(p);
    }
}

bool ComboFinder::hasFourFrom(std::uint8_t start) const {
    return start < m_size && (m_ranksFrom[start] & 0x4444444444444);
}

std::optional<ComboPositions> ComboFinder::find(std::uint8_t start,
                                                std::int16_t& comboScore) const {
    comboScore = 0;
    if (start >= m_size)
        return std::nullopt;
    const auto from = static_cast<std::uint16_t>(0xFFFFu << start);
    const std::uint64_t cards = m_cardsFrom[start];
    ComboPositions out;
    out.fill(NoPosition);

    // Five cards of one suit are needed for a royal or a flush; most starts have none.
    const unsigned suits = m_suitsFrom[start];
    const bool fiveOfASuit = ((suits & 0xF) >= 5) || (((suits >> 4) & 0xF) >= 5) ||
                             (((suits >> 8) & 0xF) >= 5) || ((suits >> 12) >= 5);

    // Royal: the lowest run of the lowest suit.
    for (int suit = 0; fiveOfASuit && suit < 4; ++suit) {
        const unsigned runs = runsIn(static_cast<unsigned>((cards >> (13 * suit)) & 0x1FFF));
        if (!runs)
            continue;
        const int run = std::countr_zero(runs);
        unsigned bits = 0;
        for (int i = 0; i < 5; ++i)
            bits |= 1u << m_positionOf[13 * suit + (run + i) % 13];
        writePositions(bits, 5, out.data());
        comboScore = static_cast<std::int16_t>(1000 + 10 * suit + run);
        return out;
    }

    // Rank counts are at most four, one nibble each: bit 2 of a nibble is four, bits 1 and 0
    // three, bit 1 alone two.
    constexpr std::uint64_t Low = 0x1111111111111;
    const std::uint64_t counts = m_ranksFrom[start];
    const std::uint64_t four = (counts >> 2) & Low;
    const std::uint64_t threeOrMore = four | ((counts >> 1) & counts & Low);
    const std::uint64_t two = (counts >> 1) & ~counts & ~(counts >> 2) & Low;
    auto lowestRank = [](std::uint64_t nibbles) { return std::countr_zero(nibbles) / 4 + 1; };

    if (four) {
        const int r = lowestRank(four);
        const unsigned ofRank = m_byFace[faceOfRank(r)];
        writePositions(ofRank & from, 4, out.data());
        // The fifth card is looked for from the head of the list, not from the start.
        writePositions(m_all & ~ofRank, 1, out.data() + 4);
        comboScore = static_cast<std::int16_t>(800 + r - 1);
        return out;
    }

    if (threeOrMore && two) {
        const int trio = lowestRank(threeOrMore);
        const int pair = lowestRank(two);
        writePositions(m_byFace[faceOfRank(trio)] & from, 3, out.data());
        writePositions(m_byFace[faceOfRank(pair)] & from, 2, out.data() + 3);
        comboScore = static_cast<std::int16_t>(500 + trio - 1);
        return out;
    }

    for (int suit = 0; fiveOfASuit && suit < 4; ++suit) {
        if (((suits >> (4 * suit)) & 0xF) < 5)
            continue;
        writePositions(m_bySuit[suit] & from, 5, out.data());
        comboScore = static_cast<std::int16_t>(300 + suit);
        return out;
    }

    const auto anyFaces =
        static_cast<unsigned>((cards | (cards >> 13) | (cards >> 26) | (cards >> 39)) & 0x1FFF);
    if (const unsigned runs = runsIn(anyFaces)) {
        const int run = std::countr_zero(runs);
        unsigned bits = 0;
        for (int i = 0; i < 5; ++i) {
            const unsigned ofFace = m_byFace[(run + i) % 13] & from;
            bits |= ofFace & (0u - ofFace); // the first of that face
        }
        writePositions(bits, 5, out.data());
        comboScore = static_cast<std::int16_t>(200 + run);
        return out;
    }
    return std::nullopt;
}

} // namespace sabilot
