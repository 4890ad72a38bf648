// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "rules/combo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace sabilot {

// findFiveCardCombo for a list of at most 16 entries that holds no card twice, answered from
// one summary of the list made up front: the computer player asks from every start slot of
// the same hand, and each answer then costs a few mask operations instead of a walk.
class ComboFinder {
public:
    static constexpr std::size_t MaxEntries = 16;

    // Whether list can be summarised: short enough, and no card in it twice.
    static bool fits(std::span<const CardIndex> list);

    // list must fit.
    explicit ComboFinder(std::span<const CardIndex> list);

    // The same find and score as findFiveCardCombo(start, list, comboScore).
    std::optional<ComboPositions> find(std::uint8_t start, std::int16_t& comboScore) const;
    // Whether four cards of one rank lie from start on, which a find from start that holds a
    // card before start needs.
    bool hasFourFrom(std::uint8_t start) const;

private:
    // Bit p: position p holds a card of that face (ace 0 ... king 12) or suit.
    std::array<std::uint16_t, 13> m_byFace{};
    std::array<std::uint16_t, 4> m_bySuit{};
    // Of the cards in the list only; left unset for the rest, which the search never asks.
    std::array<std::uint8_t, CardCount> m_positionOf;
    // For the cards from position p on (entry size() is empty): bit 13 * suit + face, and how
    // many there are of each rank (nibble rank - 1) and suit (nibble suit). Entries past
    // size() are left unset.
    std::array<std::uint64_t, MaxEntries + 1> m_cardsFrom;
    std::array<std::uint64_t, MaxEntries + 1> m_ranksFrom;
    std::array<std::uint16_t, MaxEntries + 1> m_suitsFrom;
    std::uint16_t m_all = 0;
    std::uint8_t m_size = 0;
};

} // namespace sabilot
