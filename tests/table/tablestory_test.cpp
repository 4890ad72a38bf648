// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "rules/playkind.h"
#include "table/spokentable.h"
#include "table/tablestory.h"

#include <QImage>

namespace sabilot::test {
namespace {

// With the local seat at 1, seat s sits at place s - 1: bottom, left, top, right.
const QString SingleNames[4] = {QStringLiteral("YOU"), QStringLiteral("Comp.  2"),
                                QStringLiteral("Comp.  3"), QStringLiteral("Comp.  4")};

QString kindWord(const CardList& cards) {
    switch (cards.size()) {
    case 1:
        return QStringLiteral("single");
    case 2:
        return QStringLiteral("pair");
    case 3:
        return QStringLiteral("three of a kind");
    default:
        return playKindName(playKind(cards));
    }
}

class TableStoryTest : public TableTest {
protected:
    const TableStory& story() const { return table->story(); }
    // The places whose shown name is lit.
    std::vector<int> litPlaces() const {
        std::vector<int> lit;
        for (int place = 0; place < 4; ++place) {
            const QLabel* l = story().nameShown(place);
            if (!l->isHidden() && l->autoFillBackground() &&
                l->palette().color(QPalette::Window) == TableStory::LitFill)
                lit.push_back(place);
        }
        return lit;
    }
    // Plays the deal out, the bot moving for the local seat; check runs after every repaint.
    void playDeal(const std::function<void()>& check) {
        QObject::connect(table.get(), &Form1::tablePainted, table.get(), check);
        while (messages.shown.empty()) {
            if (bot->playIfMyTurn())
                continue;
            ASSERT_TRUE(scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.empty(); },
                                           600000));
        }
    }
};

TEST_F(TableStoryTest, TheSeatOnTurnIsLitAndTheTablePlayNamesWhoLaidItAndItsKind) {
    Seat lastLaid = 0;
    QObject::connect(table.get(), &Form1::moveMade, table.get(),
                     [&](int seat, bool pass, const CardList&) {
                         if (!pass)
                             lastLaid = static_cast<Seat>(seat);
                     });
    startSingle(deckWithOpener(103, 2));
    int checked = 0;
    playDeal([&] {
        const GameState& s = g();
        // Single play shows every seat by its score board name, in place of the hidden labels.
        for (int place = 0; place < 4; ++place) {
            ASSERT_FALSE(story().nameShown(place)->isHidden());
            EXPECT_EQ(story().nameShown(place)->text(), SingleNames[place]);
            EXPECT_TRUE(table->lblPName[place]->isHidden());
        }
        if (s.nPlayerWinner == 0)
            EXPECT_EQ(litPlaces(), std::vector<int>{s.turnSeat - 1});
        else
            EXPECT_TRUE(litPlaces().empty());
        const QLabel* label = story().tablePlayLabel();
        if (!s.tablePlay) {
            EXPECT_TRUE(label->isHidden());
            return;
        }
        ASSERT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(),
                  SingleNames[lastLaid - 1] + QStringLiteral(": ") + kindWord(*s.tablePlay));
        // It stands above the cards and leaves them uncovered.
        EXPECT_LE(label->geometry().bottom(), 150);
        EXPECT_GT(label->geometry().top(), 111);
        ++checked;
    });
    EXPECT_GT(checked, 10);
    // The winning play keeps its label while the result is up.
    EXPECT_FALSE(story().tablePlayLabel()->isHidden());
    EXPECT_TRUE(story().tablePlayLabel()->text().startsWith(SingleNames[g().nPlayerWinner - 1]));
}

TEST_F(TableStoryTest, TheLitNameShowsAsAPlateOnTheGreen) {
    startSingle(deckWithOpener(11, 1));
    ASSERT_TRUE(bot->myTurn());
    const QImage shot = table->surface()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto pixelIn = [&](const QLabel* l) {
        const QPoint at = l->geometry().topLeft() + QPoint(3, 3);
        return shot.pixelColor(qRound(at.x() * dpr), qRound(at.y() * dpr));
    };
    EXPECT_EQ(pixelIn(story().nameShown(0)), TableStory::LitFill);
    for (int place = 1; place < 4; ++place)
        EXPECT_EQ(pixelIn(story().nameShown(place)), QColor(0, 128, 0)) << place;
}

} // namespace
} // namespace sabilot::test
