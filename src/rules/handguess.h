// SPDX-License-Identifier: MIT
#pragma once

#include "cards/deck.h"
#include "cards/splitmix64.h"
#include "rules/seatview.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sabilot {

// One guess at the hidden hands: each other seat's slots as the seat holds them, in deal
// order before its first play and in hand order after it. The guessing seat's own stay empty.
using Guess = SeatArray<Hand>;

// How the other seats are thought to choose their moves.
enum class SeatModel {
    // The engine's computer player: its move follows from its hand, so a guess either fits
    // every past move or is impossible.
    ComputerPlayer,
    // A person, who often plays as the computer player would and sometimes not.
    Person,
};

// Guesses the hidden hands from what a seat has seen of the deal: the cards each other seat
// holds and every move each of them made. A guess is as likely as the moves it explains: a
// past move of a seat that the computer player would have made from the guessed hand counts
// 1, any other counts PersonSurprise for a person and 0 for the computer player. Guesses come
// from a Markov chain over the deals that swaps cards between seats, so they follow those
// weights without throwing nearly all away.
class HandGuesser {
public:
    // The weight of a past move a person made that the computer player would not have.
    static constexpr double PersonSurprise = 0.3;

    HandGuesser(const SeatView& view, SeatModel model);

    // The next guess.
    const Guess& next(SplitMix64& rng);

    // The past moves of the other seats that guess does not explain: its weight is
    // PersonSurprise, or 0 for the computer player, to that power.
    int surprises(const Guess& guess) const;

private:
    struct Decision {
        std::optional<CardList> table; // absent: the seat led
        std::optional<CardList> cards; // what it did; absent: a pass
        std::uint64_t heldLater = 0;   // cards it played at this move or after it
        bool handOrder = false;        // it had played before: its hand was in hand order
    };

    void readHistory();
    void forbidWhatMovesRuleOut();
    // A deal of the unseen cards that gives no seat a card it cannot hold; false when none
    // was found.
    bool dealAllowed(SplitMix64& rng);
    int surprisesOf(Seat s, const Hand& hand) const;
    void step(SplitMix64& rng);

    const SeatView& m_view;
    SeatModel m_model;
    std::array<CardIndex, CardCount> m_unseen{};
    int m_unseenCount = 0;
    SeatArray<std::vector<Decision>> m_decisions;
    SeatArray<bool> m_hasPlayed{};
    SeatArray<std::uint64_t> m_forbidden{};
    Guess m_guess{};
    SeatArray<int> m_surprises{};
    bool m_started = false;
};

} // namespace sabilot
