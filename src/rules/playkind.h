// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"

namespace sabilot {

// What kind of play a set of cards makes; None when it is no legal play.
enum class PlayKind { None, Single, Pair, Trio, Straight, Flush, FullHouse, FourOfAKind, Royal };

// Judged by the same rules as a lead, so a kind is named only for what the table accepts.
PlayKind playKind(const CardList& cards);

} // namespace sabilot
