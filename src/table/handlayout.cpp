// SPDX-License-Identifier: MIT
#include "table/handlayout.h"

#include "cards/cardfaces.h"

#include <algorithm>

namespace sabilot {

namespace {

// Turns a seat's hand into rectangles and hit tests. The factory picks a corner and a step by
// seat, and the rest is computed from these, the card size and a copy of the hand, so a layout
// made before a play does not follow it.
constexpr QSize CardSize(CardPixelWidth, CardPixelHeight);
// A frame one step wide would hide the card it frames.
constexpr int LeastShown = 8;
// The rightmost local card takes clicks this much beyond its step.
constexpr int RightmostReach = 50;

} // namespace

HandLayout::HandLayout(const Hand& hand, QPoint first, QPoint step, int rightmost)
    : m_hand(hand)
    , m_first(first)
    , m_step(step)
    , m_rightmost(rightmost) {}

HandLayout HandLayout::of(const GameState& g, Seat seat) {
    return of(g, seat, g.deal.held(seat));
}

// The held count only sets the rightmost slot, which middle and slotAt use; covered and handRect
// read the cards themselves.
HandLayout HandLayout::of(const GameState& g, Seat seat, int held) {
    const Hand& hand = g.deal.hand(seat);
    const int top = held - 1;
    const int sideStep = g.shown.revealAll ? 20 : 15;
    if (seat == g.nYou)
        return HandLayout(hand, {110, 350}, {g.shown.handSpacing, 0}, top);
    if (seat == g.acrossSeat)
        return HandLayout(hand, {110, 15}, {20, 0}, top);
    if (seat == g.nextSeat)
        return HandLayout(hand, {10, 65}, {0, sideStep}, top);
    return HandLayout(hand, {465, 65}, {0, sideStep}, top);
}

std::uint8_t HandLayout::localSpacing(int top, std::uint8_t spacing) {
    // A top of 0 or -1 skips the division. Thirteen cards have top 12 and get 220 / 12 = 18.
    if (top > 0)
        spacing = static_cast<std::uint8_t>(std::min(220 / top, 255));
    return spacing > CardPixelWidth ? CardPixelWidth + 1 : spacing;
}

QRect HandLayout::cardRect(int slot) const {
    return QRect(m_first + m_step * slot, CardSize);
}

bool HandLayout::covered(int slot) const {
    return slot < HandSlots - 1 && isCard(m_hand[slot + 1]);
}

QRect HandLayout::stepRect(int slot, int beyond) const {
    QRect r = cardRect(slot);
    if (m_step.x() != 0)
        r.setWidth(m_step.x() + beyond);
    else
        r.setHeight(m_step.y() + beyond);
    return r;
}

QRect HandLayout::shownRect(int slot) const {
    if (!covered(slot))
        return cardRect(slot);
    // One part of the step is zero, so this subtracts the step itself: a step of 5 gains 3, one of
    // 18 nothing.
    return stepRect(slot, std::max(0, LeastShown - m_step.x() - m_step.y()));
}

QRect HandLayout::handRect() const {
    QRect r;
    for (int slot = 0; slot < HandSlots; ++slot)
        if (isCard(m_hand[slot]))
            r |= cardRect(slot);
    return r;
}

QPoint HandLayout::middle() const {
    // An empty hand has rightmost -1, which is raised to 0 and gives the first corner.
    const int held = std::max(0, m_rightmost);
    return m_first + QPoint(m_step.x() * held / 2, m_step.y() * held / 2);
}

int HandLayout::slotAt(QPoint at) const {
    if (!takesClick(at))
        return -1;
    int hit = -1;
    for (int b = 0; b < HandSlots; ++b) {
        if (!isCard(m_hand[b]))
            continue;
        const int left = m_first.x() + b * m_step.x();
        const int right = left - 1 + m_step.x() + (b == m_rightmost ? RightmostReach : 0);
        // Both ends are excluded: from 110 with step 18, slot 0 takes x 111 to 126, and slot 1
        // starts at 129.
        if (left < at.x() && at.x() < right)
            hit = b;
    }
    return hit;
}

} // namespace sabilot
