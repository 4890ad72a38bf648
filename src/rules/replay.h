// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "rules/deal.h"
#include "rules/move.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace sabilot {

// The moves of a deal in the order they were made, each by the seat then on turn.
std::vector<Move> movesOf(const Deal& deal);

// The deal dealt from deck, the hand of sortedSeat put in hand order as the table holds its
// own, then moves made one by one, each told to each as it is made. Nothing when the deck is
// not a deck or a move is not one the seat on turn may make: a record that does not replay is
// not a deal.
std::optional<Deal> replayDeal(const Deck& deck, Seat sortedSeat, std::span<const Move> moves,
                               const std::function<void(const MoveOutcome&)>& each = {});

// The deal dealt from deck as it stood before seat's last move, that move and every move after
// it taken back; seat's hand is the sorted one. Nothing when seat has not moved yet.
std::optional<Deal> takeBack(const Deck& deck, Seat seat, const Deal& deal,
                             const std::function<void(const MoveOutcome&)>& each = {});

} // namespace sabilot
