// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/computer.h"
#include "rules/handguess.h"
#include "rules/playdeal.h"
#include "rules/seatview.h"

#include "support/position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace sabilot;

namespace {

std::vector<Deal> turnsOfSeat1(int deals, std::uint64_t seed) {
    SeededRandom random(seed);
    test::TurnRecorder recorder;
    for (int d = 0; d < deals; ++d) {
        Deal deal(shuffleDeck(random));
        playDeal(deal, recorder);
    }
    return recorder.turns;
}

Guess hiddenHands(const Deal& g) {
    Guess hands = emptyHands();
    for (Seat s = 2; s <= 4; ++s)
        hands[s] = g.hand(s);
    return hands;
}

// Every way of dealing the hidden cards of g to seats 2..4, as many as each holds, each hand
// in hand order (seats that have played) or in the order of the true hand's slots otherwise.
std::vector<Guess> everyDeal(const Deal& g) {
    std::vector<CardIndex> hidden;
    for (Seat s = 2; s <= 4; ++s)
        for (CardIndex c : g.hand(s))
            if (isCard(c))
                hidden.push_back(c);
    std::vector<Guess> out;
    const int n = static_cast<int>(hidden.size());
    std::vector<int> seatOf(static_cast<std::size_t>(n), 2);
    for (;;) {
        SeatArray<int> count{};
        for (int s : seatOf)
            ++count[static_cast<std::size_t>(s)];
        bool fits = true;
        for (Seat s = 2; s <= 4; ++s)
            fits = fits && count[s] == g.held(s);
        if (fits) {
            Guess guess = emptyHands();
            SeatArray<std::size_t> filled{};
            for (int i = 0; i < n; ++i) {
                const auto s = static_cast<std::size_t>(seatOf[static_cast<std::size_t>(i)]);
                guess[s][filled[s]++] = hidden[static_cast<std::size_t>(i)];
            }
            for (Seat s = 2; s <= 4; ++s)
                sortHand(guess[s]);
            out.push_back(guess);
        }
        int i = 0;
        while (i < n && seatOf[static_cast<std::size_t>(i)] == 4)
            seatOf[static_cast<std::size_t>(i++)] = 2;
        if (i == n)
            return out;
        ++seatOf[static_cast<std::size_t>(i)];
    }
}

} // namespace

TEST(HandGuess, TheTrueHandsOfComputerPlayersExplainEveryMove) {
    for (const Deal& g : turnsOfSeat1(6, 3)) {
        const SeatView v = g.view(1);
        for (SeatModel model : {SeatModel::ComputerPlayer, SeatModel::Person})
            EXPECT_EQ(HandGuesser(v, model).surprises(hiddenHands(g)), 0);
    }
}

TEST(HandGuess, APassOnASingleRulesOutEveryCardThatWouldHaveBeatenIt) {
    // A seat that passed on a single, given a card that beats it instead of one that does not:
    // one move unexplained, which a person makes now and then and the computer player never.
    int tried = 0;
    for (const Deal& g : turnsOfSeat1(6, 5)) {
        const SeatView v = g.view(1);
        if (!v.tablePlay || v.tablePlay->size() != 1 || v.passRun != 2)
            continue;
        const Seat passer = 4; // the seat just before seat 1 passed last
        const int table = kTables.strengthOf[(*v.tablePlay)[0]];
        Guess hands = hiddenHands(g);
        for (Seat other : {2, 3}) {
            for (CardIndex& mine : hands[passer])
                for (CardIndex& theirs : hands[other]) {
                    if (!isCard(mine) || !isCard(theirs) || kTables.strengthOf[theirs] < table ||
                        kTables.strengthOf[mine] > table)
                        continue;
                    Guess swapped = hands;
                    for (Seat s : {passer, other})
                        for (CardIndex& c : swapped[s])
                            c = c == mine ? theirs : c == theirs ? mine : c;
                    for (Seat s : {passer, other})
                        if (g.held(s) < HandSlots)
                            sortHand(swapped[s]);
                    EXPECT_GE(HandGuesser(v, SeatModel::ComputerPlayer).surprises(swapped), 1);
                    ++tried;
                }
        }
    }
    EXPECT_GT(tried, 5);
}

TEST(HandGuess, GuessesComeAsOftenAsTheirWeightsSay) {
    // Late positions with a handful of hidden cards, every deal of them counted: a deal that
    // explains every move weighs 1, one that leaves k moves unexplained PersonSurprise^k for a
    // person and 0 for the computer player.
    int positions = 0;
    for (const Deal& g : turnsOfSeat1(40, 9)) {
        const int hidden = g.held(2) + g.held(3) + g.held(4);
        if (hidden < 4 || hidden > 7 || g.held(2) == 0 || g.held(3) == 0 || g.held(4) == 0)
            continue;
        ++positions;
        const SeatView v = g.view(1);
        for (SeatModel model : {SeatModel::ComputerPlayer, SeatModel::Person}) {
            SCOPED_TRACE(::testing::Message()
                         << "position " << positions << " model "
                         << (model == SeatModel::Person ? "person" : "computer"));
            HandGuesser guesser(v, model);
            const std::vector<Guess> deals = everyDeal(g);
            std::map<Guess, double> weight;
            double total = 0;
            for (const Guess& d : deals) {
                const int k = guesser.surprises(d);
                const double w = model == SeatModel::Person
                                     ? std::pow(HandGuesser::PersonSurprise, k)
                                     : (k == 0 ? 1.0 : 0.0);
                weight[d] = w;
                total += w;
            }
            ASSERT_GT(total, 0);
            std::map<Guess, int> seen;
            SplitMix64 rng(17);
            constexpr int Draws = 6000;
            for (int i = 0; i < Draws; ++i) {
                const Guess& guess = guesser.next(rng);
                ASSERT_TRUE(weight.contains(guess)) << "not a deal of the hidden cards";
                ++seen[guess];
            }
            for (const auto& [deal, w] : weight) {
                const double expected = w / total;
                const double share = static_cast<double>(seen[deal]) / Draws;
                EXPECT_NEAR(share, expected, 0.04 + 0.25 * expected);
                if (w == 0) {
                    EXPECT_EQ(seen[deal], 0) << "a deal the moves rule out";
                }
            }
        }
        if (positions == 4)
            break;
    }
    EXPECT_EQ(positions, 4);
}
