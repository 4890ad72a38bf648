// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "referee.h"
#include "rules/gamestate.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>

using namespace sabilot;

using namespace sabilot::dealcheck;

// Plays 3000 seeded deals between computer players while a Referee checks each move, then compares
// the reported result with the referee's count and the cards left in the deal. Each result is also
// added to a running points table, which must stay balanced from deal to deal. The referee has to
// be started before the deal is played.
TEST(ComputerDeal, SeededDealsEndLegallyAndScoreZeroSum) {
    SeededRandom random(424242);
    std::array<std::array<int, 5>, 5> running{};
    SeatArray<int> wins{};
    for (int d = 0; d < 3000; ++d) {
        SCOPED_TRACE(::testing::Message() << "deal " << d);
        Deal deal(shuffleDeck(random));
        Referee referee(deal);
        referee.start();
        const DealResult r = playComputerDeal(deal, &referee);
        // Stops at the first deal that fails, so one fault does not repeat through the rest.
        if (HasFailure())
            return;

        ASSERT_GE(r.winner, 1);
        ASSERT_LE(r.winner, 4);
        ++wins[r.winner];
        EXPECT_EQ(r.moves, referee.moves());
        EXPECT_EQ(r.cardsLeft[r.winner], 0);
        EXPECT_TRUE(heldBy(deal, r.winner).none());
        const bool hasTwo = std::any_of(referee.lastPlay()->begin(), referee.lastPlay()->end(),
                                        [](CardIndex c) { return kTables.rankOf[c] == 13; });
        EXPECT_EQ(r.factor, hasTwo ? 2 : 1);
        int others = 0;
        for (Seat s = 1; s <= 4; ++s) {
            if (s == r.winner)
                continue;
            EXPECT_EQ(r.cardsLeft[s], static_cast<int>(heldBy(deal, s).count()));
            EXPECT_GE(r.cardsLeft[s], 1);
            // With factor 2 and 3, 5 and 1 cards left, the losers get -6, -10 and -2 and the
            // winner 18.
            EXPECT_EQ(r.points[s], -r.factor * r.cardsLeft[s]);
            others += r.cardsLeft[s];
        }
        EXPECT_EQ(r.points[r.winner], r.factor * others);

        GameState g;
        g.scores.aPlayerPoints = running;
        addDealPoints(g, r);
        int sum = 0;
        for (Seat p = 1; p <= 4; ++p) {
            EXPECT_EQ(g.scores.aPlayerPoints[p][p], 0);
            for (Seat q = 1; q <= 4; ++q) {
                // What p has won from q is what q has lost to p, so the pairs cancel and the whole
                // table sums to zero.
                EXPECT_EQ(g.scores.aPlayerPoints[p][q], -g.scores.aPlayerPoints[q][p]);
                sum += g.scores.aPlayerPoints[p][q];
            }
        }
        EXPECT_EQ(sum, 0);
        running = g.scores.aPlayerPoints;
    }
    for (Seat s = 1; s <= 4; ++s)
        EXPECT_GT(wins[s], 0);
}
