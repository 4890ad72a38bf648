// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "table/handlayout.h"
#include "table/tablescale.h"
#include "table/tablestory.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

namespace sabilot::test {
namespace {

const QColor Green(0, 128, 0);

struct FitCase {
    QSize area;
    qreal factor;
    QPoint origin;
};

TEST(TableScaleTest, TheLargestWholeTableThatFitsCentredNeverBelowClassic) {
    const FitCase cases[] = {
        {{545, 485}, 1.0, {0, 0}},     {{1090, 970}, 2.0, {0, 0}},   {{1290, 970}, 2.0, {100, 0}},
        {{1090, 1170}, 2.0, {0, 100}}, {{1920, 970}, 2.0, {415, 0}}, {{545, 700}, 1.0, {0, 108}},
        {{300, 200}, 1.0, {0, 0}},     {{0, 0}, 1.0, {0, 0}},
    };
    for (const FitCase& c : cases) {
        const TableScale s(c.area);
        EXPECT_DOUBLE_EQ(s.factor(), c.factor) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(s.origin(), c.origin) << c.area.width() << "x" << c.area.height();
    }
}

TEST(TableScaleTest, NeighboursStillTouchAndPointsComeBackToTheirPixel) {
    const TableScale s(QSize(818, 728)); // a factor of about 1.5
    ASSERT_GT(s.factor(), 1.4);
    // Two cards' strips side by side: no gap, no overlap, at any factor.
    for (int x = 100; x < 130; ++x) {
        const QRect a = s.toSurface(QRect(x, 350, 1, 96));
        const QRect b = s.toSurface(QRect(x + 1, 350, 1, 96));
        EXPECT_EQ(a.right() + 1, b.left()) << x;
    }
    // A point anywhere inside a painted classic pixel is that pixel, not its neighbour.
    for (const QPoint p : {QPoint(0, 0), QPoint(110, 350), QPoint(544, 484), QPoint(327, 401)}) {
        EXPECT_EQ(s.toClassic(s.toSurface(QPointF(p) + QPointF(0.02, 0.02))), p);
        EXPECT_EQ(s.toClassic(s.toSurface(QPointF(p) + QPointF(0.98, 0.98))), p);
    }
}

// A table in the local seat's opening turn, its window then made larger. Checks in the
// surface's logical pixels, whatever the screen's device pixel ratio.
class ScaledTableTest : public TableTest, public testing::WithParamInterface<QSize> {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
        startSingle(deckWithOpener(5, 1));
        ASSERT_TRUE(runToMyTurn());
        const QSize extra = table->size() - table->surface()->size();
        table->resize(GetParam() + extra);
        for (int i = 0; i < 100 && table->surface()->size() != GetParam(); ++i)
            QApplication::processEvents();
        ASSERT_EQ(table->surface()->size(), GetParam());
        scale = table->tableScale();
    }
    QImage shown() const { return table->surface()->grab().toImage(); }
    // The colour of the surface at a classic point.
    QColor at(const QImage& img, QPointF classic) const {
        const QPointF p = scale.toSurface(classic) * img.devicePixelRatio();
        return img.pixelColor(qFloor(p.x()), qFloor(p.y()));
    }
    QPoint onSurface(QPointF classic) const { return scale.toSurface(classic).toPoint(); }

    TableScale scale;
};

TEST_P(ScaledTableTest, CardsArePaintedAtTheTablesSizeInScreenPixels) {
    const QImage img = shown();
    const qreal dpr = img.devicePixelRatio();
    EXPECT_DOUBLE_EQ(table->tablePixmap().devicePixelRatio(), scale.factor() * dpr);
    // The right hand's last card lies in full on the green: its width, row by row of pixels.
    const int y = qFloor(scale.toSurface(QPointF(0, 65 + 15 * 12 + 50)).y() * dpr);
    int width = 0;
    for (int x = 0; x < img.width(); ++x)
        width += (x >= scale.toSurface(QPointF(400, 0)).x() * dpr && img.pixelColor(x, y) != Green);
    EXPECT_NEAR(width, 71 * scale.factor() * dpr, 1.0);
    // The margins left by another shape of window are the table's green.
    if (scale.origin().x() > 0) {
        EXPECT_EQ(img.pixelColor(qFloor(scale.origin().x() * dpr / 2), y), Green);
    }
    if (scale.origin().y() > 0) {
        EXPECT_EQ(img.pixelColor(img.width() / 2, qFloor(scale.origin().y() * dpr / 2)), Green);
    }
}

TEST_P(ScaledTableTest, AClickMarksTheCardUnderItAndAFrameSitsOnTheKeyboardsCard) {
    QWidget* surface = table->surface();
    const QPoint card = onSurface(TableBot::cardPoint(*table, 3));
    ASSERT_TRUE(surface->rect().contains(card));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, card);
    EXPECT_TRUE(g().choice.selected[3]);
    // The last pixel column of a card's strip is still that card.
    const QPoint edge =
        onSurface(QPointF(110 + 5 * g().shown.handSpacing + g().shown.handSpacing - 1.5, 400));
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_TRUE(g().choice.selected[5]);
    EXPECT_FALSE(g().choice.selected[6]);
    // A click in a margin is on no card.
    if (scale.origin().x() > 0) {
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                          QPoint(scale.origin().x() / 2, card.y()));
        EXPECT_EQ(std::count(g().choice.selected.begin(), g().choice.selected.end(), true), 2);
    }

    QTest::keyClick(surface, Qt::Key_Right); // from slot 5, the card last clicked
    const QRect r = table->focusRect();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.left(), 110 + 6 * g().shown.handSpacing);
    const QImage img = shown();
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(at(img, QPointF(r.left() + 1, r.center().y())), yellow);
    EXPECT_EQ(at(img, QPointF(r.center().x(), r.top() + 1)), yellow);
    EXPECT_NE(at(img, QPointF(r.left() + 8, r.center().y())), yellow);
    EXPECT_NE(at(img, QPointF(r.left() - 2, r.center().y())), yellow);
}

TEST_P(ScaledTableTest, WidgetsAndScreenReadersFollowTheTable) {
    const qreal f = scale.factor();
    EXPECT_EQ(table->cmdHit->geometry(), scale.toSurface(QRect(216, 312, 97, 33)));
    EXPECT_DOUBLE_EQ(table->cmdHit->font().pointSizeF(), 14.25 * f);
    EXPECT_EQ(table->lblPName[0]->geometry(), scale.toSurface(QRect(208, 448, 113, 17)));
    // The status line runs along the window's bottom edge.
    const QSize s = table->surface()->size();
    EXPECT_EQ(table->lblMsg->geometry(),
              QRect(0, s.height() - qRound(19 * f), s.width(), qRound(19 * f)));
    // A speech box says its text at the table's size, inside its bubble.
    table->speech[1]->say(QStringLiteral("Pass"), 12);
    QWidget* label = table->speech[1]->label();
    EXPECT_NEAR(label->font().pointSizeF(), 12 * f, 0.05);
    const QRect placed(label->mapTo(table->surface(), QPoint()), label->size());
    const QRect classic = scale.toSurface(QRect(64, 70, 121, 41));
    EXPECT_LE((placed.topLeft() - classic.topLeft()).manhattanLength(), 2);
    EXPECT_LE(std::abs(placed.width() - classic.width()) +
                  std::abs(placed.height() - classic.height()),
              2);

    QAccessibleInterface* hand = QAccessible::queryAccessibleInterface(table->surface())->child(0);
    ASSERT_TRUE(hand && hand->role() == QAccessible::List);
    const QRect third =
        scale.toSurface(QRect(110 + 2 * g().shown.handSpacing, 350, g().shown.handSpacing, 96));
    EXPECT_EQ(hand->child(2)->rect(),
              QRect(table->surface()->mapToGlobal(third.topLeft()), third.size()));
}

TEST_P(ScaledTableTest, WidgetsPlacedLaterInClassicPixelsLandScaled) {
    auto* late = new QLabel(QStringLiteral("late"), table->surface());
    late->setGeometry(10, 20, 50, 16);
    QFont font = late->font();
    font.setPointSizeF(10);
    late->setFont(font);
    late->show();
    EXPECT_EQ(late->geometry(), scale.toSurface(QRect(10, 20, 50, 16)));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), 10 * scale.factor());
    late->move(100, 200);
    EXPECT_EQ(late->geometry(), scale.toSurface(QRect(100, 200, 50, 16)));
    late->hide();
    late->resize(60, 18);
    late->show();
    EXPECT_EQ(late->geometry(), scale.toSurface(QRect(100, 200, 60, 18)));
    // Set again to the classic place it already has, shown or hidden, as a label that follows
    // the play is at each repaint.
    late->setGeometry(100, 200, 60, 18);
    EXPECT_EQ(late->geometry(), scale.toSurface(QRect(100, 200, 60, 18)));
    late->hide();
    late->setGeometry(100, 200, 60, 18);
    late->show();
    EXPECT_EQ(late->geometry(), scale.toSurface(QRect(100, 200, 60, 18)));
    // Back to the classic size, everything is where it always was.
    const QSize extra = table->size() - table->surface()->size();
    table->resize(QSize(545, 485) + extra);
    for (int i = 0; i < 100 && table->surface()->size() != QSize(545, 485); ++i)
        QApplication::processEvents();
    EXPECT_EQ(late->geometry(), QRect(100, 200, 60, 18));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), 10);
    EXPECT_EQ(table->cmdHit->geometry(), QRect(216, 312, 97, 33));
    EXPECT_DOUBLE_EQ(table->cmdHit->font().pointSizeF(), 14.25);
}

TEST_P(ScaledTableTest, TheMousePlaysAWholeDealWithoutARefusal) {
    const auto& shown = messages.shown;
    while (shown.isEmpty()) {
        if (bot->playIfMyTurn())
            continue;
        ASSERT_TRUE(
            scheduler.runUntil([&] { return bot->myTurn() || !shown.isEmpty(); }, 3600 * 1000));
    }
    EXPECT_GT(bot->moves(), 0);
    EXPECT_TRUE(shown.first().title == QStringLiteral("WINNER") ||
                shown.first().title == QStringLiteral("SABILOT X 2"))
        << shown.first().title.toStdString() << ": " << shown.first().text.toStdString();
}

// Twice the classic size; twice with margins at the sides; one and a half.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledTableTest,
                         testing::Values(QSize(1090, 970), QSize(1190, 970), QSize(818, 800)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

using SpeechBubbleTest = TableTest;

// A bubble, tail and all, covers no name plate, no card of the local hand whatever its size,
// and neither Drop nor Pass: at the classic size, at twice that and over the whole screen.
TEST_F(SpeechBubbleTest, NoBubbleCoversANamePlateTheLocalHandOrTheButtons) {
    startSingle(deckWithOpener(5, 1));
    ASSERT_TRUE(runToMyTurn());
    QWidget* surface = table->surface();
    const auto waitForSurface = [&](auto done) {
        for (int i = 0; i < 100 && !done(); ++i)
            QApplication::processEvents();
    };
    const QSize extra = table->size() - surface->size();
    const QSize sizes[] = {TableScale::Classic, 2 * TableScale::Classic, QSize()};
    for (const QSize& size : sizes) {
        if (size.isValid()) {
            table->resize(size + extra);
            waitForSurface([&] { return surface->size() == size; });
            ASSERT_EQ(surface->size(), size);
        } else {
            table->showMaximized();
            waitForSurface([&] { return surface->width() > 2 * TableScale::Classic.width(); });
            ASSERT_GT(table->tableScale().factor(), 2.0);
        }
        const TableScale& scale = table->tableScale();
        QRect hand;
        for (int held = 1; held <= 13; ++held)
            hand |= HandLayout::of(g(), g().nYou, held).handRect();
        std::vector<std::pair<QString, QRect>> kept = {
            {QStringLiteral("local hand"), scale.toSurface(hand)},
            {QStringLiteral("Drop"), table->cmdHit->geometry()},
            {QStringLiteral("Pass"), table->cmdPass->geometry()}};
        for (int place = 0; place < 4; ++place) {
            kept.emplace_back(table->lblPName[place]->text(), table->lblPName[place]->geometry());
            QLabel* plate = table->story().plate(place);
            kept.emplace_back(plate->text(), plate->geometry());
        }
        for (SpeechBox* bubble : table->speech) {
            bubble->say(QStringLiteral("PASS"), 18);
            for (const auto& [name, rect] : kept)
                EXPECT_FALSE(bubble->geometry().intersects(rect))
                    << bubble->objectName().toStdString() << " over " << name.toStdString()
                    << " at " << surface->width() << "x" << surface->height();
            bubble->clear();
        }
    }
}

using WindowSizeTest = TableTest;

TEST_F(WindowSizeTest, TheSizeAndTheMaximisedStateSurviveARestart) {
    bot.reset();
    table->resize(900, 800);
    for (int i = 0; i < 100 && table->size() != QSize(900, 800); ++i)
        QApplication::processEvents();
    ASSERT_EQ(table->size(), QSize(900, 800));
    table->close();
    table = std::make_unique<Form1>(scheduler, messages, random, links);
    table->show();
    EXPECT_EQ(table->size(), QSize(900, 800));
    EXPECT_GT(table->tableScale().factor(), 1.5);

    table->showMaximized();
    for (int i = 0; i < 100 && !table->isMaximized(); ++i)
        QApplication::processEvents();
    ASSERT_TRUE(table->isMaximized());
    table->close();
    table = std::make_unique<Form1>(scheduler, messages, random, links);
    table->show();
    EXPECT_TRUE(table->isMaximized());
}

} // namespace
} // namespace sabilot::test
