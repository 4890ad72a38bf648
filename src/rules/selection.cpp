// SPDX-License-Identifier: MIT
#include "rules/selection.h"

#include <algorithm>

namespace sabilot {

void toggleLocalSlot(GameState& g, int slot) {
    const Seat you = g.nYou;
    if (!isSeat(you) || slot < 0 || slot >= HandSlots)
        return;
    std::uint8_t& count = g.moveCount[you];
    if (g.selected[you][slot]) {
        g.selected[you][slot] = false;
        if (count > 0 && count != NoCard)
            --count;
        updateSelOrder(g, false, slot);
    } else if (count >= 5 && count != NoCard) {
        // no sixth card
    } else {
        count = count == NoCard ? 1 : count + 1;
        g.selected[you][slot] = true;
        updateSelOrder(g, true, slot);
    }
}

void updateSelOrder(GameState& g, bool selecting, int slot) {
    if (!g.tablePlay || g.tablePlay->empty())
        return;
    const int limit = static_cast<int>(std::min<std::size_t>(g.tablePlay->size(), 5));
    auto dropEntry = [&g](int i) {
        for (int j = i; j < 4; ++j)
            g.selOrder[j] = g.selOrder[j + 1];
        g.selOrder[4] = NoCard;
    };
    if (selecting) {
        if (g.selCount < 5)
            g.selOrder[g.selCount] = static_cast<std::uint8_t>(slot);
        ++g.selCount;
        if (g.selCount > limit) {
            --g.selCount;
            dropEntry(0);
        }
    } else {
        if (g.selCount > 0)
            --g.selCount;
        for (int i = 0; i < 5; ++i) {
            if (g.selOrder[i] == slot) {
                dropEntry(i);
                break;
            }
        }
    }
    const Seat you = g.nYou;
    g.selected[you].fill(false);
    g.moveCount[you] = g.selCount;
    for (int i = 0; i < g.selCount; ++i) {
        if (g.selOrder[i] < HandSlots)
            g.selected[you][g.selOrder[i]] = true;
    }
}

} // namespace sabilot
