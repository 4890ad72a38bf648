// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "cards/cardfaces.h"
#include "table/cardglide.h"
#include "table/tableplace.h"

#include <QImage>

namespace sabilot::test {
namespace {

const QColor Green(0, 128, 0);

class GlideTest : public TableTest {
protected:
    QColor shownAt(QPoint at) const {
        const QImage shot = table->surface()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        return shot.pixelColor(qRound(at.x() * dpr), qRound(at.y() * dpr));
    }
    QColor pictureAt(QPoint at) const {
        const QImage picture = table->tablePixmap().toImage();
        const qreal dpr = picture.devicePixelRatio();
        return picture.pixelColor(qRound(at.x() * dpr), qRound(at.y() * dpr));
    }
};

TEST_F(GlideTest, ThePlayGlidesFromTheHandOverThePictureAndRestsBeforeThePauseEnds) {
    // Seat 3, at the top, opens the moment the deal starts.
    startSingle(deckWithOpener(11, 3));
    ASSERT_EQ(moves.size(), 1u);
    const int n = static_cast<int>(moves[0].cards.size());
    const QPoint restMiddle(tablePlayX(n, 0) + CardPixelWidth / 2,
                            TablePlayY + CardPixelHeight / 2);
    // The table's picture has the play at rest from the start; the window shows it leaving the
    // top hand.
    EXPECT_NE(pictureAt(restMiddle), Green);
    EXPECT_EQ(shownAt(restMiddle), Green);
    ASSERT_TRUE(table->glide().active());

    scheduler.advance(CardGlide::DurationMs / 2);
    const QPoint midway = table->glide().firstCardAt();
    EXPECT_GT(midway.y(), 15);
    EXPECT_LT(midway.y(), TablePlayY);
    EXPECT_NE(shownAt(midway + QPoint(CardPixelWidth / 2, CardPixelHeight / 2)), Green);

    // At rest well before the next seat moves; the window then shows the picture as it is.
    scheduler.advance(CardGlide::DurationMs - CardGlide::DurationMs / 2);
    EXPECT_FALSE(table->glide().active());
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(shownAt(restMiddle), pictureAt(restMiddle));
}

TEST_F(GlideTest, ANewDealStopsAGlideAndAPassGlidesNothing) {
    startSingle(deckWithOpener(11, 3));
    ASSERT_TRUE(table->glide().active());
    // The local seat opens the next deal: nothing has been played yet.
    startSingle(deckWithOpener(12, 1));
    EXPECT_FALSE(table->glide().active());

    startSingle(deckWithOpener(11, 3));
    ASSERT_TRUE(runToMyTurn());
    ASSERT_TRUE(g().tablePlay.has_value());
    ASSERT_FALSE(table->glide().active());
    bot->pressPass();
    ASSERT_TRUE(moves.back().pass);
    EXPECT_FALSE(table->glide().active());
}

} // namespace
} // namespace sabilot::test
