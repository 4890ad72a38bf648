// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace sabilot {

// A number joined into a text or written into a game file: " 15", "-3", a blank standing in
// the place of the sign when the number is not negative.
std::string signedForm(int n);

} // namespace sabilot
