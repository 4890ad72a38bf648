// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
};

// The options after "play"; nothing and a one-line reason when they are malformed.
std::optional<PlayOptions> parsePlayOptions(std::span<const std::string_view> args,
                                            std::string& error);

// Plays the deals and writes the traces (when asked) and the summary.
void runPlay(const PlayOptions& options, std::ostream& out);

std::string helpText();

// The whole command line; returns the exit status.
int runSim(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace sabilot::sim
