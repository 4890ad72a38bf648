// SPDX-License-Identifier: MIT
// Runs the paint tests on an offscreen screen of scale 2: set before main builds the
// application.
#include <cstdlib>

namespace {
const bool screenSet = [] {
    return setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SABILOT_DPR2_SCREEN, 1) == 0;
}();
} // namespace
