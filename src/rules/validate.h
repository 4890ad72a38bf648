// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"

#include <cstdint>
#include <optional>
#include <span>

namespace sabilot {

// The lowest card's index (by strength) in list; entries of NoCard are skipped.
std::uint8_t lowestCard(std::span<const CardIndex> list);

// Whether candidate (cards) may be played on tablePlay. Sets g.errorText on refusal and
// g.comboScore; an absent tablePlay may be replaced by NoCard entries.
bool validateMove(GameState& g, const CardList& candidate, std::optional<CardList>& tablePlay);

} // namespace sabilot
