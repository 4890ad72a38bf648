// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

namespace sabilot {

// How the table's classic 545 x 485 pixels lie on a surface of any size: one uniform factor,
// never below 1, with the table centred and the rest of the surface left as margin. Everything
// placed or painted on the table is given in classic pixels and goes through here.
class TableScale {
public:
    static constexpr QSize Classic{545, 485};

    TableScale() = default;
    // The largest table that fits the area.
    explicit TableScale(QSize area);

    qreal factor() const { return m_factor; }
    // The classic origin on the surface, on a whole pixel so that blits stay sharp.
    QPoint origin() const { return m_origin; }
    // Classic pixels to surface pixels, for a painter.
    QTransform transform() const;
    QPointF toSurface(QPointF classic) const;
    // Edges mapped one by one, so rectangles that touch in classic pixels still touch.
    QRect toSurface(const QRect& classic) const;
    // A rectangle inside a scaled widget, in that widget's own pixels.
    QRect scaledOnly(const QRect& classic) const;
    // The classic pixel under a point of the surface.
    QPoint toClassic(QPointF surface) const;

    bool operator==(const TableScale&) const = default;

private:
    qreal m_factor = 1.0;
    QPoint m_origin;
};

} // namespace sabilot
