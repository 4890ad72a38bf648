// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"
#include "services/scheduler.h"

#include <QPoint>

class QColor;
class QPainter;
class QWidget;

namespace sabilot {

struct GameState;

// The cards of a play on their way from a hand to the table. Only painting: the table's
// picture already shows them at rest, and the glide is over well within the pause that
// follows every play, so the rhythm of play stays as it is.
class CardGlide {
public:
    static constexpr int DurationMs = 250;
    static constexpr int FrameMs = 16;

    CardGlide(Scheduler& scheduler, QWidget& surface);

    // cards glide from the hand of seat, as the hand lies now, to their places on the table.
    void start(const GameState& g, Seat seat, const CardList& cards);
    void stop();
    bool active() const { return m_active; }
    // Over the table's picture: their places on the table cleared, the cards where they are.
    void paint(QPainter& p, const QColor& table) const;
    // Where the first card stands at this moment of the glide.
    QPoint firstCardAt() const;

private:
    void frame();
    QPoint cardAt(int i, double progress) const;
    double progress() const;

    ScheduledTasks m_tasks;
    QWidget& m_surface;
    CardList m_cards;
    QPoint m_from;
    qint64 m_start = 0;
    bool m_active = false;
    Scheduler::TaskId m_frame = 0;
};

} // namespace sabilot
