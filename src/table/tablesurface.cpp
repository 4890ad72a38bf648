// SPDX-License-Identifier: MIT
#include "table/tablesurface.h"

#include "cards/cardfaces.h"
#include "rules/selection.h"
#include "table/tableaccessible.h"
#include "table/tableflow.h"
#include "table/tablelayout.h"
#include "table/tableplace.h"

#include <QKeyEvent>
#include <QPainter>

#include <QPen>
#include <QRegion>
#include <QTimer>
#include <utility>

#include <algorithm>
#include <iterator>
#include <vector>

namespace sabilot {

namespace {

constexpr QRgb White = 0xFFFFFF;

// The card images the table shows, so that a new size renders them side by side.
std::vector<CardImageRequest> shownCards(const GameState& g) {
    std::vector<CardImageRequest> out;
    if (!isSeat(g.nYou))
        return out;
    for (Seat s = 1; s <= 4; ++s) {
        for (int slot = 0; slot < HandSlots; ++slot) {
            const CardIndex c = g.deal.hand(s)[slot];
            if (!isCard(c))
                continue;
            const bool marked = shownMarked(g, slot);
            if (s == g.nYou || g.shown.revealAll)
                out.push_back({faceIndex(c), marked ? ModeHighlight : ModeFace});
            else
                out.push_back({g.shown.backDesign, ModeBack});
        }
    }
    if (g.tablePlay)
        for (const CardIndex c : *g.tablePlay)
            if (isCard(c))
                out.push_back({faceIndex(c), ModeFace});
    return out;
}

} // namespace

TableSurface::TableSurface(QWidget* parent, GameState& g, const TableFlow& flow,
                           Scheduler& scheduler)
    : QWidget(parent)
    , m_g(g)
    , m_flow(flow)
    , m_layout(new TableLayout(this))
    , m_glide(scheduler, *this) {
    installTableAccessibility();
    setObjectName(QStringLiteral("surface"));
    setMinimumSize(TableScale::Classic);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

TableSurface::~TableSurface() = default;

const TableScale& TableSurface::scale() const {
    return m_layout->scale();
}

qreal TableSurface::pixelRatio() const {
    return devicePixelRatioF() * scale().factor();
}

bool TableSurface::handShown() const {
    return m_flow.dealt() && isSeat(m_g.nYou);
}

// Painting

void TableSurface::ensurePixmap() {
    // Painted in classic pixels, the cards come out at the table's size on this screen.
    const qreal dpr = pixelRatio();
    const QSize size(qRound(TableScale::Classic.width() * dpr),
                     qRound(TableScale::Classic.height() * dpr));
    if (m_pixmap.size() != size || m_pixmap.devicePixelRatio() != dpr) {
        m_pixmap = QPixmap(size);
        m_pixmap.setDevicePixelRatio(dpr);
        if (m_flow.dealt())
            prepareCardPixmaps(shownCards(m_g), dpr);
    }
}

void TableSurface::drawTable() {
    keepFocusSlot();
    ensurePixmap();
    m_pixmap.fill(TableGreen);
    const GameState& g = m_g;
    if (handShown() && isSeat(g.turnSeat)) {
        QPainter p(&m_pixmap);
        paintHands(p);
        if (g.tablePlay && !g.tablePlay->empty()) {
            const int n = static_cast<int>(g.tablePlay->size());
            for (int i = 0; i < n; ++i) {
                const CardIndex c = (*g.tablePlay)[i];
                if (isCard(c))
                    cdtDraw(&p, tablePlayX(n, i), TablePlayY, faceIndex(c), 0, White);
            }
        }
    }
    tellMarks();
    update();
    emit painted();
}

void TableSurface::tellMarks() {
    for (int slot = 0; slot < HandSlots; ++slot) {
        const bool marked = shownMarked(m_g, slot);
        if (marked != std::exchange(m_toldMarked[slot], marked))
            notifyHandMark(this, slot);
    }
}

void TableSurface::paintHands(QPainter& p) {
    GameState& g = m_g;
    g.shown.handSpacing = HandLayout::localSpacing(g.deal.held(g.nYou) - 1, g.shown.handSpacing);
    // A fanned card mostly lies under the next one: paint only what shows of it, plus the
    // strip under the next card's rounded corners. The picture is the same; a repaint moves
    // less than half the pixels.
    constexpr int CornerAllowance = 8;
    for (const Seat seat : {g.nYou, g.acrossSeat, g.nextSeat, g.prevSeat}) {
        const HandLayout hand = HandLayout::of(g, seat);
        const bool faces = seat == g.nYou || g.shown.revealAll;
        for (int s = 0; s < HandSlots; ++s) {
            const CardIndex c = g.deal.hand(seat)[s];
            if (!isCard(c))
                continue;
            if (hand.covered(s))
                p.setClipRect(hand.stepRect(s, CornerAllowance));
            else
                p.setClipping(false);
            const QPoint at = hand.cardRect(s).topLeft();
            if (faces)
                cdtDraw(&p, at.x(), at.y(), faceIndex(c), shownMarked(g, s) ? 2 : 0, White);
            else
                cdtDraw(&p, at.x(), at.y(), g.shown.backDesign, 1, White);
        }
    }
    p.setClipping(false);
}

void TableSurface::resizeEvent(QResizeEvent*) {
    const TableScale before = scale();
    m_layout->setScale(TableScale(size()));
    // A new factor renders the cards afresh at their new size; a new margin only repaints.
    if (scale().factor() != before.factor())
        drawTable();
}

void TableSurface::paintEvent(QPaintEvent*) {
    // A move to a screen of another scale renders the table afresh, crisp there too.
    if (m_pixmap.devicePixelRatio() != pixelRatio())
        drawTable();
    QPainter p(this);
    const QRect table = scale().toSurface(QRect(QPoint(), TableScale::Classic));
    if (table != rect()) {
        const QRegion margin = QRegion(rect()).subtracted(table);
        for (const QRect& r : margin)
            p.fillRect(r, TableGreen);
    }
    p.setTransform(scale().transform());
    p.drawPixmap(0, 0, m_pixmap);
    m_glide.paint(p, TableGreen);
    if (hasFocus())
        paintFocusFrame(p);
}

void TableSurface::paintFocusFrame(QPainter& p) const {
    // Over the pixmap, never in it: the table's picture stays as the mouse player sees it.
    // Yellow outside, black inside, so it shows on the green and on a marked card alike;
    // drawn in classic pixels, it grows with the table.
    const QRect r = focusRect();
    if (r.isEmpty())
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 0), 3));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(3, 3, -4, -4));
}

// Selecting

int TableSurface::slotAt(QPoint at) const {
    return isSeat(m_g.nYou) ? handLayout().slotAt(at) : -1;
}

void TableSurface::handClick(QPoint at) {
    if (!handShown() || !handLayout().takesClick(at))
        return;
    const int b = slotAt(at);
    if (b >= 0) {
        toggleLocalSlot(m_g, b);
        // The keyboard goes on from the card last clicked.
        m_focusSlot = b;
    }
    m_keyboardHand = false;
    drawTable();
}

void TableSurface::mousePressEvent(QMouseEvent* e) {
    handClick(scale().toClassic(e->position()));
}

QRect TableSurface::tablePlayRect() const {
    const GameState& g = m_g;
    if (!g.tablePlay || g.tablePlay->empty())
        return {};
    return sabilot::tablePlayRect(static_cast<int>(g.tablePlay->size()));
}

// The keyboard

void TableSurface::keepFocusSlot() {
    if (!handShown()) {
        m_focusSlot = -1;
        return;
    }
    const Hand& hand = m_g.deal.hand(m_g.nYou);
    if (m_focusSlot >= 0 && m_focusSlot < HandSlots && isCard(hand[m_focusSlot]))
        return;
    // The focused card was played: the nearest card at or left of its place takes over.
    int slot = std::min(m_focusSlot, HandSlots - 1);
    while (slot >= 0 && !isCard(hand[slot]))
        --slot;
    if (slot < 0) {
        slot = 0;
        while (slot < HandSlots && !isCard(hand[slot]))
            ++slot;
    }
    m_focusSlot = slot < HandSlots ? slot : -1;
}

void TableSurface::showFocusFrame() {
    keepFocusSlot();
    m_keyboardHand = true;
    update();
}

QRect TableSurface::focusRect() const {
    if (!m_keyboardHand || m_focusSlot < 0 || !handShown() ||
        !isCard(m_g.deal.hand(m_g.nYou)[m_focusSlot]))
        return {};
    return handLayout().shownRect(m_focusSlot);
}

bool TableSurface::handKey(int key) {
    if (!handShown())
        return false;
    static constexpr int HandKeys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    if (std::find(std::begin(HandKeys), std::end(HandKeys), key) == std::end(HandKeys))
        return false;
    keepFocusSlot();
    m_keyboardHand = true;
    const Hand& hand = m_g.deal.hand(m_g.nYou);
    auto step = [&](int from, int by) {
        for (int s = from + by; s >= 0 && s < HandSlots; s += by)
            if (isCard(hand[s]))
                return s;
        return from;
    };
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_focusSlot >= 0)
            m_focusSlot = step(m_focusSlot, key == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Home:
        if (m_focusSlot >= 0)
            m_focusSlot = step(-1, 1);
        break;
    case Qt::Key_End:
        if (m_focusSlot >= 0)
            m_focusSlot = step(HandSlots, -1);
        break;
    case Qt::Key_Space:
        // A mark by key is a click on the card.
        if (m_focusSlot >= 0)
            toggleLocalSlot(m_g, m_focusSlot);
        drawTable();
        if (m_focusSlot >= 0)
            emit markToggled(m_focusSlot);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit dropPressed();
        return true;
    default:
        return false;
    }
    update();
    notifyHandFocus(this, m_focusSlot);
    return true;
}

void TableSurface::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier) ||
        !handKey(e->key()))
        QWidget::keyPressEvent(e);
}

void TableSurface::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        m_keyboardHand = true;
    // Back in the window (a window over it closed, or the player came back to it), a reader
    // says the card under the frame, once the window is active and can be heard.
    if (e->reason() == Qt::ActiveWindowFocusReason && !focusRect().isNull()) {
        // After Qt has told the reader of the table itself.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                notifyHandFocus(this, m_focusSlot);
        });
    }
    update();
}

void TableSurface::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

} // namespace sabilot
