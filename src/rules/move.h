// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"

#include <optional>
#include <utility>

namespace sabilot {

// A move of the seat on turn: the cards it lays on the table, in hand order, or a pass.
struct Move {
    std::optional<CardList> cards; // absent: a pass
    static Move pass() { return {}; }
    static Move play(CardList cards) { return {std::move(cards)}; }
    bool isPass() const { return !cards; }
    friend bool operator==(const Move&, const Move&) = default;
};

} // namespace sabilot
