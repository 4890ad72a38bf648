// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/computer.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/seatview.h"
#include "rules/strong.h"
#include "simtool.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace sabilot;

namespace {

// The view at every turn of every seat over a few deals of computer players.
class ViewRecorder final : public MoveChooser {
public:
    // The view is taken before the move is chosen, so it shows the position the seat had to decide
    // on. The move itself is the ordinary computer player's, so recording doesn't alter the play.
    Move choose(const Deal& deal) override {
        views.push_back(deal.view(deal.turn()));
        return chooseComputerMove(deal);
    }
    std::vector<SeatView> views;
};

const std::vector<SeatView>& positions() {
    // Built on the first call and shared by both benchmarks that walk it. They call this before
    // their timed loops, so playing the deals isn't measured.
    static const std::vector<SeatView> all = [] {
        SeededRandom random(4711);
        ViewRecorder recorder;
        for (int d = 0; d < 12; ++d) {
            Deal deal(shuffleDeck(random));
            playDeal(deal, recorder);
        }
        return recorder.views;
    }();
    return all;
}

void strongDecision(benchmark::State& state) {
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const SeatView& v = all[i % all.size()];
        // The second argument is the running count, not the wrapped index: with 600 positions, the
        // first gets 0 and, on the next lap, 600.
        benchmark::DoNotOptimize(chooseStrongMove(v, i++));
    }
    state.SetLabel(std::to_string(all.size()) + " positions in turn");
}
BENCHMARK(strongDecision)->Unit(benchmark::kMillisecond);

void legalPlaysOfAPosition(benchmark::State& state) {
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const SeatView& v = all[i++ % all.size()];
        benchmark::DoNotOptimize(legalPlays(v.hand, v.tablePlay, v.opening));
    }
}
BENCHMARK(legalPlaysOfAPosition);

// A short seeded match: one strong seat, moved on each deal, against three computer players;
// with true hands, the same seat handed the hidden hands instead of guessing them.
void strongAgainstThreeComputerPlayers(benchmark::State& state, bool trueHands) {
    sim::PlayOptions o;
    o.trueHands = trueHands;
    o.deals = static_cast<std::uint64_t>(state.range(0));
    // Both variants use this seed and the same number of deals, so their options differ only in
    // trueHands.
    o.seed = 2026;
    o.seedGiven = true;
    o.strong[1] = true;
    o.rotate = true;
    sim::Match m;
    // Each iteration overwrites the last result, so the counters describe one match; the
    // registrations fix the count at one iteration.
    for (auto _ : state)
        m = sim::playMatch(o, nullptr);
    state.counters["strong_win_share"] = m.strong.winShare();
    state.counters["strong_win_share_95"] = m.strong.winShareHalfWidth();
    state.counters["strong_points_per_deal"] = m.strong.meanPoints();
    state.counters["strong_points_95"] = m.strong.meanPointsHalfWidth();
    state.counters["computer_points_per_deal"] = m.computer.meanPoints();
    // An empty list has no middle or last element to read. The median and worst readings depend on
    // the times being in ascending order; of four times, the median taken is the third. The factor
    // turns seconds into milliseconds, 0.012 into 12.
    if (!m.decisionSeconds.empty()) {
        const auto& t = m.decisionSeconds;
        state.counters["decision_median_ms"] = 1e3 * t[t.size() / 2];
        state.counters["decision_worst_ms"] = 1e3 * t.back();
    }
}
BENCHMARK_CAPTURE(strongAgainstThreeComputerPlayers, guessed, false)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(strongAgainstThreeComputerPlayers, trueHands, true)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

// Kept outside the unnamed namespace because the macro defines main, which must be global.
BENCHMARK_MAIN();
