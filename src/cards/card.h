// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sabilot {

// A card's identity, suit-major: clubs 0..12, spades 13..25, hearts 26..38, diamonds 39..51;
// within a suit A, 2, 3 ... K.
using CardIndex = std::uint8_t;

// Marks an empty slot, a pass, a stopped clock or no seat. Larger than every card, which the
// hand order relies on.
inline constexpr CardIndex NoCard = 100;
inline constexpr int CardCount = 52;

// Seats are 1..4; arrays indexed by seat keep index 0 unused so the numbers read as in play.
using Seat = std::uint8_t;
template <class T> using SeatArray = std::array<T, 5>;

constexpr bool isSeat(unsigned s) {
    return s >= 1 && s <= 4;
}

struct CardTables {
    std::array<std::uint8_t, CardCount> strengthOf{};
    std::array<std::uint8_t, CardCount> rankOf{};
    std::array<std::uint8_t, CardCount> ordinalOf{};
    std::array<std::uint8_t, CardCount> suitOf{};
    std::array<std::uint8_t, CardCount> rankOf2{};
};

// Fills the five tables, in the order strengthOf, rankOf, ordinalOf, suitOf, rankOf2.
constexpr void buildTables(CardTables& t) {
    constexpr std::uint8_t suitOffset[4] = {1, 2, 3, 5};
    for (int c = 0; c < CardCount; ++c) {
        const int face = c % 13; // 0 = ace, 1 = two, 2 = three ...
        const int rank = face >= 2 ? face - 1 : face + 12;
        t.strengthOf[c] = static_cast<std::uint8_t>(5 * (rank - 1) + suitOffset[c / 13]);
    }
    for (int c = 0; c < CardCount; ++c) {
        const int face = c % 13;
        t.rankOf[c] = static_cast<std::uint8_t>(face >= 2 ? face - 1 : face + 12);
    }
    for (int c = 0; c < CardCount; ++c)
        t.ordinalOf[c] = static_cast<std::uint8_t>(c + 1);
    for (int c = 0; c < CardCount; ++c)
        t.suitOf[c] = static_cast<std::uint8_t>(c / 13 + 1);
    t.rankOf2 = t.rankOf;
}

constexpr CardTables makeTables() {
    CardTables t;
    buildTables(t);
    return t;
}

// The tables never change once built; the rules read this copy.
inline constexpr CardTables kTables = makeTables();

constexpr bool isCard(unsigned v) {
    return v < CardCount;
}

// The card-face library's number for a real card: face position * 4 + library suit, where the
// library counts clubs 0, diamonds 1, hearts 2, spades 3.
constexpr std::uint8_t faceIndex(CardIndex n) {
    if (n <= 12)
        return static_cast<std::uint8_t>(n * 4);
    if (n <= 25)
        return static_cast<std::uint8_t>((n - 13) * 4 + 3);
    if (n <= 38)
        return static_cast<std::uint8_t>((n - 26) * 4 + 2);
    if (n <= 51)
        return static_cast<std::uint8_t>((n - 39) * 4 + 1);
    return 0;
}

// Ascending numeric order, in place.
std::span<CardIndex> sortAscending(std::span<CardIndex> list);

// The one order of hands and plays: ascending rank (3 lowest, 2 highest), equal ranks clubs,
// spades, hearts, diamonds, NoCard last. The same as ascending strengthOf.
std::span<CardIndex> sortHand(std::span<CardIndex> list);

} // namespace sabilot
