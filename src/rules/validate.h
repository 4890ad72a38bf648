// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sabilot {

// The lowest card's index (by strength) in list; entries of NoCard are skipped.
std::uint8_t lowestCard(std::span<const CardIndex> list);

// Why a play is refused, in the order the checks are made.
enum class Refusal : std::uint8_t {
    None,
    LowestCard,          // the opening play lacks the card that must be held
    CardCount,           // not as many cards as the table play
    Combination,         // a pair or trio of more than one rank
    FiveCardCombination, // five cards that make no combination
    CardNumber,          // a number of cards that is never a play (four)
    Lower,               // does not beat the table play
    // Only a move from another instance can be refused so; the table never shows them.
    NotHeld,       // a card the seat does not hold
    PassAtOpening, // the opener must play
};

// The judgement of one play; a refusal is a value, so judging many candidates costs no heap.
struct Verdict {
    bool accepted = false;
    Refusal refusal = Refusal::None;
    std::uint8_t tableCards = 0; // the cards the play had to match in number
    std::int16_t score = 0;      // the candidate's five-card score, 0 when none
    bool scored = false;         // judged as five cards: score is what comboScore would hold
};

// Whether cards may be played on tablePlay. An absent tablePlay is a lead, judged against
// nothing to beat of the same size. mustHold: the card the play must contain (the opening
// rule), NoCard for none. Writes nothing.
Verdict judgePlay(const CardList& cards, const std::optional<CardList>& tablePlay,
                  CardIndex mustHold);

// The message the table shows for a refusal; empty for an accepted play.
std::string refusalText(const Verdict& v);

} // namespace sabilot
