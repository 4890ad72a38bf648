// SPDX-License-Identifier: MIT
#pragma once

#include "rules/gamestate.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

namespace sabilot {

// Where the cards of a hand lie on the table, in classic pixels: the first at the hand's
// corner, each next one a step to the right (the local and the top hand) or down (the side
// hands), over the one before. Painting, clicks, the focus frame, the accessible rectangles
// and the glide of a play all take a hand's places from here.
class HandLayout {
public:
    // The hand of a seat where the table shows it; the local hand at the spacing of the record.
    static HandLayout of(const GameState& g, Seat seat);
    // The same as the hand lies while it holds held cards.
    static HandLayout of(const GameState& g, Seat seat, int held);
    // The spacing of the local hand whose rightmost card is on slot top: the hand spans about
    // 220 pixels, never with a step wider than a card. A hand of one card keeps the spacing.
    static std::uint8_t localSpacing(int top, std::uint8_t spacing);

    // The whole card on slot.
    QRect cardRect(int slot) const;
    // A card lies on the one on slot.
    bool covered(int slot) const;
    // The strip of the card on slot along the fan that the next card leaves free, and beyond
    // pixels more.
    QRect stepRect(int slot, int beyond = 0) const;
    // What shows of the card on slot: all of it for the last card, else its strip, at least 8
    // pixels wide so that a frame around it still shows.
    QRect shownRect(int slot) const;
    // The cards of the hand together; empty while it holds none.
    QRect handRect() const;
    // The middle of the hand as it lies: where a play from it sets out.
    QPoint middle() const;
    // A click at the point is the hand's: it lies level with the hand or below it.
    bool takesClick(QPoint at) const { return at.y() >= m_first.y(); }
    // The slot whose card a click at the point hits, or -1: strictly inside the card's step,
    // the rightmost card 50 pixels further.
    int slotAt(QPoint at) const;

private:
    HandLayout(const Hand& hand, QPoint first, QPoint step, int rightmost);

    Hand m_hand;
    QPoint m_first;
    QPoint m_step; // along x or along y
    int m_rightmost;
};

} // namespace sabilot
