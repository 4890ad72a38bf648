// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/deck.h"

#include <optional>
#include <vector>

namespace sabilot {

// Every play hand may make on tablePlay, as slot lists in ascending slot order: singles,
// pairs, trios and five-card combinations when leading (absent tablePlay), otherwise only
// those of the table's size that judgePlay accepts. With holdLowest (the opening lead)
// only plays holding the hand's lowest card. Passing is not among them.
std::vector<CardList> legalPlays(const Hand& hand, const std::optional<CardList>& tablePlay,
                                 bool holdLowest);

} // namespace sabilot
