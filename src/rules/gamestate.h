// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"
#include "cards/deck.h"
#include "rules/deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sabilot {

// nYou while no seat is taken: no seat at all.
inline constexpr Seat NotSeated = 0;

// The local player's choice: only the local seat chooses at this table.
struct Selection {
    std::uint8_t moveCount = 0; // 0 nothing, 1..5 cards chosen, NoCard a pass
    std::array<bool, HandSlots> selected{};
    std::array<std::uint8_t, 5> selOrder = {NoCard, NoCard, NoCard, NoCard, NoCard};
    std::uint8_t selCount = 0;
    std::optional<CardList> myPlay;
    std::string errorText;
};

// The turn's clock: seconds left (NoCard while no clock runs) and the ticks of the second.
struct TurnClock {
    std::uint8_t countdown = NoCard;
    std::uint8_t tickCount = 0;
};

// The running scores. aPlayerPoints[p][q] = net points seat p has taken from seat q;
// nSabilot doubles the deal just won.
struct Scores {
    std::array<std::array<int, 5>, 5> aPlayerPoints{};
    std::uint8_t nSabilot = 1;
};

// What the table shows beside the deal.
struct Shown {
    std::string cTitle = "Sabilot v.1.0  ";
    std::uint8_t handSpacing = 18;
    std::uint8_t backDesign = 53;
    bool revealAll = false;
    std::uint8_t remarkIndex = 0;
};

// The table window's record of the game: the deal, and what the table keeps of its own around
// it. Seat-indexed arrays use index 1..4.
struct GameState {
    // The local seat; NotSeated while the lobby has not given one.
    Seat nYou = 1;
    Seat prevSeat = 4;
    Seat nextSeat = 2;
    Seat acrossSeat = 3;
    // The winner of the deal just ended, until the score board has shown it.
    Seat nPlayerWinner = 0;
    std::string gamePrefix;

    Deal deal;

    // What the table shows of the deal: the turn and the play on the table stay as they were
    // while a move is shown, until the turn is handed on.
    Seat turnSeat = 1;
    std::optional<CardList> tablePlay; // absent = the seat to move leads

    Selection choice;
    TurnClock clock;
    Scores scores;
    Shown shown;
};

// Whether slot of a hand is painted marked: the table marks the cards chosen by the seat it
// shows on turn, and only the local player chooses at this table.
inline bool shownMarked(const GameState& g, int slot) {
    return isSeat(g.nYou) && g.turnSeat == g.nYou && g.choice.selected[slot];
}

// A player's total: the sum of the seat's row.
int playerTotal(const GameState& g, Seat s);

// The points of a deal into the running scores, which stay antisymmetric.
void addDealPoints(GameState& g, const DealResult& result);

// prevSeat, nextSeat and acrossSeat from nYou.
void setSeatNeighbours(GameState& g);

// The table's part of the start of a deal: every per-deal field of its own to its initial
// value. The scores and revealAll carry over.
void resetForDeal(GameState& g, std::uint8_t backDesign);

// Deals deck: the local hand sorted, the other hands in deal order, the holder of the 3 of
// clubs on turn.
void dealFromDeck(GameState& g, const Deck& deck);

// The local selection cleared: no card marked, nothing chosen.
void clearSelections(GameState& g);

} // namespace sabilot
