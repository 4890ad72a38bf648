// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "rules/playdeal.h"
#include "rules/playkind.h"
#include "table/lastplays.h"
#include "table/spokentable.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace sabilot::test {
namespace {

// Checks the panel of the last plays: its row text, its spoken text, keyboard access, the
// remembered on/off choice and its effect on the table's size. The tests start a deal on the
// fixture's table, let the bot move for the local seat while the scheduler runs the rest, then
// read the rows back from the list widget. The longest test also plays the same deck through the
// rules engine and builds the expected rows from its events, so the two must agree move for move.
// Names is indexed by seat minus one, seat 1 being the local player.
const QString Names[4] = {QStringLiteral("YOU"), QStringLiteral("Comp.  2"),
                          QStringLiteral("Comp.  3"), QStringLiteral("Comp.  4")};

class LastPlaysTest : public TableTest {
protected:
    QListWidget* list() const { return table->lastPlays()->list(); }
    QStringList rows(int role = Qt::DisplayRole) const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            const QVariant v = list()->item(i)->data(role);
            // A row without words of its own for the screen reader is read by its text.
            out.append(v.isValid() ? v.toString() : list()->item(i)->text());
        }
        return out;
    }
    // Takes turns between the bot and the scheduler until the message count reaches deals. The
    // count is a total since messages was last emptied, not a number of further results. A failed
    // assertion leaves this helper but not the calling test.
    void playUntilResult(qsizetype deals) {
        while (messages.shown.size() < deals) {
            if (bot->playIfMyTurn())
                continue;
            ASSERT_TRUE(scheduler.runUntil(
                [&] { return bot->myTurn() || messages.shown.size() >= deals; }, 600000));
        }
    }
};

// The ten is the case that differs: one letter in the code, two digits on screen, so TH becomes
// three characters.
TEST(LastPlaysRows, CardsShowByFaceAndSuitSign) {
    const struct {
        const char* card;
        const char16_t* shown;
    } cases[] = {{"3C", u"3\u2663"},
                 {"TH", u"10\u2665"},
                 {"AS", u"A\u2660"},
                 {"QD", u"Q\u2666"},
                 {"2D", u"2\u2666"}};
    for (const auto& c : cases)
        EXPECT_EQ(LastPlays::shortName(card(c.card)), QString::fromUtf16(c.shown)) << c.card;
}

TEST_F(LastPlaysTest, ListsEveryMoveOfTheDealInOrderAndStartsAfreshEachDeal) {
    // The engine plays the same deal, the local seat moving as the bot does.
    Deck deck = deckWithOpener(103, 2);
    // The first thirteen cards are seat 1's. They are sorted before the engine and the table
    // receive the deck, so both start from the same card order.
    sortHand(std::span(deck).first(13));
    Deal engine(deck);
    struct Rows final : DealObserver {
        QStringList shown;
        QStringList spoken;
        int moves = 0;
        // A Clear row names the seat that last laid cards, not the last to pass: if seat 2 plays
        // and the others pass, the row reads "Buena Mano: Comp.  2 leads". Passes therefore leave
        // this alone, and a play must precede the first Clear, as seat 0 has no name.
        Seat lastLaid = 0;
        void onEvent(const DealEvent& e) override {
            if (e.kind == DealEvent::Kind::Clear) {
                shown.append(QStringLiteral("Buena Mano: ") + Names[lastLaid - 1] +
                             (lastLaid == 1 ? QStringLiteral(" lead") : QStringLiteral(" leads")));
                spoken.append(shown.back());
                return;
            }
            // Clear has returned by now, so lead rows stay out of this count, which is later
            // compared with the recorded moves.
            ++moves;
            const QString who = Names[e.seat - 1];
            if (e.kind == DealEvent::Kind::Pass) {
                shown.append(who + QStringLiteral(": pass"));
                spoken.append(who + QStringLiteral(" passed"));
                return;
            }
            lastLaid = e.seat;
            QStringList cards;
            for (CardIndex c : e.cards)
                cards.append(LastPlays::shortName(c));
            shown.append(who + QStringLiteral(": ") + playKindName(playKind(e.cards)) +
                         QLatin1Char(' ') + cards.join(QLatin1Char(' ')));
            spoken.append(who + QStringLiteral(" played ") + playPhrase(e.cards));
        }
    } expected;
    playComputerDeal(engine, &expected);
    // Without a lead row in this deal, the comparison below would pass with that kind of row
    // untested.
    ASSERT_TRUE(expected.shown.join(u'|').contains(QStringLiteral("Buena Mano")));

    startSingle(deck);
    playUntilResult(1);
    EXPECT_EQ(rows(), expected.shown) << rows().join(u'\n').toStdString();
    EXPECT_EQ(rows(Qt::AccessibleTextRole), expected.spoken);

    // The next deal's list holds its own moves only.
    scheduler.advance(1);
    ASSERT_EQ(table->dealNumber(), 2);
    // The recorded moves run on across deals, so subtracting the first deal's count leaves those
    // of the second.
    EXPECT_EQ(list()->count(), static_cast<int>(moves.size()) - expected.moves);
}

TEST_F(LastPlaysTest, TheKeyboardReachesTheListAndAScreenReaderReadsItsRowsInWords) {
    table->lastPlays()->shownAction()->trigger();
    // Seat 3 opens the moment the deal starts; then the local seat has the table.
    startSingle(deckWithOpener(11, 3));
    ASSERT_GE(list()->count(), 1);
    table->activateWindow();
    // Tab moves the focus only in an active window, so the test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    table->surface()->setFocus();
    // The focus widget is asked for again at each step because every Tab may have moved it; six
    // steps bound the search.
    for (int tab = 0; tab < 6 && !list()->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(list()->hasFocus());

    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Last Plays"));
    QAccessibleInterface* first = nullptr;
    for (int i = 0; i < shown->childCount() && !first; ++i)
        if (shown->child(i)->role() == QAccessible::ListItem)
            first = shown->child(i);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(QAccessible::Name),
              QStringLiteral("Comp.  3 played ") + playPhrase(moves[0].cards));
}

TEST_F(LastPlaysTest, SwitchedInTheViewMenuAndRememberedTheTableKeepsItsSizeWithoutIt) {
    QAction* shown = table->lastPlays()->shownAction();
    EXPECT_FALSE(shown->isChecked());
    EXPECT_TRUE(table->lastPlays()->isHidden());
    const QSize classic = table->size();

    shown->trigger();
    EXPECT_FALSE(table->lastPlays()->isHidden());
    // One turn of the event loop lets the pending layout and resize happen before sizes are read.
    QTest::qWait(0);
    EXPECT_GT(table->width(), classic.width());
    EXPECT_EQ(table->surface()->size(), QSize(545, 485));
    EXPECT_TRUE(table->lastPlays()->geometry().left() >= table->surface()->geometry().right());

    // A table opened later finds it on.
    {
        // Built while the first table still exists, so the choice must be stored when it is
        // switched, not when the table closes.
        Form1 later(scheduler, messages, random, links);
        later.show();
        EXPECT_TRUE(later.lastPlays()->shownAction()->isChecked());
        EXPECT_FALSE(later.lastPlays()->isHidden());
    }
    shown->trigger();
    EXPECT_TRUE(table->lastPlays()->isHidden());
    QTest::qWait(0);
    EXPECT_EQ(table->size(), classic);
    Form1 again(scheduler, messages, random, links);
    EXPECT_FALSE(again.lastPlays()->shownAction()->isChecked());
}

TEST_F(LastPlaysTest, AFiveCardRowReadsWholeAtTheClassicSizeWithoutAHorizontalScrollBar) {
    table->lastPlays()->shownAction()->trigger();
    QTest::qWait(0);
    ASSERT_EQ(table->surface()->size(), QSize(545, 485));
    // Four tens make a wide row, since each takes three characters where the queen takes two.
    const CardList five = {card("TH"), card("TD"), card("TC"), card("TS"), card("QH")};
    table->lastPlays()->addMove(Names[2], false, five);
    table->lastPlays()->addMove(Names[3], true, {});
    QTest::qWait(0);
    EXPECT_FALSE(list()->horizontalScrollBar()->isVisible());
    // The item delegate insets its text by this much on each side, hence twice the margin below.
    const int margin = list()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    for (int i = 0; i < list()->count(); ++i) {
        const QListWidgetItem* row = list()->item(i);
        const QRect shown = list()->visualItemRect(row);
        EXPECT_LT(shown.right(), list()->viewport()->width()) << i;
        // The text laid out in the row's width, wrapped at words, fits in the row's height.
        const QRect text = list()->fontMetrics().boundingRect(
            QRect(0, 0, shown.width() - 2 * margin, 10000), Qt::TextWordWrap, row->text());
        // Wrapping breaks between words, so a single word wider than the row would show up here as
        // excess width.
        EXPECT_LE(text.width(), shown.width() - 2 * margin) << row->text().toStdString();
        EXPECT_LE(text.height(), shown.height()) << row->text().toStdString();
    }
}

TEST_F(LastPlaysTest, AGrownTableKeepsItsScaleWhenThePanelOpensAndCloses) {
    table->resize(2 * Form1::SurfaceWidth, 2 * Form1::SurfaceHeight + table->menuBar()->height());
    QTest::qWait(0);
    // The size is measured after the resize, so the test compares against what the layout really
    // gave, not an assumed double.
    const QSize grown = table->surface()->size();
    for (const bool on : {true, false}) {
        table->lastPlays()->shownAction()->setChecked(on);
        QTest::qWait(0);
        EXPECT_EQ(table->surface()->size(), grown) << (on ? "opened" : "closed");
    }
}

} // namespace
} // namespace sabilot::test
