// SPDX-License-Identifier: MIT
#include "rules/hint.h"

#include "rules/seatview.h"
#include "rules/selection.h"

namespace sabilot {

Move hintFor(const GameState& g, Seat seat, const StrongEffort& effort) {
    return chooseStrongMove(seatView(g, seat), HintSeed, effort);
}

void markHint(GameState& g, const Move& hint) {
    const Seat you = g.nYou;
    if (!isSeat(you))
        return;
    for (int slot = 0; slot < HandSlots; ++slot)
        if (g.selected[you][slot])
            toggleLocalSlot(g, slot);
    if (hint.handSlots)
        for (std::uint8_t slot : *hint.handSlots)
            toggleLocalSlot(g, slot);
}

} // namespace sabilot
