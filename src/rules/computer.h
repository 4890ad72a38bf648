// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/deck.h"
#include "rules/deal.h"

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
// leads, as the slots of the hand it plays; nothing for a pass. The same hand and table always
// give the same move.
std::optional<CardList> chooseComputerSlots(const Hand& hand, int held,
                                            const std::optional<CardList>& tablePlay);
// The same for the seat on turn in deal, as the cards it plays.
Move chooseComputerMove(const Deal& deal);

} // namespace sabilot
