// SPDX-License-Identifier: MIT
#include "cards/signedform.h"

namespace sabilot {

std::string signedForm(int n) {
    // Appended rather than concatenated: GCC 12 at -O3 misreads "x" + to_string() as overlap.
    std::string out(1, n < 0 ? '-' : ' ');
    out += std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    return out;
}

} // namespace sabilot
