// SPDX-License-Identifier: MIT
#include "cards/gamestate.h"

namespace sabilot {

// Column 0 stands for no seat, so the row is summed from 1.
int playerTotal(const GameState& g, Seat s) {
    int sum = 0;
    for (Seat q = 1; q <= 4; ++q)
        sum += g.aPlayerPoints[s][q];
    return sum;
}

} // namespace sabilot
