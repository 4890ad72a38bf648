// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "support/position.h"

#include "cards/cardfaces.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace sabilot::test {
namespace {

const QColor Green(0, 128, 0);

// Paints a known table: seat 2 opens, so its play lies in the middle, and the local hand is
// full. Checks in logical pixels, whatever the device pixel ratio.
class PaintTest : public TableTest {
protected:
    QColor at(const QImage& img, int x, int y) const {
        const qreal dpr = img.devicePixelRatio();
        return img.pixelColor(qRound((x + 0.5) * dpr - 0.5), qRound((y + 0.5) * dpr - 0.5));
    }
    void expectCard(const QImage& img, int x, int y, const char* what) {
        // Inside the card, away from its rounded corners.
        EXPECT_NE(at(img, x + 5, y + 48), Green) << what << " at " << x << "," << y;
        EXPECT_NE(at(img, x + 35, y + 5), Green) << what << " at " << x << "," << y;
    }
    void expectGreen(const QImage& img, int x, int y) {
        EXPECT_EQ(at(img, x, y), Green) << x << "," << y;
    }
};

TEST_F(PaintTest, FullTableAtTheWindowsScale) {
#ifdef SABILOT_DPR2_SCREEN
    EXPECT_EQ(table->surface()->devicePixelRatioF(), 2.0);
#endif
    startSingle(deckWithOpener(5, 2));
    ASSERT_EQ(moves.size(), 1u);
    const int played = static_cast<int>(g().tablePlay->size());
    const QImage img = table->tablePixmap().toImage();
    EXPECT_EQ(img.devicePixelRatio(), table->surface()->devicePixelRatioF());
    EXPECT_EQ(img.width(), qRound(545 * img.devicePixelRatio()));

    // The local hand: 13 faces 18 pixels apart from x = 110 to 326; its last card in full.
    EXPECT_EQ(g().shown.handSpacing, 18);
    for (int s = 0; s < 13; ++s)
        expectCard(img, 110 + 18 * s, 350, "local");
    EXPECT_NE(at(img, 326 + 64, 350 + 90), Green);
    expectGreen(img, 108, 400);
    expectGreen(img, 326 + 72, 400);
    // The top hand: 13 backs 20 pixels apart; the side hands 15 pixels apart.
    for (int s = 0; s < 13; ++s)
        expectCard(img, 110 + 20 * s, 15, "top");
    expectGreen(img, 110 + 20 * 12 + 73, 50);
    // Seat 2 (left) has played; seat 4 (right) holds all 13.
    for (int s = 0; s < 13 - played; ++s)
        expectCard(img, 10, 65 + 15 * s, "left");
    for (int s = 0; s < 13; ++s)
        expectCard(img, 465, 65 + 15 * s, "right");
    expectGreen(img, 5, 200);
    expectGreen(img, 540, 200);
    EXPECT_NE(at(img, 465 + 35, 65 + 15 * 12 + 90), Green);
    expectGreen(img, 465 + 35, 65 + 15 * 12 + 98);

    // The play in the middle: one card at 210, two from 200, three from 190.
    const int first = 100 - 10 * (played - 1) + 110 - (played == 5 ? 12 : 0);
    for (int i = 0; i < played; ++i)
        expectCard(img, first + 40 * i, 150, "table");
    expectGreen(img, first - 3, 200);
    expectGreen(img, first + 40 * (played - 1) + 74, 200);
    // The table between the hands is clear.
    expectGreen(img, 150, 300);
    expectGreen(img, 400, 300);
}

TEST_F(PaintTest, SelectedCardsShowHighlightedOnlyOnTheLocalTurn) {
    startSingle(deckWithOpener(5, 1));
    const QImage plain = table->tablePixmap().toImage();
    bot->clickSlot(0);
    const QImage marked = table->tablePixmap().toImage();
    // The first card's visible strip changes; the second card's does not.
    EXPECT_NE(at(plain, 115, 420), at(marked, 115, 420));
    EXPECT_EQ(at(plain, 133, 420), at(marked, 133, 420));
}

TEST_F(PaintTest, RevealAllShowsAtTheNextRepaint) {
    startSingle(deckWithOpener(5, 1));
    const QImage backs = table->tablePixmap().toImage();
    QTest::mouseClick(table->Label1, Qt::LeftButton);
    EXPECT_TRUE(g().shown.revealAll);
    // Nothing repaints at once.
    EXPECT_EQ(table->tablePixmap().toImage(), backs);
    table->drawTable();
    const QImage faces = table->tablePixmap().toImage();
    // Side hands spread to 20 pixels: the last card reaches y = 65 + 240.
    expectCard(faces, 10, 65 + 20 * 12, "left face");
    expectGreen(backs, 15, 65 + 20 * 12 + 90);
    QTest::mouseClick(table->Label1, Qt::LeftButton);
    table->drawTable();
    EXPECT_EQ(table->tablePixmap().toImage(), backs);
}

TEST_F(PaintTest, ShortHandsStepAtMostSeventyTwo) {
    startSingle(deckWithOpener(5, 1));
    GameState& s = g();
    struct Case {
        int cards;
        int spacing;
    };
    for (const Case c : {Case{13, 18}, Case{7, 36}, Case{4, 72}, Case{2, 72}, Case{1, 72}}) {
        SeatArray<Hand> hands;
        for (Seat seat = 1; seat <= 4; ++seat)
            hands[seat] = s.deal.hand(seat);
        for (int slot = 0; slot < 13; ++slot)
            hands[1][slot] = slot < c.cards ? static_cast<CardIndex>(slot + 13) : NoCard;
        s.deal = dealWith(hands, s.deal.turn(), s.deal.tablePlay());
        table->drawTable();
        EXPECT_EQ(s.shown.handSpacing, c.spacing) << c.cards;
        const QImage img = table->tablePixmap().toImage();
        expectCard(img, 110 + c.spacing * (c.cards - 1), 350, "last");
        expectGreen(img, 110 + c.spacing * (c.cards - 1) + 73, 400);
    }
}

} // namespace
} // namespace sabilot::test

namespace sabilot::test {
namespace {

// Every card painted whole, in the table's order: what the table must look like.
QImage referenceTable(const GameState& g, qreal dpr) {
    QImage img(qRound(545 * dpr), qRound(485 * dpr), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(0, 128, 0));
    QPainter p(&img);
    const int hs = g.shown.handSpacing;
    for (int s = 0; s < 13; ++s) {
        const int m = shownMarked(g, s) ? 2 : 0;
        if (isCard(g.deal.hand(g.nYou)[s]))
            cdtDraw(&p, 110 + hs * s, 350, faceIndex(g.deal.hand(g.nYou)[s]), m, 0xFFFFFF);
        const CardIndex a = g.deal.hand(g.acrossSeat)[s];
        if (isCard(a))
            cdtDraw(&p, 110 + 20 * s, 15, g.shown.revealAll ? faceIndex(a) : g.shown.backDesign,
                    g.shown.revealAll ? m : 1, 0xFFFFFF);
        for (const auto& [seat, x] : {std::pair{g.nextSeat, 10}, std::pair{g.prevSeat, 465}}) {
            const CardIndex c = g.deal.hand(seat)[s];
            if (isCard(c))
                cdtDraw(&p, x, 65 + (g.shown.revealAll ? 20 : 15) * s,
                        g.shown.revealAll ? faceIndex(c) : g.shown.backDesign,
                        g.shown.revealAll ? m : 1, 0xFFFFFF);
        }
    }
    if (g.tablePlay) {
        const int u = static_cast<int>(g.tablePlay->size()) - 1;
        for (int i = 0; i <= u; ++i)
            cdtDraw(&p, 110 + 100 - 10 * u - (u == 4 ? 12 : 0) + 40 * i, 150,
                    faceIndex((*g.tablePlay)[i]), 0, 0xFFFFFF);
    }
    return img;
}

TEST_F(PaintTest, SameAsEveryCardPaintedWhole) {
    startSingle(deckWithOpener(9, 2));
    ASSERT_TRUE(runToMyTurn());
    const qreal dpr = table->tablePixmap().devicePixelRatio();
    for (bool reveal : {false, true}) {
        g().shown.revealAll = reveal;
        for (int slot : {0, 4, 12})
            g().choice.selected[slot] = true;
        table->drawTable();
        const QImage painted = table->tablePixmap().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(painted == referenceTable(g(), dpr)) << "revealAll " << reveal;
    }
}

} // namespace
} // namespace sabilot::test
