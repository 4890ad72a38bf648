// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/random.h"

#include <array>
#include <cstdint>

namespace sabilot {

inline constexpr int HandSlots = 13;
using Hand = std::array<CardIndex, HandSlots>;
// Positions 0..51 in dealing order; position 52 always holds NoCard.
using Deck = std::array<CardIndex, 53>;

constexpr Hand emptyHand() {
    Hand h{};
    h.fill(NoCard);
    return h;
}
constexpr SeatArray<Hand> emptyHands() {
    SeatArray<Hand> h{};
    for (auto& hand : h)
        hand = emptyHand();
    return h;
}
constexpr Deck emptyDeck() {
    Deck d{};
    d.fill(NoCard);
    return d;
}

// Each card 0..51 in turn goes to a free position drawn uniformly; position 52 stays NoCard.
Deck shuffleDeck(RandomSource& random);

// A deck is usable when positions 0..51 hold every card once and position 52 holds NoCard.
bool isValidDeck(const Deck& deck);

// The back design for a deal, 53..62.
std::uint8_t drawBackDesign(RandomSource& random);

// The seat dealt the 3 of clubs.
Seat openingSeat(const Deck& deck);

} // namespace sabilot
