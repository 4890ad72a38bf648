// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace sabilot {

// The nine remarks made while a local player holding the 3 of clubs waits to open.
QString idleRemark(int index);

} // namespace sabilot
