// SPDX-License-Identifier: MIT
#include "table/cardglide.h"

#include "cards/cardfaces.h"
#include "rules/gamestate.h"
#include "table/handlayout.h"
#include "table/tableplace.h"

#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace sabilot {

CardGlide::CardGlide(Scheduler& scheduler, QWidget& surface)
    : m_tasks(scheduler)
    , m_surface(surface) {}

void CardGlide::start(const GameState& g, Seat seat, const CardList& cards) {
    stop();
    if (cards.empty() || !isSeat(seat))
        return;
    // From the middle of the hand, where the hand is painted (its card counts as it is now;
    // a winning play from where its cards were).
    const int held = g.deal.over() ? static_cast<int>(cards.size()) : g.deal.held(seat);
    m_from = HandLayout::of(g, seat, held).middle();
    m_cards = cards;
    m_start = m_tasks.now();
    m_active = true;
    m_frame = m_tasks.after(FrameMs, [this] { frame(); });
    m_surface.update();
}

void CardGlide::stop() {
    m_tasks.cancel(m_frame);
    m_frame = 0;
    if (m_active) {
        m_active = false;
        m_surface.update();
    }
}

void CardGlide::frame() {
    m_frame = 0;
    // The last frame falls on the end, so the cards rest exactly DurationMs after the play.
    const qint64 left = DurationMs - (m_tasks.now() - m_start);
    if (left <= 0)
        m_active = false;
    else
        m_frame =
            m_tasks.after(static_cast<int>(std::min<qint64>(FrameMs, left)), [this] { frame(); });
    m_surface.update();
}

double CardGlide::progress() const {
    const double t =
        std::clamp(static_cast<double>(m_tasks.now() - m_start) / DurationMs, 0.0, 1.0);
    // Fast from the hand, settling softly on the table.
    return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
}

QPoint CardGlide::cardAt(int i, double e) const {
    const int n = static_cast<int>(m_cards.size());
    // The cards leave the hand as a small fan and open out to their places.
    const QPoint from = m_from + QPoint(12 * i, 0);
    const QPoint to(tablePlayX(n, i), TablePlayY);
    return from + (to - from) * e;
}

QPoint CardGlide::firstCardAt() const {
    return m_active ? cardAt(0, progress())
                    : QPoint(tablePlayX(static_cast<int>(m_cards.size()), 0), TablePlayY);
}

void CardGlide::paint(QPainter& p, const QColor& table) const {
    if (!m_active)
        return;
    const int n = static_cast<int>(m_cards.size());
    // Nothing but the play lies where the play rests.
    p.fillRect(tablePlayRect(n), table);
    const double e = progress();
    for (int i = 0; i < n; ++i) {
        const QPoint at = cardAt(i, e);
        cdtDraw(&p, at.x(), at.y(), faceIndex(m_cards[i]), ModeFace, 0xFFFFFF);
    }
}

} // namespace sabilot
