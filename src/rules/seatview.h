// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/deck.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sabilot {

// A move of the deal as every seat saw it made.
struct PastMove {
    Seat seat = 0;
    std::optional<CardList> cards; // absent: a pass
    friend bool operator==(const PastMove&, const PastMove&) = default;
};

// What a person in a seat knows of the deal when it is that seat's turn: its own hand, the
// play on the table, how many cards each seat holds, which cards have been played and every
// move of the deal so far. Nothing of the other hands.
struct SeatView {
    Seat seat = 0;
    Hand hand{};                       // the seat's 13 slots, as the deal holds them
    std::optional<CardList> tablePlay; // absent: the seat leads
    std::uint8_t passRun = 0;          // passes in a row just before this turn
    SeatArray<int> cardsHeld{};
    std::uint64_t playedCards = 0; // bit c: card c has been played this deal
    bool opening = false;          // the first play of the deal: it must hold the lowest card
    std::vector<PastMove> history; // every move of the deal before this turn, in order

    friend bool operator==(const SeatView&, const SeatView&) = default;
};

// Whether the view adds up: every card either in the seat's hand, played, or among as many
// unseen cards as the other seats hold.
bool isConsistent(const SeatView& view);

} // namespace sabilot
