// SPDX-License-Identifier: MIT
#include "dialogs/frmabout.h"

#include "dialogfixture.h"
#include "dialogs/clicklabel.h"
#include "services/settings.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace sabilot {
namespace {

// Drives the About window with real mouse clicks and a hand-moved clock. SetUp opens a fresh
// window over the fixture's table, and the tests then check its look, its two address labels and
// the figure that shows a bubble when clicked. Time passes only through scheduler.advance, so the
// bubble's half second is tested to the millisecond. The window may be deleted during a test, so
// about is a QPointer that turns null by itself, and TearDown closes only what is left.
class AboutTest : public test::DialogTest {
protected:
    void SetUp() override {
        about = new frmAbout(module, &table);
        about->show();
    }
    void TearDown() override {
        if (about)
            about->close();
    }
    bool shy() const { return about->bubble->isVisible(); }
    // Renders the window with its children, so two calls can be compared pixel by pixel to show
    // that nothing was left behind.
    QImage look() const { return about->grab().toImage(); }

    QPointer<frmAbout> about;
};

TEST_F(AboutTest, OpensQuietWithTheTableStillEnabled) {
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About.."));
    EXPECT_EQ(about->size(), QSize(370, 283));
    EXPECT_FALSE(shy());
    EXPECT_EQ(about->Image2->geometry(), QRect(56, 32, 77, 105));
    EXPECT_EQ(about->cmdClose->geometry(), QRect(288, 248, 73, 25));
    EXPECT_TRUE(table.isEnabled());
    EXPECT_EQ(look().pixelColor(360, 10), QColor(Qt::white));
    for (const ClickLabel* link : {about->lblEmail, about->lblSiteURL}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(link->font().underline());
        EXPECT_TRUE(link->font().bold());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    EXPECT_EQ(about->lblEmail->text(), contactAddress);
    EXPECT_EQ(about->lblSiteURL->text(), siteAddress);
}

TEST_F(AboutTest, TheAddressLabelsOpenTheirAddresses) {
    QTest::mouseClick(about->lblEmail, Qt::LeftButton);
    QTest::mouseClick(about->lblSiteURL, Qt::LeftButton);
    EXPECT_EQ(links.opened, (QStringList{contactAddress, siteAddress}));
    // The window itself, not the clicked label, must be handed on as the owner.
    EXPECT_EQ(links.owners, (QList<QWidget*>{about, about}));
}

TEST_F(AboutTest, TheShyFigureSpeaksForHalfASecondThenAllIsAsBefore) {
    const QImage before = look();
    // The logo lies over the figure but lets the click through.
    const QPoint underLogo(100, 60);
    ASSERT_TRUE(about->logo->geometry().contains(underLogo));
    // mouseClick below sends its event straight to Image2 whatever lies on top, so only this check
    // shows that a user's click would get past the logo.
    ASSERT_EQ(about->childAt(underLogo), about->Image2);

    QTest::mouseClick(about->Image2, Qt::LeftButton);
    EXPECT_TRUE(shy());
    EXPECT_EQ(about->lblBubble->text(), QStringLiteral("I'm shy..."));
    // The text lies inside the oval: every corner of its inked rectangle.
    const QLabel* text = about->lblBubble;
    // boundingRect measures from the baseline, with negative y above it. Adding the ascent and the
    // contents' corner turns it into bubble coordinates.
    const QRect inked = QFontMetrics(text->font())
                            .boundingRect(text->text())
                            .translated(text->pos() + text->contentsRect().topLeft() +
                                        QPoint(0, QFontMetrics(text->font()).ascent()));
    const QPointF centre(89 / 2.0, 33 / 2.0);
    for (const QPoint corner :
         {inked.topLeft(), inked.topRight(), inked.bottomLeft(), inked.bottomRight()}) {
        // Scaled by the half axes, a point is inside the oval when the squares sum to at most 1.
        // Corner (20, 8) gives about -0.55 and -0.52, which sum to 0.57.
        const double dx = (corner.x() - centre.x()) / (89 / 2.0);
        const double dy = (corner.y() - centre.y()) / (33 / 2.0);
        EXPECT_LE(dx * dx + dy * dy, 1.0) << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(about->Image2->x(), 136);
    EXPECT_NE(look(), before);

    // Stops one millisecond short, so the next step of 1 pins the end at exactly 500.
    scheduler.advance(499);
    EXPECT_TRUE(shy());
    scheduler.advance(1);
    EXPECT_FALSE(shy());
    EXPECT_EQ(about->Image2->x(), 56);
    EXPECT_EQ(look(), before);
}

TEST_F(AboutTest, AClickWhileShyKeepsItShyForAFullHalfSecond) {
    QTest::mouseClick(about->Image2, Qt::LeftButton);
    scheduler.advance(300);
    QTest::mouseClick(about->Image2, Qt::LeftButton);
    // Now 500 after the first click, when its own wait would have ended. The second click at 300
    // moves the end to 800.
    scheduler.advance(200);
    EXPECT_TRUE(shy());
    scheduler.advance(300);
    EXPECT_FALSE(shy());
    EXPECT_EQ(about->Image2->x(), 56);
}

TEST_F(AboutTest, ClosingWhileShyIsSafe) {
    QTest::mouseClick(about->Image2, Qt::LeftButton);
    QTest::mouseClick(about->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(module.windows.dialogOpen());
    EXPECT_TRUE(table.isEnabled());
    // Deletes the window for real while the figure's wait of 500 is still pending.
    flushDeletes();
    EXPECT_TRUE(about.isNull());
    // Moves past the moment the figure would have gone back; with the window gone, the test needs
    // only to get through this.
    scheduler.advance(500);
}

} // namespace
} // namespace sabilot
