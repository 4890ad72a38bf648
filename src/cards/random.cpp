// SPDX-License-Identifier: MIT
#include "cards/random.h"

namespace sabilot {

int RandomSource::below(int n) {
    const int v = static_cast<int>(uniform() * n);
    return v < n ? v : n - 1; // guards a source that returns 1.0 by rounding
}

double SeededRandom::uniform() {
    return std::generate_canonical<double, 53>(m_engine);
}

} // namespace sabilot
