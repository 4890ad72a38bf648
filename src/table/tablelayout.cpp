// SPDX-License-Identifier: MIT
#include "table/tablelayout.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace sabilot {

namespace {

// Keeps the child widgets of one surface in unscaled "classic" coordinates and shows them at the
// current scale. An event filter on the surface adopts children as they are polished, and a filter
// on each adopted widget catches moves, resizes and font changes made by other code. Such a change
// is read as a new classic value, then the widget is placed again through the scale. Each entry
// holds both the classic values and those last placed, and a difference from the latter reveals an
// outside change.
QFont scaledFont(QFont f, qreal factor) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * factor));
    return f;
}

} // namespace

TableLayout::TableLayout(QWidget* surface)
    : QObject(surface)
    , m_surface(surface) {
    surface->installEventFilter(this);
}

void TableLayout::setScale(const TableScale& scale) {
    m_scale = scale;
    // Outside changes are taken up first: Qt holds back move and resize events of a hidden widget,
    // and placing it would overwrite them.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        auto* w = static_cast<QWidget*>(it.key());
        takeUp(w, it.value());
        place(w, it.value());
    }
}

void TableLayout::spanBottom(QWidget* w) {
    Entry& e = adopt(w);
    e.spansBottom = true;
    place(w, e);
}

TableLayout::Entry& TableLayout::adopt(QWidget* w) {
    if (auto it = m_entries.find(w); it != m_entries.end())
        return it.value();
    Entry& e = m_entries[w];
    e.classic = w->geometry();
    e.font = w->font();
    e.placed = e.classic;
    e.placedFont = e.font;
    w->installEventFilter(this);
    return e;
}

void TableLayout::takeUp(QWidget* w, Entry& e) {
    // Each part on its own: a move() keeps the classic size, a resize() the classic place.
    if (w->pos() != e.placed.topLeft())
        e.classic.moveTopLeft(w->pos());
    if (w->size() != e.placed.size())
        e.classic.setSize(w->size());
    if (w->font() != e.placedFont) {
        const QFont classic = e.font;
        e.font = w->font();
        // A change of family or weight passed down from the surface keeps the classic size.
        if (w->font().pointSizeF() == e.placedFont.pointSizeF() &&
            w->font().pixelSize() == e.placedFont.pixelSize()) {
            if (classic.pointSizeF() > 0)
                e.font.setPointSizeF(classic.pointSizeF());
            else if (classic.pixelSize() > 0)
                e.font.setPixelSize(classic.pixelSize());
        }
    }
}

void TableLayout::place(QWidget* w, Entry& e) {
    // Setting the font or geometry sends events straight back into eventFilter, which would
    // otherwise take the scaled values for classic ones.
    m_placing = true;
    QRect r = m_scale.toSurface(e.classic);
    if (e.spansBottom) {
        const int h = r.height();
        r = QRect(0, m_surface->height() - h, m_surface->width(), h);
    }
    // A widget moved every frame keeps its font: no new layout of its text each time.
    if (const QFont f = scaledFont(e.font, m_scale.factor()); w->font() != f)
        w->setFont(f);
    w->setGeometry(r);
    // Read back rather than copied from r, because size limits of the widget can alter what was
    // asked for.
    e.placed = w->geometry();
    e.placedFont = w->font();
    m_placing = false;
}

bool TableLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface) {
        if (event->type() == QEvent::ChildPolished) {
            auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            if (child && !child->isWindow() && !m_entries.contains(child)) {
                Entry& e = adopt(child);
                place(child, e);
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            // The child may be half destroyed here, so its pointer serves only as a key.
            m_entries.remove(static_cast<QChildEvent*>(event)->child());
        }
        return false;
    }
    if (m_placing)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::FontChange: {
        auto* w = static_cast<QWidget*>(watched);
        if (auto it = m_entries.find(watched); it != m_entries.end()) {
            // Set again to the classic geometry it already had, it still needs the scale.
            const bool moved = w->geometry() != it->placed || w->font() != it->placedFont;
            takeUp(w, it.value());
            if (moved)
                place(w, it.value());
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace sabilot
