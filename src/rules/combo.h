// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace sabilot {

// The five-card combinations, strongest first.
enum class ComboKind { Royal, Quadro, Full, Flush, Straight };

inline constexpr std::uint8_t NoPosition = 255; // a result position left empty
using ComboPositions = std::array<std::uint8_t, 5>;

// Searches aCombo for one combination of kind cType with pattern number nNum; on success
// comboScore holds the combination's score and the result its positions.
std::optional<ComboPositions> SearchArray(ComboKind cType, std::uint8_t nNum,
                                          std::span<const CardIndex> aCombo,
                                          std::int16_t& comboScore);

// The strongest-kind, lowest-pattern five-card combination in list from position start.
// Entries of 100 or more are no cards.
std::optional<ComboPositions> findFiveCardCombo(std::uint8_t start, std::span<const CardIndex> list,
                                                std::int16_t& comboScore);

} // namespace sabilot
