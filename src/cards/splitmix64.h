// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace sabilot {

// SplitMix64: small, fast and the same on every compiler, so a seed replays a game anywhere.
class SplitMix64 {
public:
    explicit constexpr SplitMix64(std::uint64_t seed)
        : m_state(seed) {}
    constexpr std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in 0..n-1.
    constexpr std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
    }

private:
    std::uint64_t m_state;
};

// The first number of the stream seeded with x: a quick, well-spread hash of one number.
constexpr std::uint64_t splitMix64(std::uint64_t x) {
    return SplitMix64(x).next();
}

} // namespace sabilot
