// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/combo.h"
#include "rules/computer.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace sabilot;

namespace {

// Times the rule functions, from one combination search or judgement up to a whole deal played by
// computer players. Decks come from a fixed seed, so each run measures the same cards, and hands
// are cut from those decks. Inputs are built before the timed loop and then cycled through, except
// that judging repeats one pair of plays picked by the benchmark's argument.
std::vector<Deck> decks(std::size_t n) {
    SeededRandom random(99);
    std::vector<Deck> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(shuffleDeck(random));
    return out;
}

std::vector<Hand> hands(std::size_t n) {
    std::vector<Hand> out;
    for (const Deck& d : decks(n)) {
        Hand h;
        // The hand stays in shuffled deck order; no sortHand is applied here.
        std::copy_n(d.begin(), HandSlots, h.begin());
        out.push_back(h);
    }
    return out;
}

void findFiveCardComboOverAHand(benchmark::State& state) {
    const auto all = hands(1024);
    std::size_t i = 0;
    std::int16_t score = 0;
    for (auto _ : state) {
        // The mask wraps the index only because 1024 is a power of two: after 1023 comes 0. Change
        // both numbers together.
        const Hand& h = all[i++ & 1023];
        benchmark::DoNotOptimize(findFiveCardCombo(0, h, score));
    }
}
BENCHMARK(findFiveCardComboOverAHand);

struct PlayPair {
    CardList table;
    CardList candidate;
};
const PlayPair kPairs[] = {
    {{47}, {48}},                              // 9 of diamonds, 10 of diamonds
    {{7, 20}, {4, 43}},                        // pair of 8s, pair of 5s: lower
    {{6, 19, 32}, {8, 21, 47}},                // trio of 7s, trio of 9s
    {{2, 16, 30, 44, 6}, {28, 30, 33, 35, 37}} // straight, heart flush
};

void judgePlayBySize(benchmark::State& state) {
    const PlayPair& p = kPairs[state.range(0)];
    const std::optional<CardList> table = p.table;
    for (auto _ : state)
        benchmark::DoNotOptimize(judgePlay(p.candidate, table, NoCard));
    state.SetLabel(std::to_string(p.candidate.size()) + " cards");
}
// The arguments index kPairs directly, so the upper bound has to follow the array's length.
BENCHMARK(judgePlayBySize)->DenseRange(0, 3);

void chooseComputerMoveFor(benchmark::State& state, std::optional<CardList> table) {
    const auto all = hands(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        // Hand and table play are copied inside the timed loop, so the copies count in the result
        // and no change to them reaches a later iteration.
        Hand h = all[i++ & 1023];
        std::optional<CardList> t = table;
        benchmark::DoNotOptimize(chooseComputerSlots(h, HandSlots, t));
    }
}
void chooseLeading(benchmark::State& state) {
    chooseComputerMoveFor(state, std::nullopt);
}
void chooseFollowingASingle(benchmark::State& state) {
    chooseComputerMoveFor(state, CardList{36}); // jack of hearts
}
void chooseFollowingAPair(benchmark::State& state) {
    chooseComputerMoveFor(state, CardList{8, 21}); // pair of 9s
}
void chooseFollowingFiveCards(benchmark::State& state) {
    chooseComputerMoveFor(state, CardList{2, 16, 30, 44, 6}); // straight 3 to 7
}
BENCHMARK(chooseLeading);
BENCHMARK(chooseFollowingASingle);
BENCHMARK(chooseFollowingAPair);
BENCHMARK(chooseFollowingFiveCards);

void wholeComputerDeal(benchmark::State& state) {
    const auto all = decks(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        Deal deal(all[i++ & 1023]);
        benchmark::DoNotOptimize(playComputerDeal(deal));
    }
    // One item is one deal, so the reported rate reads as deals per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(wholeComputerDeal);

} // namespace

BENCHMARK_MAIN();
