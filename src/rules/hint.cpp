// SPDX-License-Identifier: MIT
#include "rules/hint.h"

#include "rules/seatview.h"
#include "rules/selection.h"

namespace sabilot {

namespace {
// A fixed seed: asking twice at the same turn gives the same answer.
constexpr std::uint64_t HintSeed = 0x5AB1107;
} // namespace

Move hintFor(const Deal& deal, Seat seat, const StrongEffort& effort) {
    return chooseStrongMove(deal.view(seat), HintSeed, effort);
}

void markHint(GameState& g, const Move& hint) {
    const Seat you = g.nYou;
    if (!isSeat(you))
        return;
    for (int slot = 0; slot < HandSlots; ++slot)
        if (g.selected[slot])
            toggleLocalSlot(g, slot);
    if (!hint.cards)
        return;
    const Hand& hand = g.deal.hand(you);
    for (int slot = 0; slot < HandSlots; ++slot)
        if (hint.cards->contains(hand[slot]))
            toggleLocalSlot(g, slot);
}

} // namespace sabilot
