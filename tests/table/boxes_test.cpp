// SPDX-License-Identifier: MIT
// The message boxes of the table: whose turn they belong to, the clock under them, and where
// the result of a deal is shown.
#include "tablefixture.h"

#include <QPixmap>

namespace sabilot::test {
namespace {

class BoxesTest : public TableTest {
protected:
    // Boxes stay open until the test closes them.
    void SetUp() override {
        TableTest::SetUp();
        messages.answerDelayMs = -1;
    }
    // A slot of the local hand whose card a single on the table beats, or -1.
    int lowerSlot() {
        const GameState& s = g();
        if (!s.tablePlay || s.tablePlay->size() != 1)
            return -1;
        const int onTable = kTables.strengthOf[(*s.tablePlay)[0]];
        for (int slot = 0; slot < HandSlots; ++slot) {
            const CardIndex c = s.deal.hand(s.nYou)[slot];
            if (isCard(c) && kTables.strengthOf[c] < onTable)
                return slot;
        }
        return -1;
    }
    // Drops a card the table refuses; the refusal stays open.
    void refuse(int slot) {
        const int before = messages.openCount();
        bot->clickSlot(slot);
        bot->pressDrop();
        ASSERT_EQ(messages.openCount(), before == 0 ? 1 : before);
        EXPECT_EQ(messages.shown.back().text, QStringLiteral("Player  1: Your card is lower"));
    }
    // The first following turn of a seeded deal that seat 1 opens where a card can be refused.
    int toRefusableTurn() {
        for (std::uint64_t seed = 1; seed < 40; ++seed) {
            startSingle(deckWithOpener(seed, 1));
            bot->clickSlot(slotOf("3C"));
            bot->pressDrop();
            if (!runToMyTurn())
                continue;
            if (const int slot = lowerSlot(); slot >= 0)
                return slot;
        }
        ADD_FAILURE() << "no deal gives a refusal";
        return -1;
    }
};

TEST_F(BoxesTest, TheClockStandsStillUnderARefusalAndTheRefusalGoesWithItsTurn) {
    const int slot = toRefusableTurn();
    ASSERT_GE(slot, 0);
    scheduler.advance(3000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 18"));
    refuse(slot);
    const std::size_t before = moves.size();
    // Left open far past the turn's time, the box keeps the turn.
    scheduler.advance(120 * 1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 18"));
    EXPECT_EQ(moves.size(), before);
    EXPECT_TRUE(bot->myTurn());
    // Closed, the clock goes on where it stood.
    messages.answerAll();
    scheduler.advance(1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 17"));

    // A second refusal, then the turn ends with a pass: the box goes with it.
    bot->clickSlot(slot);
    refuse(slot);
    bot->pressPass();
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_TRUE(moves.back().pass);
    EXPECT_EQ(messages.openCount(), 0);
    EXPECT_EQ(messages.mostOpen, 1);
}

TEST_F(BoxesTest, ADealWithRefusalsLeftOpenNeverShowsTwoBoxes) {
    startSingle(deckWithOpener(3, 1));
    int refusals = 0;
    const qint64 end = scheduler.now() + 3600 * 1000;
    auto resultUp = [&] {
        return !messages.shown.isEmpty() && messages.shown.back().icon == MessageIcon::Information;
    };
    while (!resultUp() && scheduler.now() < end) {
        if (bot->myTurn()) {
            if (const int slot = lowerSlot(); slot >= 0 && messages.openCount() == 0) {
                refuse(slot);
                ++refusals;
                // The refusal is left open while the clock would have run out twice over.
                scheduler.advance(45 * 1000);
                ASSERT_TRUE(bot->myTurn());
            }
            bot->playIfMyTurn();
            continue;
        }
        scheduler.runUntil([&] { return bot->myTurn() || resultUp(); }, end - scheduler.now());
    }
    ASSERT_TRUE(resultUp()) << "the deal did not end";
    EXPECT_GT(refusals, 0) << "the deal had no refusal to leave open";
    EXPECT_EQ(messages.openCount(), 1);
    EXPECT_EQ(messages.mostOpen, 1);
    // The result still starts the next deal once closed.
    const int dealsBefore = table->dealNumber();
    messages.answerAll();
    EXPECT_EQ(table->dealNumber(), dealsBefore + 1);
}

TEST_F(BoxesTest, TheResultLeavesTheWinningCardsInSight) {
    messages.answerDelayMs = 0;
    startSingle(deckWithOpener(5, 2));
    const qint64 end = scheduler.now() + 3600 * 1000;
    while (table->dealNumber() == 1 && messages.shown.isEmpty() && scheduler.now() < end) {
        if (!bot->playIfMyTurn())
            scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.isEmpty(); },
                               end - scheduler.now());
    }
    ASSERT_EQ(messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& box = messages.shown.front();
    EXPECT_TRUE(box.title == QStringLiteral("WINNER") ||
                box.title == QStringLiteral("SABILOT X 2"));
    // The winning play still lies on the table, and the box was told to leave it in sight.
    const QRect cards = table->tablePlayRect();
    ASSERT_FALSE(cards.isEmpty());
    const QRect global(table->surface()->mapToGlobal(cards.topLeft()), cards.size());
    EXPECT_TRUE(box.keepClear.contains(global));
    const QImage image = table->tablePixmap().toImage();
    const qreal dpr = table->tablePixmap().devicePixelRatio();
    EXPECT_NE(image.pixelColor(qRound((cards.left() + 30) * dpr), qRound((cards.top() + 48) * dpr)),
              QColor(0, 128, 0));
}

struct PlaceCase {
    const char* name;
    QRect screen;
    std::optional<QPoint> at;
};

TEST(PlaceBeside, RightThenLeftThenBelowTheCardsThenAboveThem) {
    const QRect frame(100, 100, 553, 513);
    const QSize box(260, 240);
    const QRect cards(330, 300, 190, 110);
    const PlaceCase cases[] = {
        {"room on the right", {0, 0, 1280, 1024}, QPoint(661, 100)},
        {"room on the left only", {-300, 0, 1000, 1024}, QPoint(-168, 100)},
        {"no room beside: below the cards", {100, 0, 600, 1024}, QPoint(294, 418)},
        {"nor below: above the cards", {100, 0, 600, 560}, QPoint(294, 52)},
        {"a screen too small for any place", {100, 100, 300, 300}, std::nullopt},
    };
    for (const PlaceCase& c : cases) {
        const std::optional<QPoint> at = placeBeside(frame, box, c.screen, cards);
        EXPECT_EQ(at, c.at) << c.name;
        if (at) {
            EXPECT_TRUE(c.screen.contains(QRect(*at, box))) << c.name;
            EXPECT_FALSE(QRect(*at, box).intersects(cards)) << c.name;
        }
    }
}

} // namespace
} // namespace sabilot::test
