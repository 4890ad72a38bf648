// SPDX-License-Identifier: MIT
#include "table/tablescale.h"

#include <QtMath>

#include <algorithm>

namespace sabilot {

// Converts between classic and surface pixels with a factor and an origin that are fixed at
// construction. The smaller of the two ratios wins, so an area of 1090 x 1000 gives factor 2 and
// origin (0, 15).
TableScale::TableScale(QSize area) {
    const qreal fit = std::min(static_cast<qreal>(area.width()) / Classic.width(),
                               static_cast<qreal>(area.height()) / Classic.height());
    m_factor = std::max<qreal>(1.0, fit);
    m_origin = QPoint(std::max(0, qRound((area.width() - Classic.width() * m_factor) / 2)),
                      std::max(0, qRound((area.height() - Classic.height() * m_factor) / 2)));
}

QTransform TableScale::transform() const {
    return QTransform(m_factor, 0, 0, m_factor, m_origin.x(), m_origin.y());
}

QPointF TableScale::toSurface(QPointF classic) const {
    return classic * m_factor + QPointF(m_origin);
}

QRect TableScale::toSurface(const QRect& classic) const {
    return scaledOnly(classic).translated(m_origin);
}

QRect TableScale::scaledOnly(const QRect& classic) const {
    const int left = qRound(classic.x() * m_factor);
    const int top = qRound(classic.y() * m_factor);
    // Rounding the width alone could make neighbours overlap. At factor 1.5, x 1 with width 1
    // spans 2 to 3, and the next starts at 3.
    const int right = qRound((classic.x() + classic.width()) * m_factor);
    const int bottom = qRound((classic.y() + classic.height()) * m_factor);
    return QRect(left, top, right - left, bottom - top);
}

// Floors so that -0.5, in the margin, becomes -1 and not column 0.
QPoint TableScale::toClassic(QPointF surface) const {
    const QPointF p = (surface - QPointF(m_origin)) / m_factor;
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

} // namespace sabilot
