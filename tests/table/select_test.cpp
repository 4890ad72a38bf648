// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include <QTest>

namespace sabilot::test {
namespace {

// A local opening turn with a full hand (spacing 18); the table play is set by each case.
class SelectTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // The game starts before the signal is connected, so paints made while dealing are not
        // counted and each test begins at 0.
        startSingle(deckWithOpener(21, 1));
        QObject::connect(table.get(), &Form1::tablePainted, table.get(), [this] { ++paints; });
    }
    // Calls the form's handler directly with table coordinates, so no Qt mouse event is involved.
    void click(int x, int y) { table->Form_MouseDown(1, 0, x, y); }
    void clickSlot(int slot) {
        const QPoint p = TableBot::cardPoint(*table, slot);
        click(p.x(), p.y());
    }
    // Slots in ascending order, whatever order they were clicked in; order() below keeps the click
    // order.
    std::vector<int> marked() {
        std::vector<int> out;
        for (int s = 0; s < 13; ++s)
            if (g().choice.selected[s])
                out.push_back(s);
        return out;
    }
    std::vector<int> order() {
        std::vector<int> out;
        for (int i = 0; i < g().choice.selCount; ++i)
            out.push_back(g().choice.selOrder[i]);
        return out;
    }
    // Puts the cards numbered 0 to cards - 1 on the table. The cases differ only in how many there
    // are, which sets how many cards a reply may mark.
    void tableOf(int cards) {
        CardList play;
        for (int i = 0; i < cards; ++i)
            play.push_back(static_cast<CardIndex>(i));
        g().tablePlay = play;
    }
    int paints = 0;
};

struct HitCase {
    int x;
    int y;
    int slot; // -1: no card
};

TEST_F(SelectTest, HitZonesAreStrictAndTheLastCardIsWider) {
    // The x values below are worked out for this spacing and mean nothing at another.
    ASSERT_EQ(g().shown.handSpacing, 18);
    // Slot s starts at x = 110 + 18 * s and is hit from 1 to 16 pixels further on: slot 1 starts
    // at 128 and takes 129 to 144. The last slot starts at 326 and takes 327 to 392, as no card
    // covers it. Downwards, 350 is the first row that counts.
    const HitCase cases[] = {
        {110, 400, -1},
        {111, 400, 0},
        {126, 400, 0},
        {127, 400, -1},
        {128, 400, -1},
        {129, 400, 1},
        {144, 400, 1},
        {145, 400, -1},
        {111 + 18 * 11, 400, 11},
        {126 + 18 * 11, 400, 11},
        {327, 400, 12},
        {392, 400, 12},
        {393, 400, -1},
        {111, 350, 0},
        {111, 349, -1},
        {111, 484, 0},
        {60, 400, -1},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(table->slotAt(c.x, c.y), c.slot) << c.x << "," << c.y;

    // Through the handler: a hit toggles the slot and repaints.
    for (const HitCase& c : cases) {
        // Clicks above the hand do not repaint, so they have a test of their own.
        if (c.y < 350)
            continue;
        const auto before = g().choice.selected;
        const int paintsBefore = paints;
        click(c.x, c.y);
        EXPECT_EQ(paints, paintsBefore + 1) << c.x;
        // With slot -1 no s matches, so a miss must leave all thirteen as they were, though it
        // still repaints.
        for (int s = 0; s < 13; ++s)
            EXPECT_EQ(g().choice.selected[s], s == c.slot ? !before[s] : before[s])
                << c.x << " " << s;
        if (c.slot >= 0)
            click(c.x, c.y); // back as it was
    }
}

TEST_F(SelectTest, IgnoredClicksChangeAndPaintNothing) {
    click(111, 349);
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(marked().empty());
    // While the lobby holds no seat.
    g().nYou = NotSeated;
    click(111, 400);
    EXPECT_EQ(paints, 0);
    g().nYou = 1;
    EXPECT_TRUE(marked().empty());
}

TEST_F(SelectTest, LeadingMarksUpToFiveInAnyOrder) {
    // No play on the table is what makes this a lead.
    ASSERT_FALSE(g().tablePlay.has_value());
    for (int s : {4, 0, 9, 2, 7})
        clickSlot(s);
    EXPECT_EQ(marked(), std::vector<int>({0, 2, 4, 7, 9}));
    EXPECT_EQ(g().choice.moveCount, 5);
    // A full lead refuses another card, where a reply to one, two or three cards drops its oldest
    // mark instead.
    clickSlot(11); // no sixth card
    EXPECT_EQ(marked(), std::vector<int>({0, 2, 4, 7, 9}));
    // Unmarking still works when five are marked, and brings the count down to 4.
    clickSlot(9);
    EXPECT_EQ(marked(), std::vector<int>({0, 2, 4, 7}));
    EXPECT_EQ(g().choice.moveCount, 4);
    // A lead leaves the click order alone.
    EXPECT_EQ(g().choice.selCount, 0);
}

// One run of clicks. The marked slots are listed in ascending order, the order field as clicked;
// onTable 0 stands for a lead in the keyboard test.
struct FollowCase {
    const char* name;
    int onTable;
    std::vector<int> clicks;
    std::vector<int> marked;
    std::vector<int> order;
};

// For the pair, 3 and 5 fill the reply, then 8 pushes out 3, the oldest, leaving 5, 8. For the
// unmarking case, clicks on 8, 3, 5 and again 3 take out the middle entry and close the gap, so
// the order is 8, 5 while the marks read 5, 8.
const FollowCase followCases[] = {
    {"single moves the mark", 1, {3, 5}, {5}, {5}},
    {"pair drops the first", 2, {3, 5, 8}, {5, 8}, {5, 8}},
    {"unmark keeps the others in order", 3, {8, 3, 5, 3}, {5, 8}, {8, 5}},
    {"five full refuses a sixth", 5, {0, 1, 2, 3, 4, 6}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    {"trio rolls over twice", 3, {0, 1, 2, 3, 4}, {2, 3, 4}, {2, 3, 4}},
};

TEST_F(SelectTest, FollowingKeepsTheLatestClicks) {
    for (const FollowCase& c : followCases) {
        // The cases share one table, so marks, count and order must all be empty before the next
        // one starts.
        clearSelections(g());
        g().choice.selCount = 0;
        g().choice.selOrder.fill(NoCard);
        tableOf(c.onTable);
        for (int s : c.clicks)
            clickSlot(s);
        EXPECT_EQ(marked(), c.marked) << c.name;
        EXPECT_EQ(order(), c.order) << c.name;
        EXPECT_EQ(g().choice.moveCount, g().choice.selCount) << c.name;
        // Entries past the count must be emptied too, so a dropped or unmarked card leaves no
        // stale slot behind.
        for (int i = g().choice.selCount; i < 5; ++i)
            EXPECT_EQ(g().choice.selOrder[i], NoCard) << c.name;
    }
}

// Space on a card marks exactly as a click on it; the cases mix the two and must agree with
// clicks alone, slot for slot and in the same order.
TEST_F(SelectTest, KeysMarkAsClicksDo) {
    // Home gives a known start and Right walks to the slot. The guard ends the walk if the focus
    // stops moving, and the assertion then leaves only this lambda, not the test.
    auto keyTo = [this](int slot) {
        QTest::keyClick(table->surface(), Qt::Key_Home);
        for (int guard = 0; guard < 13 && table->focusSlot() < slot; ++guard)
            QTest::keyClick(table->surface(), Qt::Key_Right);
        ASSERT_EQ(table->focusSlot(), slot);
        QTest::keyClick(table->surface(), Qt::Key_Space);
    };
    std::vector<FollowCase> cases(std::begin(followCases), std::end(followCases));
    // Five marks, then 11 is refused and 9 is unmarked, leaving four. The order stays empty
    // because a lead keeps none.
    cases.push_back({"leading, no sixth", 0, {4, 0, 9, 2, 7, 11, 9}, {0, 2, 4, 7}, {}});
    for (const FollowCase& c : cases) {
        for (int mixed = 0; mixed < 3; ++mixed) {
            clearSelections(g());
            g().choice.selCount = 0;
            g().choice.selOrder.fill(NoCard);
            if (c.onTable > 0)
                tableOf(c.onTable);
            else
                g().tablePlay.reset();
            // 0: keys alone; 1: keys then clicks by turns; 2: clicks then keys by turns.
            for (std::size_t i = 0; i < c.clicks.size(); ++i) {
                // With mixed 1 the even steps use the keyboard, with mixed 2 the odd ones.
                const bool byKey = mixed == 0 || (i % 2 == 0) == (mixed == 1);
                if (byKey)
                    keyTo(c.clicks[i]);
                else
                    clickSlot(c.clicks[i]);
            }
            EXPECT_EQ(marked(), c.marked) << c.name << " " << mixed;
            EXPECT_EQ(order(), c.order) << c.name << " " << mixed;
            // Compared with the marks rather than selCount, which stays 0 in the leading case.
            EXPECT_EQ(g().choice.moveCount, static_cast<int>(c.marked.size())) << c.name;
        }
    }
}

} // namespace
} // namespace sabilot::test
