// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

namespace sabilot {

// Window layouts are given in twips, 15 to a pixel. Geometry is cut to whole pixels, as the
// layouts were drawn; a single length can also be rounded.
constexpr QRect twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
constexpr QPoint twipPoint(int x, int y) {
    return QPoint(x / 15, y / 15);
}
constexpr int twipsRounded(int t) {
    return (t + 7) / 15;
}

} // namespace sabilot
