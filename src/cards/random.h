// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace sabilot {

// The one random source of a running program: the shuffle, the back design, the remark box.
// Tests hand in a seeded or scripted source to deal a known deck.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, 1).
    virtual double uniform() = 0;
    // Int(r * n): a uniform integer 0..n-1.
    int below(int n);
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed)
        : m_engine(seed) {}
    double uniform() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace sabilot
