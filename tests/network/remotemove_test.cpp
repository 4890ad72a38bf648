// SPDX-License-Identifier: MIT
#include "network/remotemove.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

namespace sabilot {
namespace {

using cardnames::card;

// Seat 3 to move, holding 3C 3S 5H KD QS in deal order.
GameState seatThreeToMove() {
    GameState g;
    // The viewer is seat 1 while seat 3 moves, and only hands[3] is filled, so the accepted cases
    // hold only if the check looks at the mover's hand.
    g.nYou = 1;
    g.turnSeat = 3;
    // This stays false in every case, the opening ones too. They mark the opening only through the
    // third argument of checkRemoteMove.
    g.firstMove = false;
    // The array order is the slot order: KD in 0, 3S in 1, 5H in 2, 3C in 3, QS in 4. The slots
    // expected below are these indices.
    const char* hand[] = {"KD", "3S", "5H", "3C", "QS"};
    for (int i = 0; i < 5; ++i)
        g.hands[3][i] = card(hand[i]);
    return g;
}

TEST(RemoteMove, CheckedFromTheMoversView) {
    struct Case {
        const char* what;
        bool opening;
        std::optional<CardList> table;
        gamefiles::MoveRecord move;
        MoveCheck want;
        CardList slots;
    };
    // Slots come back in the order in which the move names its cards, so 3C 3S gives {3, 1} and
    // not {1, 3}. A table of nullopt means the seat leads.
    const Case cases[] = {
        {"pair opening",
         true,
         std::nullopt,
         {3, false, {card("3C"), card("3S")}},
         MoveCheck::Accepted,
         {3, 1}},
        {"the deal before's last move as an opening",
         true,
         std::nullopt,
         {3, false, {card("QS")}},
         MoveCheck::Illegal,
         {}},
        {"no pass on the opening", true, std::nullopt, {3, true, {}}, MoveCheck::Illegal, {}},
        {"pass", false, CardList{card("4C")}, {3, true, {}}, MoveCheck::Accepted, {}},
        {"pass while leading", false, std::nullopt, {3, true, {}}, MoveCheck::Accepted, {}},
        {"another seat's move",
         false,
         std::nullopt,
         {2, false, {card("QS")}},
         MoveCheck::OtherSeat,
         {}},
        {"a card it does not hold",
         false,
         std::nullopt,
         {3, false, {card("AS")}},
         MoveCheck::NotHeld,
         {}},
        {"lower than the table",
         false,
         CardList{card("AD")},
         {3, false, {card("KD")}},
         MoveCheck::Illegal,
         {}},
        {"higher than the table",
         false,
         CardList{card("QD")},
         {3, false, {card("KD")}},
         MoveCheck::Accepted,
         {0}},
        {"wrong count",
         false,
         CardList{card("4C")},
         {3, false, {card("3C"), card("3S")}},
         MoveCheck::Illegal,
         {}},
        {"not a pair",
         false,
         std::nullopt,
         {3, false, {card("3C"), card("5H")}},
         MoveCheck::Illegal,
         {}},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps one case's table or hand out of the next.
        GameState g = seatThreeToMove();
        g.tablePlay = c.table;
        const GameState before = g;
        const CheckedMove got = checkRemoteMove(g, c.move, c.opening);
        EXPECT_EQ(got.check, c.want) << c.what;
        // Slots are compared for accepted moves only. The empty lists in the refused cases are
        // fillers and promise nothing about handSlots.
        if (c.want == MoveCheck::Accepted) {
            EXPECT_EQ(got.isPass, c.move.isPass) << c.what;
            EXPECT_EQ(got.handSlots, c.slots) << c.what;
        }
        // This is checked for refused moves as well as accepted ones: checking must not play the
        // move.
        EXPECT_EQ(g.tablePlay, before.tablePlay) << c.what << ": the table is left alone";
    }
}

} // namespace
} // namespace sabilot
