// SPDX-License-Identifier: MIT
#pragma once

#include "table/tablescale.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QRect>

class QWidget;

namespace sabilot {

// Keeps the widgets on the table at their classic geometry and font times the scale. A child of
// the surface is taken up when it is first polished, with the geometry and font it has then;
// whatever sets its geometry or font later, in classic pixels and points, is taken up again.
// So the code that places a widget never needs to know the scale.
class TableLayout final : public QObject {
public:
    explicit TableLayout(QWidget* surface);

    const TableScale& scale() const { return m_scale; }
    // Lays out every widget again when the scale changed.
    void setScale(const TableScale& scale);
    // This widget runs along the surface's whole bottom edge, at its classic height times the
    // scale, whatever the margins: a status line belongs to the window, not to the table.
    void spanBottom(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QRect classic;
        QFont font;
        QRect placed;
        QFont placedFont;
        bool spansBottom = false;
    };
    Entry& adopt(QWidget* w);
    // Takes up a geometry or font that others set since the last placing.
    void takeUp(QWidget* w, Entry& e);
    void place(QWidget* w, Entry& e);

    QWidget* m_surface;
    TableScale m_scale;
    QHash<QObject*, Entry> m_entries;
    bool m_placing = false;
};

} // namespace sabilot
