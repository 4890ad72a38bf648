// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/computer.h"
#include "rules/hint.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sabilot;

namespace {

constexpr StrongEffort Quick{200};

// The state at every turn of seat 1 in deals of computer players.
class TurnRecorder final : public MoveChooser {
public:
    Move choose(const GameState& g) override {
        if (g.turnSeat == 1)
            turns.push_back(g);
        return chooseComputerMove(g);
    }
    std::vector<GameState> turns;
};

// The other seats' cards dealt among them anew, as many to each as it holds.
GameState redealOthers(GameState g, SeededRandom& random) {
    std::vector<CardIndex> hidden;
    for (Seat s = 2; s <= 4; ++s)
        for (CardIndex c : g.hands[s])
            if (isCard(c))
                hidden.push_back(c);
    for (std::size_t i = hidden.size(); i > 1; --i)
        std::swap(hidden[i - 1],
                  hidden[static_cast<std::size_t>(random.below(static_cast<int>(i)))]);
    std::size_t next = 0;
    for (Seat s = 2; s <= 4; ++s) {
        for (CardIndex& c : g.hands[s])
            if (isCard(c))
                c = hidden[next++];
        if (cardsHeld(g, s) < HandSlots)
            sortHand(g.hands[s]);
    }
    return g;
}

CardList cardsAt(const Hand& hand, const CardList& slots) {
    CardList out;
    for (std::uint8_t s : slots)
        out.push_back(hand[s]);
    return out;
}

TEST(Hint, IsALegalPlayOrAPassFromTheSeatsOwnViewAndMarksItsCards) {
    SeededRandom random(21);
    TurnRecorder recorder;
    for (int deal = 0; deal < 3; ++deal) {
        GameState g = computerDealState(shuffleDeck(random));
        playDeal(g, recorder);
    }
    ASSERT_GT(recorder.turns.size(), 20u);
    int passes = 0;
    for (std::size_t i = 0; i < recorder.turns.size(); ++i) {
        SCOPED_TRACE(i);
        GameState g = recorder.turns[i];
        const Move hint = hintFor(g, 1, Quick);
        const Hand& mine = g.hands[1];
        if (hint.isPass()) {
            ++passes;
            EXPECT_TRUE(g.tablePlay.has_value()) << "a lead cannot be passed";
        } else {
            const CardIndex mustHold = g.firstMove ? mine[lowestCard(mine)] : NoCard;
            EXPECT_TRUE(judgePlay(cardsAt(mine, *hint.handSlots), g.tablePlay, mustHold).accepted);
        }
        // Nothing of the other hands counts: dealt anew, they give the same hint.
        for (int redeal = 0; redeal < 2; ++redeal)
            EXPECT_EQ(hintFor(redealOthers(g, random), 1, Quick), hint);

        // Marked as clicks would, over marks the player had made.
        g.nYou = 1;
        for (int slot = 0; slot < HandSlots; ++slot)
            g.selected[1][slot] = false;
        g.moveCount[1] = 0;
        const int stray = std::find_if(mine.begin(), mine.end(), isCard) - mine.begin();
        g.selected[1][stray] = true;
        g.moveCount[1] = 1;
        markHint(g, hint);
        CardList marked;
        for (std::uint8_t slot = 0; slot < HandSlots; ++slot)
            if (g.selected[1][slot])
                marked.push_back(slot);
        EXPECT_EQ(marked, hint.handSlots.value_or(CardList{}));
    }
    EXPECT_GT(passes, 0) << "the turns hold no pass to check";
}

} // namespace
