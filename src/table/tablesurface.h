// SPDX-License-Identifier: MIT
#pragma once

#include "rules/gamestate.h"
#include "table/cardglide.h"
#include "table/handlayout.h"
#include "table/tablescale.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>

class QLabel;

namespace sabilot {

class Scheduler;
class TableFlow;
class TableLayout;

// The table under the menu: paints the hands and the play from the record, marks the local
// cards that are clicked, and lets the keyboard walk the local hand, as a screen reader also
// sees it. The table grows with the widget; the picture, the widgets on it and the mouse
// points all go through one scale. Points and rectangles here are in classic pixels.
class TableSurface final : public QWidget {
    Q_OBJECT
public:
    static inline const QColor TableGreen{0, 128, 0};

    TableSurface(QWidget* parent, GameState& g, const TableFlow& flow, Scheduler& scheduler);
    ~TableSurface() override;

    QSize sizeHint() const override { return TableScale::Classic; }
    TableLayout& tableLayout() const { return *m_layout; }
    const TableScale& scale() const;
    const GameState& state() const { return m_g; }
    const TableFlow& flow() const { return m_flow; }
    // The name labels by place from the bottom, told the screen reader with each seat's cards.
    void setSeatLabels(const std::array<QLabel*, 4>& labels) { m_seatLabels = labels; }
    QLabel* seatLabel(int place) const { return m_seatLabels[place]; }

    // Paints the table afresh from the record.
    void drawTable();
    const QPixmap& pixmap() const { return m_pixmap; }
    // The cards of the last play on their way to the table.
    CardGlide& glide() { return m_glide; }
    const CardGlide& glide() const { return m_glide; }

    // A mouse-down on the table: marks or unmarks the local card under it and repaints. Nothing
    // happens above the hand, without a local seat or before a deal.
    void handClick(QPoint at);
    // The local hand's slot under the point, or -1.
    int slotAt(QPoint at) const;
    // The local hand as the table shows it, while a seat is taken.
    HandLayout handLayout() const { return HandLayout::of(m_g, m_g.nYou); }
    // The local slot the keyboard stands on, or -1 while the hand holds no card.
    int focusSlot() const { return m_focusSlot; }
    // Keeps the keyboard on a card of the local hand after the hand changed.
    void keepFocusSlot();
    // The turn has come to the hand: the frame shows where the keyboard stands, until a click.
    void showFocusFrame();
    // Where the focus frame is drawn: the part the focused card shows, or nothing while the
    // hand does not follow the keyboard.
    QRect focusRect() const;
    // Where the cards on the table lie; empty while none lies there.
    QRect tablePlayRect() const;

signals:
    void painted();
    // Return or Enter on the hand: the player drops the marked cards.
    void dropPressed();
    // Space marked or unmarked the card of slot.
    void markToggled(int slot);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Tells a screen reader of every card whose mark changed since it was last told, whatever
    // changed it: a click, Space, Hint, or the marks cleared as a turn ends.
    void tellMarks();
    // The pixmap's pixels for each classic pixel: the scale on top of the screen's own.
    qreal pixelRatio() const;
    void ensurePixmap();
    void paintHands(QPainter& p);
    void paintFocusFrame(QPainter& p) const;
    bool handShown() const;
    // The hand's keys: true when the key was the hand's.
    bool handKey(int key);

    GameState& m_g;
    const TableFlow& m_flow;
    TableLayout* m_layout;
    CardGlide m_glide;
    QPixmap m_pixmap;
    std::array<QLabel*, 4> m_seatLabels{};
    int m_focusSlot = -1;
    // Which cards a screen reader was last told are marked.
    std::array<bool, HandSlots> m_toldMarked{};
    // The focus frame shows once the keyboard moves on the hand, until the next click.
    bool m_keyboardHand = false;
};

} // namespace sabilot
