// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardfaces.h"

#include <QRect>

namespace sabilot {

// Where the play on the table lies: its cards 40 pixels apart, centred on the table, the
// first of five a little further left.
inline constexpr int TablePlayY = 150;
constexpr int tablePlayX(int count, int i) {
    const int u = count - 1;
    return 110 + 100 - 10 * u - (u == 4 ? 12 : 0) + 40 * i;
}

// The part of the table a play of count cards covers.
inline QRect tablePlayRect(int count) {
    return QRect(QPoint(tablePlayX(count, 0), TablePlayY),
                 QPoint(tablePlayX(count, count - 1) + CardPixelWidth - 1,
                        TablePlayY + CardPixelHeight - 1));
}

} // namespace sabilot
