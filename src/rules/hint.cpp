// SPDX-License-Identifier: MIT
#include "rules/hint.h"

#include "rules/seatview.h"
#include "rules/selection.h"

namespace sabilot {

// Gets a move from the strong player for one seat's view, and marks a move's cards in the local
// selection.
Move hintFor(const Deal& deal, Seat seat, const StrongEffort& effort) {
    return chooseStrongMove(deal.view(seat), HintSeed, effort);
}

void markHint(GameState& g, const Move& hint) {
    const Seat you = g.nYou;
    if (!isSeat(you))
        return;
    // Old marks go first: a hinted card still marked would lose its mark in the second loop.
    for (int slot = 0; slot < HandSlots; ++slot)
        if (g.choice.selected[slot])
            toggleLocalSlot(g, slot);
    if (!hint.cards)
        return;
    const Hand& hand = g.deal.hand(you);
    for (int slot = 0; slot < HandSlots; ++slot)
        if (hint.cards->contains(hand[slot]))
            toggleLocalSlot(g, slot);
}

} // namespace sabilot
