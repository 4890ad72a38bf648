// SPDX-License-Identifier: MIT
#include "table/handlayout.h"

#include "support/position.h"

#include <gtest/gtest.h>

namespace sabilot::test {
namespace {

TEST(HandLayoutTest, TheLocalHandSpansAbout220PixelsWithNoStepWiderThanACard) {
    // top is the index of the last card's slot, so -1 means an empty hand. 220 / 12 gives 18 and
    // 220 / 4 gives 55, while 220 / 3 gives 73 and is cut to 72.
    const struct {
        int top;
        std::uint8_t spacing;
        std::uint8_t expected;
    } cases[] = {
        {12, 40, 18}, {4, 18, 55}, {3, 18, 72}, // 73 is wider than a card
        {1, 18, 72},  {0, 30, 30}, {0, 80, 72}, // one card keeps its spacing, capped alike
        {-1, 18, 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandLayout::localSpacing(c.top, c.spacing), c.expected) << c.top;
}

// The local and across hands fan to the right, by 30 and 20 here. The side hands fan downwards, by
// 15, or by 20 when revealed.
TEST(HandLayoutTest, EachPlaceFansItsHandFromItsCorner) {
    GameState g;
    g.nYou = 2;
    g.nextSeat = 3;
    g.acrossSeat = 4;
    g.prevSeat = 1;
    g.shown.handSpacing = 30;
    SeatArray<Hand> hands = emptyHands();
    // Each seat gets five different cards, so slot 4 is the last: seat 2 holds 1, 5, 9, 13 and 17.
    for (Seat s = 1; s <= 4; ++s)
        for (int slot = 0; slot < 5; ++slot)
            hands[s][slot] = static_cast<CardIndex>(4 * slot + s - 1);
    g.deal = dealWith(hands, 1);
    const struct {
        Seat seat;
        bool revealAll;
        QPoint second; // where the card on slot 1 lies
        QRect shownFirst;
        QPoint middle;
    } cases[] = {
        {2, false, {140, 350}, {110, 350, 30, 96}, {170, 350}},
        {4, false, {130, 15}, {110, 15, 20, 96}, {150, 15}},
        {3, false, {10, 80}, {10, 65, 71, 15}, {10, 95}},
        {1, false, {465, 80}, {465, 65, 71, 15}, {465, 95}},
        {3, true, {10, 85}, {10, 65, 71, 20}, {10, 105}},
    };
    for (const auto& c : cases) {
        // Set before the layout is built, because the step of the side hands depends on it.
        g.shown.revealAll = c.revealAll;
        const HandLayout hand = HandLayout::of(g, c.seat);
        EXPECT_EQ(hand.cardRect(1).topLeft(), c.second) << c.seat;
        EXPECT_EQ(hand.shownRect(0), c.shownFirst) << c.seat;
        // The middle is the corner of slot 2 of 0 to 4: for the local hand 110 + 2 * 30 = 170.
        EXPECT_EQ(hand.middle(), c.middle) << c.seat;
        // The last card shows whole, and the hand is its cards together.
        EXPECT_FALSE(hand.covered(4));
        EXPECT_EQ(hand.shownRect(4), hand.cardRect(4));
        EXPECT_EQ(hand.handRect(), hand.cardRect(0) | hand.cardRect(4)) << c.seat;
    }
}

// A spacing of 5 would leave a strip of 5 pixels, so the shown part is widened to 8.
TEST(HandLayoutTest, AFrameAroundACoveredCardStaysEightPixelsWide) {
    GameState g;
    g.shown.handSpacing = 5;
    SeatArray<Hand> hands = emptyHands();
    hands[1][0] = 0;
    hands[1][1] = 1;
    g.deal = dealWith(hands, 1);
    const HandLayout hand = HandLayout::of(g, 1);
    EXPECT_EQ(hand.shownRect(0), QRect(110, 350, 8, 96));
    // The width of 13 is the spacing of 5 plus the 8 passed in.
    EXPECT_EQ(hand.stepRect(0, 8), QRect(110, 350, 13, 96));
}

} // namespace
} // namespace sabilot::test
