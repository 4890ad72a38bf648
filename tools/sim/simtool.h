// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sabilot::sim {

// The answer to one batch request line, each answer line ending in '\n'; empty for a blank
// line. A malformed request answers "error " and the reason.
std::string answerRequest(std::string_view line);

// Answers every request line of in on out, flushing after each.
void runBatch(std::istream& in, std::ostream& out);

struct PlayOptions {
    std::uint64_t deals = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool trace = false;
    std::array<bool, 5> strong{}; // by seat 1..4: played by the strong computer player
    bool rotate = false;          // the strong seats move on by one seat each deal
    unsigned threads = 0;         // 0: one per core
    // The strong seats are handed the true hidden hands: for measuring what better guesses of
    // them could gain, never offered on the command line.
    bool trueHands = false;
};

// The options after "play"; nothing and a one-line reason when they are malformed.
std::optional<PlayOptions> parsePlayOptions(std::span<const std::string_view> args,
                                            std::string& error);

// Wins and points per deal of one seat, or of one kind of player, over a match.
struct Tally {
    std::uint64_t deals = 0;
    std::uint64_t wins = 0;
    double points = 0;
    double squares = 0;

    void add(bool won, int points);
    double winShare() const;
    double winShareHalfWidth() const; // of the 95% interval
    double meanPoints() const;
    double meanPointsHalfWidth() const;
};

struct Match {
    std::uint64_t seed = 0;
    SeatArray<Tally> bySeat{};
    Tally strong;   // every seat-deal played by the strong player
    Tally computer; // and by the computer player
    std::uint64_t cardsLeftByLosers = 0;
    std::uint64_t doubled = 0;
    std::uint64_t moves = 0;
    std::vector<double> decisionSeconds; // thread time of each strong decision, ascending
    double seconds = 0;                  // of the whole match
};

// Plays the deals of options; with options.trace each deal's trace goes to trace. progress,
// when given, gets a line of the deals played so far, rewritten in place while they run.
Match playMatch(const PlayOptions& options, std::ostream* trace, std::ostream* progress = nullptr);

// Plays the deals and writes the traces (when asked) and the summary.
void runPlay(const PlayOptions& options, std::ostream& out, std::ostream* progress = nullptr);

std::string helpText();

// The whole command line; returns the exit status.
int runSim(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace sabilot::sim
