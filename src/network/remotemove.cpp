// SPDX-License-Identifier: MIT
#include "network/remotemove.h"

#include "rules/validate.h"

namespace sabilot {

CheckedMove checkRemoteMove(const GameState& g, const gamefiles::MoveRecord& move, bool opening) {
    CheckedMove out;
    const Seat seat = g.turnSeat;
    if (!isSeat(seat) || move.seat != seat) {
        out.check = MoveCheck::OtherSeat;
        return out;
    }
    if (move.isPass) {
        out.isPass = true;
        // The opening play of a deal cannot be passed.
        out.check = opening ? MoveCheck::Illegal : MoveCheck::Accepted;
        return out;
    }
    const Hand& hand = g.hands[seat];
    for (CardIndex card : move.cards) {
        int found = -1;
        for (int slot = 0; slot < HandSlots; ++slot) {
            if (hand[slot] == card && !out.handSlots.contains(static_cast<CardIndex>(slot))) {
                found = slot;
                break;
            }
        }
        if (found < 0 || !isCard(card)) {
            out.check = MoveCheck::NotHeld;
            return out;
        }
        out.handSlots.push_back(static_cast<CardIndex>(found));
    }
    // The opening leads on a clear table and must hold the lowest card of the seat's hand.
    const std::optional<CardList> table = opening ? std::nullopt : g.tablePlay;
    const CardIndex mustHold = opening ? hand[lowestCard(hand)] : NoCard;
    if (!judgePlay(move.cards, table, mustHold).accepted)
        out.check = MoveCheck::Illegal;
    return out;
}

} // namespace sabilot
