// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"
#include "rules/gamestate.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sabilot::cardnames {

// "3C" is the 3 of clubs, "TD" the ten of diamonds, "-" an empty slot.
inline CardIndex card(std::string_view name) {
    // The dash is tested first because, at one character, it would make the second at() below
    // throw.
    if (name == "-")
        return NoCard;
    static constexpr std::string_view faces = "A23456789TJQK";
    static constexpr std::string_view suits = "CSHD";
    // at() throws std::out_of_range for a name shorter than two characters, so the size test below
    // is left to catch the longer ones.
    const auto f = faces.find(name.at(0));
    const auto s = suits.find(name.at(1));
    if (name.size() != 2 || f == std::string_view::npos || s == std::string_view::npos)
        throw std::invalid_argument(std::string(name));
    // Suit by suit in the order of suits, ace first: "3C" gives 13 * 0 + 2 = 2, "TD" gives 13 * 3
    // + 9 = 48.
    return static_cast<CardIndex>(13 * s + f);
}

// Extra spaces add nothing, but "-" adds a NoCard that keeps its place.
inline std::vector<CardIndex> cards(std::string_view names) {
    std::vector<CardIndex> out;
    std::size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && names[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < names.size() && names[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(card(names.substr(i, j - i)));
        i = j;
    }
    return out;
}

inline CardList play(std::string_view names) {
    return CardList(std::span<const CardIndex>(cards(names)));
}

// The named cards in slots 0.., the rest empty.
inline Hand hand(std::string_view names) {
    Hand h;
    h.fill(NoCard);
    const auto list = cards(names);
    // Names beyond the last slot are dropped without an error.
    for (std::size_t i = 0; i < list.size() && i < h.size(); ++i)
        h[i] = list[i];
    return h;
}

} // namespace sabilot::cardnames
