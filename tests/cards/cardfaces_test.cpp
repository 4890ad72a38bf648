// SPDX-License-Identifier: MIT
#include "cards/cardfaces.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace sabilot {
namespace {

// Passed to cdtDraw as its colour argument. Its alpha byte is 0, so it does not equal an opaque
// white pixel; the pixel checks below compare with qRgb(255, 255, 255) instead.
constexpr QRgb White = 0xFFFFFF;
// The same green as TableSurface::TableGreen, and opaque, so a pixel the card leaves alone
// compares equal to it.
const QColor Felt(0, 128, 0);

// The one format makes pixels of different images comparable and keeps alpha unmultiplied. The
// image is a value of its own and outlives a cdtTerm.
QImage cardImage(int card, int mode, qreal dpr = 1.0) {
    return cardPixmap(card, mode, dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Red must be more than twice the stronger of the other two channels, which shuts out white and
// grey: (200, 90, 0) passes, as 200 > 180, while (200, 110, 0) fails, as 200 < 220.
bool isReddish(QRgb c) {
    return qAlpha(c) == 255 && qRed(c) > 70 && qRed(c) > 2 * std::max(qGreen(c), qBlue(c));
}

// QRect::right() and bottom() are the last pixels inside the rectangle, so the loops include them:
// IndexCorner covers x 1 to 13 and y 2 to 25.
int countIn(const QImage& img, const QRect& r, auto&& pred) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Share of the pixels in r that differ between two images.
double differingShare(const QImage& a, const QImage& b, const QRect& r) {
    // Alpha counts as a difference too. Both images must contain the whole of r, and r must not be
    // empty, or the division has no pixels to go by.
    int differ = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return double(differ) / (r.width() * r.height());
}

// The index column is what shows of a card in an overlapped hand.
const QRect IndexCorner(1, 2, 13, 24);
const QRect Interior(2, 2, 67, 92);
// Here the suit is the remainder, in the order clubs, diamonds, hearts, spades: the face numbering
// kFace lists in card_test.cpp, not the suit-by-suit CardIndex.
constexpr int LibrarySuitOf(int card) {
    return card % 4;
}
constexpr bool isRedCard(int card) {
    return LibrarySuitOf(card) == 1 || LibrarySuitOf(card) == 2;
}

class CardFaces : public ::testing::Test {
protected:
    // The image cache is shared by the whole process; releasing it here keeps one test's cached
    // images from reaching the next.
    void TearDown() override { cdtTerm(); }
};

TEST_F(CardFaces, InitReportsTheCardSizeAndInitAndTermRepeatSafely) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(cdtInit(w, h));
    EXPECT_EQ(w, 71);
    EXPECT_EQ(h, 96);
    // Cleared so that the second cdtInit has to fill both in again, not just return true.
    w = h = 0;
    EXPECT_TRUE(cdtInit(w, h));
    EXPECT_EQ(w, 71);
    EXPECT_EQ(h, 96);

    // The cache key stands for one particular pixmap: an equal key means the cached one came back,
    // a new key that it was rendered again.
    const qint64 before = cardPixmap(0, ModeFace, 1).cacheKey();
    EXPECT_EQ(cardPixmap(0, ModeFace, 1).cacheKey(), before) << "a second request renders anew";
    EXPECT_TRUE(cdtTerm());
    EXPECT_TRUE(cdtTerm());
    const QPixmap& after = cardPixmap(0, ModeFace, 1);
    ASSERT_FALSE(after.isNull()) << "faces must come back after a release";
    EXPECT_NE(after.cacheKey(), before) << "cdtTerm left the cache in place";
}

TEST_F(CardFaces, AWindowResizedThroughManyRatiosKeepsOnlyTheLatestRatiosImages) {
    // A window dragged larger asks for a new ratio at every step.
    const qint64 first = cardPixmap(5, ModeFace, 1.25).cacheKey();
    // Both 1.25 and 1.5 are rendered before the drag, so that the loop over 2.01 to 2.20 has two
    // old ratios to push out.
    const qint64 second = cardPixmap(5, ModeFace, 1.5).cacheKey();
    for (int step = 1; step <= 20; ++step)
        cardPixmap(5, ModeFace, 2.0 + step / 100.0);
    EXPECT_NE(cardPixmap(5, ModeFace, 1.25).cacheKey(), first) << "an old ratio was kept";
    // The ratios in use stay: asking again renders nothing.
    const qint64 now = cardPixmap(5, ModeFace, 2.2).cacheKey();
    // Going back to 1.5 must not push out 2.2: two ratios may be in use by turns, and each switch
    // would otherwise render afresh.
    cardPixmap(5, ModeFace, 1.5);
    EXPECT_EQ(cardPixmap(5, ModeFace, 2.2).cacheKey(), now);
    // A new key shows that the image made before the loop was gone by the time 1.5 was asked for
    // again.
    EXPECT_NE(cardPixmap(5, ModeFace, 1.5).cacheKey(), second);
}

TEST_F(CardFaces, ABatchOnSeveralThreadsRendersWhatOneByOneRenders) {
    std::vector<CardImageRequest> batch;
    for (int card = 0; card < 52; card += 3)
        batch.push_back({card, card % 2 ? ModeHighlight : ModeFace});
    // The same back twice: a batch may hold duplicates, and both entries must come out as the
    // single rendering does.
    batch.push_back({FirstBackDesign + 6, ModeBack});
    batch.push_back({FirstBackDesign + 6, ModeBack});
    // This request and the next are invalid, a card that has no face and an unknown mode. They
    // give null images both alone and after the batch, and null images compare equal.
    batch.push_back({52, ModeFace});
    batch.push_back({3, 7});
    // The reference images are made one by one first; the cdtTerm that follows empties the cache,
    // so the batch cannot simply find them there.
    std::vector<QImage> alone;
    for (const CardImageRequest& c : batch)
        alone.push_back(cardImage(c.card, c.mode, 1.75));
    cdtTerm();
    prepareCardPixmaps(batch, 1.75);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const QPixmap& pm = cardPixmap(batch[i].card, batch[i].mode, 1.75);
        const qint64 key = pm.cacheKey();
        EXPECT_EQ(cardImage(batch[i].card, batch[i].mode, 1.75), alone[i]) << batch[i].card;
        EXPECT_EQ(cardPixmap(batch[i].card, batch[i].mode, 1.75).cacheKey(), key)
            << "the batch left card " << batch[i].card << " to be rendered again";
    }
}

// Not built on CardFaces, so no cdtTerm runs between these cases.
class PixmapSize : public ::testing::TestWithParam<std::tuple<qreal, int>> {};

TEST_P(PixmapSize, IsTheCardSizeAtTheDeviceRatio) {
    const auto [dpr, mode] = GetParam();
    // The card must suit the mode, or the pixmap is null: 57 is a back design, 37 a face.
    const int card = mode == ModeBack ? 57 : 37;
    const QPixmap& pm = cardPixmap(card, mode, dpr);
    // A ratio of 0 or NaN counts as 1, so those cases expect a plain 71 by 96 image.
    const qreal expected = std::isfinite(dpr) && dpr > 0 ? dpr : 1.0;
    ASSERT_FALSE(pm.isNull());
    // Part pixels round up so that no edge is cut off: at 1.5 the width is 106.5, so 107, and the
    // height exactly 144.
    EXPECT_EQ(pm.width(), static_cast<int>(std::ceil(71 * expected)));
    EXPECT_EQ(pm.height(), static_cast<int>(std::ceil(96 * expected)));
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, PixmapSize,
    ::testing::Combine(::testing::Values(1.0, 1.5, 2.0, 0.0,
                                         std::numeric_limits<qreal>::quiet_NaN()),
                       ::testing::Values(ModeFace, ModeBack, ModeHighlight)));

TEST_F(CardFaces, EveryFaceIsWhitePaperInsideRoundedCorners) {
    for (int card = 0; card < 52; ++card) {
        SCOPED_TRACE(card);
        const QImage img = cardImage(card, ModeFace);
        // The points are picked for the 71 by 96 image at ratio 1: 48 is half the height, 35 the
        // middle column, and (70, 95) the last pixel.
        EXPECT_EQ(img.pixel(4, 48), qRgb(255, 255, 255)) << "left margin";
        EXPECT_EQ(img.pixel(35, 3), qRgb(255, 255, 255)) << "top margin";
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "top-left corner";
        EXPECT_EQ(qAlpha(img.pixel(70, 95)), 0) << "bottom-right corner";
        EXPECT_LT(qGray(img.pixel(35, 0)), 128) << "border";
    }
}

TEST_F(CardFaces, RedSuitsShowRedIndicesAndBlackSuitsNone) {
    // The highlight must neither hide the red of an index nor tint a black one red.
    for (int mode : {ModeFace, ModeHighlight}) {
        for (int card = 0; card < 52; ++card) {
            SCOPED_TRACE(::testing::Message() << "card " << card << " mode " << mode);
            const QImage img = cardImage(card, mode);
            // Both corners carry the index; the lower one turned round.
            const QRect lower(70 - IndexCorner.right(), 95 - IndexCorner.bottom(),
                              IndexCorner.width(), IndexCorner.height());
            // IndexCorner ends at (13, 25), so the lower rectangle starts at (57, 70) and covers x
            // 57 to 69 and y 70 to 93, the upper one turned by half a turn.
            for (const QRect& corner : {IndexCorner, lower}) {
                const int red = countIn(img, corner, isReddish);
                if (isRedCard(card)) {
                    EXPECT_GT(red, 20);
                } else {
                    EXPECT_EQ(red, 0);
                }
            }
            // Pip cards of black suits have no red at all.
            if (card / 4 <= 9 && !isRedCard(card)) {
                // card / 4 is the face, 0 for the ace and 9 for the ten, so the court cards are
                // left out of this check.
                EXPECT_EQ(countIn(img, Interior, isReddish), 0);
            }
        }
    }
}

TEST_F(CardFaces, PipCardsCarryMoreInkWithEveryRank) {
    auto ink = [](const QImage& img) {
        // Columns 14 to 56 lie between the two index columns (1 to 13 and 57 to 69), so only the
        // pips are counted, not the index.
        return countIn(img, QRect(14, 8, 43, 80), [](QRgb c) { return qGray(c) < 200; });
    };
    for (int suit = 0; suit < 4; ++suit) {
        // Counted anew for each suit, as pips of different suits need not hold equal ink. Starting
        // from 0 also demands that the two has some.
        int previous = 0;
        for (int face = 1; face <= 9; ++face) { // two .. ten
            SCOPED_TRACE(::testing::Message() << "face " << face << " suit " << suit);
            const int now = ink(cardImage(face * 4 + suit, ModeFace));
            EXPECT_GT(now, previous);
            previous = now;
        }
    }
}

TEST_F(CardFaces, AllFiftyTwoFacesDiffer) {
    std::vector<QImage> faces;
    for (int card = 0; card < 52; ++card)
        faces.push_back(cardImage(card, ModeFace));
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            EXPECT_NE(faces[a], faces[b]) << a << " and " << b;
}

TEST_F(CardFaces, HighlightChangesTheVisibleStripOfEveryFace) {
    // In a hand only the left 18 pixels of a card show.
    const QRect strip(1, 1, 17, 94);
    for (int card = 0; card < 52; ++card) {
        SCOPED_TRACE(card);
        const QImage normal = cardImage(card, ModeFace);
        const QImage lit = cardImage(card, ModeHighlight);
        // The strip has 17 * 94 = 1598 pixels, so at least 1439 of them must change: a tint over
        // the whole strip passes, a mere frame does not.
        EXPECT_GT(differingShare(normal, lit, strip), 0.9);
        EXPECT_EQ(qAlpha(lit.pixel(0, 0)), 0) << "the highlight keeps the card's shape";
    }
}

TEST_F(CardFaces, TenBacksWithWhiteMarginsAndClearlyDifferentPatterns) {
    std::vector<QImage> backs;
    const QRect field(6, 6, 59, 84);
    for (int design = FirstBackDesign; design <= LastBackDesign; ++design) {
        SCOPED_TRACE(design);
        const QImage img = cardImage(design, ModeBack);
        EXPECT_EQ(img.pixel(2, 48), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(35, 2), qRgb(255, 255, 255));
        // The field is 59 by 84 pixels; fewer than 59 of its 4956 may be nearly white, less than a
        // single row.
        EXPECT_LT(countIn(img, field, [](QRgb c) { return qGray(c) > 245; }), field.width())
            << "the pattern fills the field";
        backs.push_back(img);
    }
    for (std::size_t a = 0; a < backs.size(); ++a)
        for (std::size_t b = a + 1; b < backs.size(); ++b)
            EXPECT_GT(differingShare(backs[a], backs[b], field), 0.5)
                << a + FirstBackDesign << " and " << b + FirstBackDesign;
}

// Opaque pixels of the card image (columns from..to) that did not land at (x, y) of the
// target, in device pixels at the target's ratio.
int misplacedPixels(const QImage& target, int card, int mode, int x, int y, int from = 0,
                    int to = 1000) {
    // The card is rendered at the target's own ratio, so its pixels can be compared one to one.
    // The target must be ARGB32 like cardImage, and the card must lie wholly inside it.
    const qreal dpr = target.devicePixelRatio();
    const QImage img = cardImage(card, mode, dpr);
    const int dx = qRound(x * dpr);
    const int dy = qRound(y * dpr);
    int misplaced = 0;
    // from and to count device pixels and are clipped to the image, so the default 1000 means the
    // full width. Half-transparent edge pixels are passed over, since they blend with what lies
    // beneath and match neither side.
    for (int j = 0; j < img.height(); ++j)
        for (int i = std::max(0, from); i < std::min(img.width(), to); ++i)
            if (qAlpha(img.pixel(i, j)) == 255 && target.pixel(dx + i, dy + j) != img.pixel(i, j))
                ++misplaced;
    return misplaced;
}

void expectFeltAround(const QImage& target, int x, int y) {
    const qreal dpr = target.devicePixelRatio();
    const int left = qRound(x * dpr);
    const int top = qRound(y * dpr);
    // The first column beyond the card: at ratio 2 a card at x 30 covers 60 to 201, so felt is
    // expected at 59 and 202. The card needs at least a pixel of free table on each side.
    const int right = left + qRound(71 * dpr);
    const int bottom = top + qRound(96 * dpr);
    const int midX = (left + right) / 2;
    const int midY = (top + bottom) / 2;
    EXPECT_EQ(target.pixelColor(left - 1, midY), Felt) << "left of the card";
    EXPECT_EQ(target.pixelColor(right, midY), Felt) << "right of the card";
    EXPECT_EQ(target.pixelColor(midX, top - 1), Felt) << "above the card";
    EXPECT_EQ(target.pixelColor(midX, bottom), Felt) << "below the card";
    EXPECT_EQ(target.pixelColor(left, top), Felt) << "the rounded corner lets the felt show";
}

TEST_F(CardFaces, DrawPlacesTheCardAtItsCornerAtTheDevicesRatio) {
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage table(qRound(300 * dpr), qRound(200 * dpr), QImage::Format_ARGB32);
        // Set before painting, so that the painter takes classic coordinates and scales them to
        // device pixels.
        table.setDevicePixelRatio(dpr);
        table.fill(Felt);
        {
            // The painter lives in a block of its own, so that painting has ended before the
            // pixels are read.
            QPainter p(&table);
            ASSERT_TRUE(cdtDraw(&p, 30, 40, 8, ModeFace, White));
            ASSERT_TRUE(cdtDraw(&p, 160, 50, 60, ModeBack, White));
        }
        EXPECT_EQ(misplacedPixels(table, 8, ModeFace, 30, 40), 0);
        EXPECT_EQ(misplacedPixels(table, 60, ModeBack, 160, 50), 0);
        expectFeltAround(table, 30, 40);
        expectFeltAround(table, 160, 50);
    }
}

TEST_F(CardFaces, LaterCardsCoverEarlierOnes) {
    QImage table(200, 150, QImage::Format_ARGB32);
    table.fill(Felt);
    {
        QPainter p(&table);
        // Cards 51, 50, 49 and 48 go at x 20, 38, 56 and 74, each 18 pixels on, so 18 columns of
        // every covered card stay in sight.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(
                cdtDraw(&p, 20 + 18 * i, 20, 51 - i, i == 2 ? ModeHighlight : ModeFace, White));
    }
    // The last card shows in full; of the ones under it only the strips to their right.
    EXPECT_EQ(misplacedPixels(table, 48, ModeFace, 74, 20), 0);
    // Only columns 0 to 17 are compared, as the next card starts at column 18.
    EXPECT_EQ(misplacedPixels(table, 49, ModeHighlight, 56, 20, 0, 18), 0);
    EXPECT_EQ(misplacedPixels(table, 51, ModeFace, 20, 20, 0, 18), 0);
    EXPECT_GT(misplacedPixels(table, 51, ModeFace, 20, 20), 1000) << "the first card is covered";
}

TEST_F(CardFaces, InvalidRequestsDrawNothing) {
    // Besides numbers out of range, the pairs mix valid cards with the wrong mode: 53 is a back
    // asked for as a face, and 0 a face asked for as a back.
    const std::pair<int, int> bad[] = {
        {-1, ModeFace}, {52, ModeFace}, {53, ModeFace},      {1000, ModeFace}, {0, ModeBack},
        {52, ModeBack}, {63, ModeBack}, {53, ModeHighlight}, {0, 3},           {0, -1}};
    QImage table(120, 120, QImage::Format_ARGB32);
    table.fill(Felt);
    // QImage shares its data until one copy is written to, so this keeps the felt as it was even
    // if table is painted on.
    const QImage untouched = table;
    QPainter p(&table);
    for (const auto& [card, mode] : bad) {
        SCOPED_TRACE(::testing::Message() << "card " << card << " mode " << mode);
        EXPECT_FALSE(cdtDraw(&p, 10, 10, card, mode, White));
        EXPECT_TRUE(cardPixmap(card, mode, 1).isNull());
    }
    p.end();
    EXPECT_EQ(table, untouched);

    EXPECT_FALSE(cdtDraw(nullptr, 0, 0, 0, ModeFace, White));
    // A painter that was never begun on a device has nowhere to draw, and is refused like a null
    // one.
    QPainter inactive;
    EXPECT_FALSE(cdtDraw(&inactive, 0, 0, 0, ModeFace, White));
}

} // namespace
} // namespace sabilot
