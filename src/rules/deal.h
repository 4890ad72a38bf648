// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/deck.h"
#include "rules/move.h"
#include "rules/seatview.h"
#include "rules/validate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sabilot {

struct DealResult {
    Seat winner = 0;
    std::uint8_t factor = 1;    // 2 when the winning play holds a 2
    SeatArray<int> cardsLeft{}; // the winner's is 0
    SeatArray<int> points{};    // change of each seat's total
    int moves = 0;              // plays and passes
    friend bool operator==(const DealResult&, const DealResult&) = default;
};

// What one move did.
struct MoveOutcome {
    Seat seat = 0;                    // who moved
    Move move;                        // a play as it lies on the table, in hand order
    bool cleared = false;             // the third pass in a row cleared the table
    Seat next = 0;                    // on turn now; after a clear the seat that leads
    std::optional<DealResult> result; // the hand emptied: the deal is won and scored
};

// Whether a winning play doubles the deal's points: it holds a 2.
bool winningPlayDoubles(const CardList& play);

// One deal: the hands, the play on the table, the turn, the run of passes, the cards played,
// the moves made and, once a hand is empty, the result. It decides what a move does; who sits
// at which seat is none of its business.
//
// Hands keep their slots: dealt in deal order, a seat's hand is compacted into hand order by
// its first play, and sortHand orders it at once (the table does so for its own seat).
class Deal {
public:
    // No hands and nobody on turn: no deal yet.
    Deal() = default;
    // Dealt from deck, every hand in deal order; the holder of the 3 of clubs is on turn.
    explicit Deal(const Deck& deck);
    // The deal as the seat of view sees it, the other seats holding the cards of guess.
    Deal(const SeatView& view, const SeatArray<Hand>& guess);

    void sortHand(Seat seat);

    Seat turn() const { return m_turn; }
    const Hand& hand(Seat seat) const { return m_hands[seat]; }
    int held(Seat seat) const { return m_held[seat]; }
    // Absent: the seat on turn leads.
    const std::optional<CardList>& tablePlay() const { return m_table; }
    std::uint8_t passRun() const { return m_passRun; }
    // No card has been played: the opener leads and must lay its lowest card, the 3 of clubs.
    bool opening() const { return m_played == 0; }
    std::uint64_t playedCards() const { return m_played; }
    int moves() const { return m_moves; }
    bool over() const { return m_result.has_value(); }
    const std::optional<DealResult>& result() const { return m_result; }

    // Every play the seat on turn may make, then a pass where one is allowed.
    std::vector<Move> legalMoves() const;
    // Whether the seat on turn may make move.
    Verdict judge(const Move& move) const;
    // Makes move for the seat on turn, unjudged, and hands the turn on. A play must be of
    // cards that seat holds.
    MoveOutcome apply(const Move& move);

    SeatView view(Seat seat) const;
    std::vector<PastMove> history() const;

private:
    void record(Seat seat, const std::optional<CardList>& cards);
    void removeAndCompact(const CardList& cards);
    DealResult score() const;

    SeatArray<Hand> m_hands = emptyHands();
    SeatArray<int> m_held{};
    std::optional<CardList> m_table;
    Seat m_turn = 0;
    std::uint8_t m_passRun = 0;
    std::uint64_t m_played = 0;
    std::optional<DealResult> m_result;

    // The history without the heap, as a copy in a play-out is cheap: the turn goes round
    // one seat a move, so the opener, the plays and the passes before each tell it all.
    Seat m_opener = 0;
    int m_moves = 0;
    int m_plays = 0;
    std::uint8_t m_laidCount = 0;
    std::array<CardIndex, CardCount> m_laid{};                 // the cards of the plays, in order
    std::array<std::uint8_t, CardCount> m_playSize{};          // cards of each play
    std::array<std::uint32_t, CardCount + 1> m_passesBefore{}; // passes before each play
};

} // namespace sabilot
