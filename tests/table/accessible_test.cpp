// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "cards/cardfaces.h"
#include "rules/computer.h"
#include "rules/playdeal.h"
#include "table/spokentable.h"
#include "table/tablestory.h"

#include <QAccessible>
#include <QTest>

namespace sabilot::test {
namespace {

TEST(SpokenTable, CardsAndPlaysAsTheyAreSaid) {
    // Each phrase lists the cards in the order they are written here, so a case fixes the order as
    // well as the name of the play.
    const struct {
        std::vector<const char*> cards;
        const char* said;
    } cases[] = {
        {{"QH"}, "the Queen of hearts"},
        {{"3C"}, "the 3 of clubs"},
        {{"TD"}, "the 10 of diamonds"},
        {{"AS"}, "the Ace of spades"},
        {{"9C", "9H"}, "a pair of nines"},
        {{"6S", "6C", "6D"}, "three sixes"},
        {{"3C", "4D", "5H", "6S", "7C"},
         "a straight: 3 of clubs, 4 of diamonds, 5 of hearts, 6 of spades, 7 of clubs"},
        {{"3H", "8H", "TH", "JH", "KH"},
         "a flush: 3 of hearts, 8 of hearts, 10 of hearts, Jack of hearts, King of hearts"},
        {{"4C", "4S", "4H", "JD", "JC"},
         "a full house: 4 of clubs, 4 of spades, 4 of hearts, Jack of diamonds, Jack of clubs"},
        {{"8C", "8S", "8H", "8D", "2C"},
         "four of a kind: 8 of clubs, 8 of spades, 8 of hearts, 8 of diamonds, 2 of clubs"},
        {{"9S", "TS", "JS", "QS", "KS"},
         "a royal: 9 of spades, 10 of spades, Jack of spades, Queen of spades, King of spades"},
        // Named by the rules: no run goes past the 2, and the ace runs low as well as high.
        {{"JC", "QC", "KC", "AC", "2C"},
         "a flush: Jack of clubs, Queen of clubs, King of clubs, Ace of clubs, 2 of clubs"},
        {{"AH", "2H", "3H", "4H", "5H"},
         "a royal: Ace of hearts, 2 of hearts, 3 of hearts, 4 of hearts, 5 of hearts"},
    };
    for (const auto& c : cases) {
        CardList play;
        for (const char* name : c.cards)
            play.push_back(card(name));
        EXPECT_EQ(playPhrase(play), QString::fromLatin1(c.said));
    }
    // An empty slot has no name at all, not a placeholder that would be read out.
    EXPECT_EQ(cardName(NoCard), QString());
}

// Looks up the parts of the table's accessibility tree by role or by name, so that the tests do
// not depend on where a part stands among the children.
class AccessibleTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // Qt gives keyboard focus only to widgets of the active window, and the tests read focus
        // from the tree. A failed assertion here also keeps the test body from running.
        table->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    }
    QAccessibleInterface* surface() {
        return QAccessible::queryAccessibleInterface(table->surface());
    }
    // The first child with the role, or null when there is none, so callers assert the result
    // before using it.
    QAccessibleInterface* childByRole(QAccessibleInterface* of, QAccessible::Role role) {
        for (int i = 0; i < of->childCount(); ++i)
            if (of->child(i) && of->child(i)->role() == role)
                return of->child(i);
        return nullptr;
    }
    // Unlike childByRole(), this expects no child to be null.
    QStringList names(QAccessibleInterface* of) {
        QStringList out;
        for (int i = 0; i < of->childCount(); ++i)
            out.append(of->child(i)->text(QAccessible::Name));
        return out;
    }
};

TEST_F(AccessibleTest, TheHandIsAListOfCardsWithTheirMarks) {
    // Seat 1 opens this deal, so the first local turn comes with all 13 cards still in the hand
    // and nothing on the table.
    startSingle(deckWithOpener(21, 1));
    ASSERT_TRUE(runToMyTurn());
    QAccessibleInterface* s = surface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->role(), QAccessible::Client);
    QAccessibleInterface* hand = childByRole(s, QAccessible::List);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->text(QAccessible::Name), QStringLiteral("Your hand"));
    ASSERT_EQ(hand->childCount(), 13);
    for (int i = 0; i < 13; ++i) {
        QAccessibleInterface* item = hand->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), cardName(g().deal.hand(1)[i]));
        // Parent and index must agree with child(i), since a screen reader walks the tree in both
        // directions.
        EXPECT_EQ(item->parent(), hand);
        EXPECT_EQ(hand->indexOfChild(item), i);
        EXPECT_FALSE(item->state().selected);
    }
    // The keyboard's card is the focused one; Space marks it.
    // Return with nothing marked says what to do.
    QTest::keyClick(table->surface(), Qt::Key_Return);
    // This Return must not make a move either: the count of exactly one move further down would
    // show it.
    EXPECT_TRUE(table->dealLog().last().startsWith(QStringLiteral("Nothing marked")));
    QTest::keyClick(table->surface(), Qt::Key_Space);
    EXPECT_TRUE(hand->child(0)->state().selected);
    EXPECT_TRUE(hand->child(0)->state().focused);
    // The mark is said as Space makes it, and with the card when the keys come back to it.
    const QString first = cardName(g().deal.hand(1)[0]);
    EXPECT_EQ(table->dealLog().last(), first + QStringLiteral(" marked"));
    EXPECT_EQ(hand->child(0)->text(QAccessible::Name), first + QStringLiteral(", marked"));
    EXPECT_EQ(s->focusChild(), hand->child(0));
    QTest::keyClick(table->surface(), Qt::Key_Right);
    EXPECT_TRUE(hand->child(1)->state().focused);
    EXPECT_FALSE(hand->child(1)->state().selected);
    // A card lies where its focus frame is drawn: a strip of the fan, the last card whole.
    auto onScreen = [this](const QRect& classic) {
        const QRect r = table->tableScale().toSurface(classic);
        return QRect(table->surface()->mapToGlobal(r.topLeft()), r.size());
    };
    EXPECT_EQ(hand->child(1)->rect(), onScreen(table->focusRect()));
    QTest::keyClick(table->surface(), Qt::Key_End);
    EXPECT_EQ(hand->child(12)->rect(), onScreen(table->focusRect()));
    EXPECT_EQ(table->focusRect().width(), CardPixelWidth);
    // The union is the smallest rect around both, so the list reaches from the left edge of the
    // first strip to the right edge of the last, whole card.
    EXPECT_EQ(hand->rect(), hand->child(0)->rect() | hand->child(12)->rect());

    // The real widgets stay in the tree after the painted parts.
    int buttons = 0;
    for (int i = 0; i < s->childCount(); ++i) {
        // The index must lead back to the same child for painted parts and real widgets alike,
        // although both share one numbering.
        EXPECT_EQ(s->indexOfChild(s->child(i)), i);
        buttons += s->child(i)->role() == QAccessible::Button ? 1 : 0;
    }
    EXPECT_GE(buttons, 2);
    const QStringList texts = names(s);
    EXPECT_TRUE(texts.contains(QStringLiteral("The table is empty")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Player 2: 13 cards")))
        << texts.join(u'|').toStdString();

    // The 3 of clubs played: one card fewer, and the table says what lies on it.
    QTest::keyClick(table->surface(), Qt::Key_Return);
    // Right and End moved only the focus. The mark that Space set is still on slot 0, so Return
    // plays that card and not the focused last one.
    ASSERT_EQ(moves.size(), 1u);
    // The interfaces fetched at the start are asked again after the move, so they must answer from
    // the present hand. The list counts the cards held, not the 13 slots.
    EXPECT_EQ(hand->childCount(), 12);
    EXPECT_FALSE(names(hand).contains(cardName(card("3C"))));
    EXPECT_TRUE(names(s).contains(QStringLiteral("On the table: the 3 of clubs")))
        << names(s).join(u'|').toStdString();
}

TEST_F(AccessibleTest, EveryEventOfADealIsAnnouncedInOrder) {
    Deck deck = deckWithOpener(103, 2);
    // Sorted before the engine copy of the deal is built, and the same deck goes to the table
    // below, so both runs start from the same order of cards.
    sortHand(std::span(deck).first(13));
    Deal engine(deck);
    std::vector<ReportedMove> expected;
    // Collects the engine's plays and passes in order. Clears are left out because they are no
    // seat's move, and the list is held by reference, so it must outlive the observer.
    struct Moves final : DealObserver {
        std::vector<ReportedMove>& out;
        explicit Moves(std::vector<ReportedMove>& o)
            : out(o) {}
        void onEvent(const DealEvent& e) override {
            if (e.kind != DealEvent::Kind::Clear)
                out.push_back({e.seat, e.kind == DealEvent::Kind::Pass, e.cards, 0});
        }
    } observer(expected);
    // The engine plays the whole deal first, with the computer choosing for every seat. The bot
    // also picks the computer's move for seat 1, which is why the table is expected to repeat the
    // deal move for move.
    const DealResult result = playComputerDeal(engine, &observer);

    startSingle(deck);
    // The deal is over once a box is shown. After a move by the bot the condition is tested again
    // before any waiting, as that move may itself have ended the deal; otherwise time runs until
    // the next local turn or the box, and a stall fails the assertion.
    while (messages.shown.empty()) {
        if (bot->playIfMyTurn())
            continue;
        ASSERT_TRUE(
            scheduler.runUntil([&] { return bot->myTurn() || !messages.shown.empty(); }, 600000));
    }
    const QStringList log = table->dealLog();
    QStringList said;
    for (const ReportedMove& m : expected) {
        // Each seat by the name its plate shows.
        const QString who =
            m.seat == 1 ? QStringLiteral("You") : table->story().plate(m.seat - 1)->text();
        said.append(who + (m.pass ? QStringLiteral(" passed")
                                  : QStringLiteral(" played ") + playPhrase(m.cards)));
    }
    QStringList movesSaid;
    // Keeps plays and passes alone; lines about the turn, the new deal, the clears and the result
    // have no counterpart in the engine's list.
    for (const QString& line : log)
        if (line.contains(QStringLiteral(" played ")) || line.endsWith(QStringLiteral(" passed")))
            movesSaid.append(line);
    EXPECT_EQ(movesSaid, said) << log.join(u'\n').toStdString();

    // Each local move follows the announcement of the local turn.
    for (qsizetype i = 0; i < log.size(); ++i) {
        // The index test comes first, so a local move at the very start of the log fails the check
        // without reading before the list.
        if (log[i].startsWith(QStringLiteral("You "))) {
            EXPECT_TRUE(i > 0 && log[i - 1].startsWith(QStringLiteral("Your turn")))
                << log[i].toStdString();
        }
    }
    // The deal begins with its opener, who plays; the opening is no clear; each clear names
    // the seat that leads, which then plays.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("New deal: Comp.  2 opens"));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Comp.  2 played "))) << log[1].toStdString();
    int clears = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (!log[i].startsWith(QStringLiteral("Buena Mano: ")))
            continue;
        ++clears;
        // "Buena Mano: " is 12 characters long, and cutting at " lead" fits both "lead" and
        // "leads": "Buena Mano: You lead" leaves "You".
        const QString who = log[i].mid(12).section(QStringLiteral(" lead"), 0, 0);
        ASSERT_LT(i + 1, log.size());
        // When the local seat leads, its turn is announced between the clear and the play, so the
        // line after that is taken. If the log ended there, the turn line itself would be compared
        // and the check would fail.
        const QString next =
            log[i + 1].startsWith(QStringLiteral("Your turn")) && i + 2 < log.size() ? log[i + 2]
                                                                                     : log[i + 1];
        EXPECT_TRUE(next.startsWith(who + QStringLiteral(" played "))) << next.toStdString();
    }
    // Without a single clear the loop above would have checked nothing.
    EXPECT_GT(clears, 0);
    // The winner comes from the engine's run, so this also ties the end of the table's deal to the
    // engine's.
    EXPECT_TRUE(log.back().startsWith(messages.shown.back().title +
                                      QStringLiteral(". Winner Player  ") +
                                      QString::number(result.winner)))
        << log.back().toStdString();

    // The announcer is a notification shown with the last move; the result is read from its
    // box alone.
    QWidget* announcer = table->findChild<QWidget*>(QStringLiteral("announcer"));
    ASSERT_TRUE(announcer);
    EXPECT_FALSE(announcer->isHidden());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Notification);
    // The result is the last entry of the log but is not put on the announcer, which therefore
    // still holds the entry before it.
    EXPECT_EQ(a->text(QAccessible::Name), log[log.size() - 2]);
}

} // namespace
} // namespace sabilot::test
