// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/computer.h"
#include "rules/hint.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include "support/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sabilot;

namespace {

// Checks that hintFor gives a seat a move it may legally make, that the other three hands have no
// bearing on it, and that markHint leaves exactly the hinted cards selected. The positions are
// turns recorded from three seeded deals, and the same random source then redeals the hidden
// cards, so the order of the draws is part of the test's input.
constexpr StrongEffort Quick{200};

// The other seats' cards dealt among them anew, as many to each as it holds.
Deal redealOthers(const Deal& deal, SeededRandom& random) {
    std::vector<CardIndex> hidden;
    for (Seat s = 2; s <= 4; ++s)
        for (CardIndex c : deal.hand(s))
            if (isCard(c))
                hidden.push_back(c);
    // Shuffles from the back: slot i - 1 swaps with an index below i, so three cards take swaps at
    // i = 3 and i = 2.
    for (std::size_t i = hidden.size(); i > 1; --i)
        std::swap(hidden[i - 1],
                  hidden[static_cast<std::size_t>(random.below(static_cast<int>(i)))]);
    SeatArray<Hand> hands = emptyHands();
    std::size_t next = 0;
    for (Seat s = 2; s <= 4; ++s) {
        // Starting from the true hand keeps its empty slots where they are; only filled slots take
        // a new card, so each seat's count is unchanged.
        hands[s] = deal.hand(s);
        for (CardIndex& c : hands[s])
            if (isCard(c))
                c = hidden[next++];
        // A full hand stays in slot order, as a seat that has not played yet holds it.
        if (deal.held(s) < HandSlots)
            sortHand(hands[s]);
    }
    return Deal(deal.view(1), hands);
}

TEST(Hint, IsALegalPlayOrAPassFromTheSeatsOwnViewAndMarksItsCards) {
    SeededRandom random(21);
    test::TurnRecorder recorder;
    for (int d = 0; d < 3; ++d) {
        Deal deal(shuffleDeck(random));
        playDeal(deal, recorder);
    }
    ASSERT_GT(recorder.turns.size(), 20u);
    int passes = 0;
    for (std::size_t i = 0; i < recorder.turns.size(); ++i) {
        SCOPED_TRACE(i);
        const Deal& deal = recorder.turns[i];
        const Move hint = hintFor(deal, 1, Quick);
        const Hand& mine = deal.hand(1);
        if (hint.isPass()) {
            ++passes;
            EXPECT_TRUE(deal.tablePlay().has_value()) << "a lead cannot be passed";
        } else {
            // Only the opening lead is bound to the lowest card; NoCard asks for no particular
            // card.
            const CardIndex mustHold = deal.opening() ? mine[lowestCard(mine)] : NoCard;
            EXPECT_TRUE(judgePlay(*hint.cards, deal.tablePlay(), mustHold).accepted);
        }
        // Nothing of the other hands counts: dealt anew, they give the same hint.
        for (int redeal = 0; redeal < 2; ++redeal)
            EXPECT_EQ(hintFor(redealOthers(deal, random), 1, Quick), hint);

        // Marked as clicks would, over marks the player had made.
        GameState g;
        g.nYou = 1;
        g.deal = deal;
        g.tablePlay = deal.tablePlay();
        // Slots can be empty, so the stray mark goes on the first one that holds a card.
        const int stray = std::find_if(mine.begin(), mine.end(), isCard) - mine.begin();
        g.choice.selected[stray] = true;
        g.choice.moveCount = 1;
        markHint(g, hint);
        CardList marked;
        for (std::uint8_t slot = 0; slot < HandSlots; ++slot)
            if (g.choice.selected[slot])
                marked.push_back(mine[slot]);
        sortHand(marked.span());
        // A pass expects an empty list, so the stray mark must be gone even when nothing is
        // hinted.
        EXPECT_EQ(marked, hint.cards.value_or(CardList{}));
    }
    EXPECT_GT(passes, 0) << "the turns hold no pass to check";
}

} // namespace
