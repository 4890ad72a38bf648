// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"
#include "rules/playflow.h"

#include <cstdint>
#include <optional>

namespace sabilot {

// A play the computer player considers: its cards, and the slots of the hand they lie in, in
// the same order.
struct Candidate {
    CardList cards;
    CardList handSlots;
    std::int16_t score = 0; // of the five-card combination; 0 for fewer cards

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// The k+1-card candidate of hand from slot s (e is the last slot considered) for a seat that
// holds held cards: the five-card search's find for k = 4 with six cards or more, else cards
// of the rank at slot s; nothing when there is none, and never four cards.
std::optional<Candidate> buildCandidate(std::uint8_t s, std::uint8_t e, std::uint8_t k,
                                        const Hand& hand, int held);

// The computer player's move for a seat holding hand (held cards) on tablePlay, absent when it
// leads: the same hand and table always give the same move.
Move chooseComputerMove(const Hand& hand, int held, const std::optional<CardList>& tablePlay);
// The same for g.turnSeat's own hand on g.tablePlay.
Move chooseComputerMove(const GameState& g);

} // namespace sabilot
