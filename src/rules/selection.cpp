// SPDX-License-Identifier: MIT
#include "rules/selection.h"

#include <algorithm>

namespace sabilot {

// Changes and reads the local seat's marks. While no play lies on the table, the mark and
// moveCount set here stand as they are. Otherwise updateSelOrder has the last word: it keeps the
// clicked slots oldest first in selOrder and rebuilds the marks and moveCount from that list.
// chosenCards then reads the marks back as cards.
void toggleLocalSlot(GameState& g, int slot) {
    const Seat you = g.nYou;
    if (!isSeat(you) || slot < 0 || slot >= HandSlots)
        return;
    std::uint8_t& count = g.choice.moveCount;
    if (g.choice.selected[slot]) {
        g.choice.selected[slot] = false;
        if (count > 0 && count != NoCard)
            --count;
        updateSelOrder(g, false, slot);
    } else if (count >= 5 && count != NoCard) {
        // no sixth card
    } else {
        // NoCard in moveCount is no number of cards, so the first mark starts the count at 1.
        count = count == NoCard ? 1 : count + 1;
        g.choice.selected[slot] = true;
        updateSelOrder(g, true, slot);
    }
}

CardList chosenCards(const GameState& g) {
    CardList out;
    if (!isSeat(g.nYou))
        return out;
    const Hand& hand = g.deal.hand(g.nYou);
    const std::size_t wanted = std::min<std::size_t>(g.choice.moveCount, HandSlots);
    for (int slot = 0; slot < HandSlots && out.size() < wanted; ++slot) {
        if (g.choice.selected[slot])
            out.push_back(hand[slot]);
    }
    sortHand(out.span());
    return out;
}

void updateSelOrder(GameState& g, bool selecting, int slot) {
    if (!g.tablePlay || g.tablePlay->empty())
        return;
    const int limit = static_cast<int>(std::min<std::size_t>(g.tablePlay->size(), 5));
    // Closing the gap keeps the entries in use at the front, where the rebuilding below reads the
    // first selCount of them.
    auto dropEntry = [&g](int i) {
        for (int j = i; j < 4; ++j)
            g.choice.selOrder[j] = g.choice.selOrder[j + 1];
        g.choice.selOrder[4] = NoCard;
    };
    if (selecting) {
        if (g.choice.selCount < 5)
            g.choice.selOrder[g.choice.selCount] = static_cast<std::uint8_t>(slot);
        ++g.choice.selCount;
        // Over the limit the oldest click gives way: against a pair, with slots 2 and 7 marked, a
        // click on 9 leaves 7 and 9.
        if (g.choice.selCount > limit) {
            --g.choice.selCount;
            dropEntry(0);
        }
    } else {
        if (g.choice.selCount > 0)
            --g.choice.selCount;
        for (int i = 0; i < 5; ++i) {
            if (g.choice.selOrder[i] == slot) {
                dropEntry(i);
                break;
            }
        }
    }
    // Clearing first is what takes the mark off a slot that was just pushed out of selOrder.
    g.choice.selected.fill(false);
    g.choice.moveCount = g.choice.selCount;
    for (int i = 0; i < g.choice.selCount; ++i) {
        if (g.choice.selOrder[i] < HandSlots)
            g.choice.selected[g.choice.selOrder[i]] = true;
    }
}

} // namespace sabilot
