// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sabilot {

inline constexpr int HandSlots = 13;
using Hand = std::array<CardIndex, HandSlots>;
// Positions 0..51 in dealing order; position 52 always holds NoCard.
using Deck = std::array<CardIndex, 53>;

// One move of the deal as every seat saw it: the mover and the cards it laid down.
struct MadeMove {
    Seat seat = 0;
    std::optional<CardList> cards; // absent: a pass
};

// The table window's record of the game. Seat-indexed arrays use index 1..4.
struct GameState {
    // Seats and players
    Seat nYou = 1;
    Seat prevSeat = 4;
    Seat nextSeat = 2;
    Seat acrossSeat = 3;
    Seat turnSeat = 1;
    Seat nPlayerWinner = 0;
    std::string Player1Name;

    // Hands and the move being chosen
    SeatArray<Hand> hands = emptyHands();
    SeatArray<std::int16_t> topIndex = {12, 12, 12, 12, 12};
    SeatArray<std::uint8_t> moveCount{};
    SeatArray<std::array<bool, HandSlots>> selected{};
    std::array<std::uint8_t, 5> selOrder = {NoCard, NoCard, NoCard, NoCard, NoCard};
    std::uint8_t selCount = 0;
    std::optional<CardList> myPlay;
    std::optional<CardList> otherPlay; // slot numbers; absent = pass
    Deck deck = emptyDeck();

    // Table and turn
    std::optional<CardList> tablePlay; // absent = the seat to move leads
    bool firstMove = true;
    std::uint8_t passRun = 0;
    bool lastWasPass = false;
    bool advancePending = false;
    bool awaitingMove = false;
    std::string errorText;
    // Bit c set: card c has been laid on the table this deal. Every seat has seen these.
    std::uint64_t playedCards = 0;
    // Every move of the deal so far, in order.
    std::vector<MadeMove> history;

    // Clock and remarks
    std::uint8_t countdown = NoCard;
    std::uint8_t tickCount = 0;
    std::uint8_t remarkIndex = 0;

    // Scores: aPlayerPoints[p][q] = net points seat p has taken from seat q.
    std::array<std::array<int, 5>, 5> aPlayerPoints{};
    std::uint8_t nSabilot = 1;

    // Display
    std::string cTitle = "Sabilot v.1.0  ";
    std::uint8_t handSpacing = 18;
    std::uint8_t backDesign = 53;
    bool revealAll = false;
    std::int32_t cardWidth = 0;
    std::int32_t cardHeight = 0;

    // Card tables, and the score of the five cards validateMove judged last
    CardTables tables{};
    std::int16_t comboScore = 0;

    static constexpr SeatArray<Hand> emptyHands() {
        SeatArray<Hand> h{};
        for (auto& hand : h)
            hand.fill(NoCard);
        return h;
    }
    static constexpr Deck emptyDeck() {
        Deck d{};
        d.fill(NoCard);
        return d;
    }
};

// Cards held by a seat (topIndex + 1), never negative.
inline int cardsHeld(const GameState& g, Seat s) {
    return g.topIndex[s] + 1;
}

// A player's total: the sum of the seat's row.
int playerTotal(const GameState& g, Seat s);

} // namespace sabilot
