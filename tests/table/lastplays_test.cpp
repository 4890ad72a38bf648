// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "rules/playdeal.h"
#include "rules/playkind.h"
#include "table/lastplays.h"
#include "table/spokentable.h"

#include <QAction>
#include <QListWidget>
#include <QTest>

namespace sabilot::test {
namespace {

const QString Names[4] = {QStringLiteral("YOU"), QStringLiteral("Comp.  2"),
                          QStringLiteral("Comp.  3"), QStringLiteral("Comp.  4")};

class LastPlaysTest : public TableTest {
protected:
    QListWidget* list() const { return table->lastPlays()->list(); }
    QStringList rows(int role = Qt::DisplayRole) const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out.append(list()->item(i)->data(role).toString());
        return out;
    }
    void playUntilResult(qsizetype deals) {
        while (messages.shown.size() < deals) {
            if (bot->playIfMyTurn())
                continue;
            ASSERT_TRUE(scheduler.runUntil(
                [&] { return bot->myTurn() || messages.shown.size() >= deals; }, 600000));
        }
    }
};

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
    sortHand(std::span(deck).first(13));
    GameState engine = computerDealState(deck);
    EngineMoves expected;
    playComputerDeal(engine, &expected);

    startSingle(deck);
    playUntilResult(1);
    ASSERT_EQ(static_cast<std::size_t>(list()->count()), expected.moves.size())
        << describe(expected.moves);
    for (std::size_t i = 0; i < expected.moves.size(); ++i) {
        const Move& m = expected.moves[i];
        const QListWidgetItem* row = list()->item(static_cast<int>(i));
        const QString who = Names[m.seat - 1];
        if (m.pass) {
            EXPECT_EQ(row->text(), who + QStringLiteral(": pass")) << i;
            EXPECT_EQ(row->data(Qt::AccessibleTextRole).toString(),
                      who + QStringLiteral(" passed"));
            continue;
        }
        QStringList cards;
        for (CardIndex c : m.cards)
            cards.append(LastPlays::shortName(c));
        EXPECT_EQ(row->text(), who + QStringLiteral(": ") + playKindName(playKind(m.cards)) +
                                   QLatin1Char(' ') + cards.join(QLatin1Char(' ')))
            << i;
        EXPECT_EQ(row->data(Qt::AccessibleTextRole).toString(),
                  who + QStringLiteral(" played ") + playPhrase(m.cards));
    }

    // The next deal's list holds its own moves only.
    scheduler.advance(1);
    ASSERT_EQ(table->dealNumber(), 2);
    EXPECT_EQ(static_cast<std::size_t>(list()->count()), moves.size() - expected.moves.size());
}

TEST_F(LastPlaysTest, SwitchedInTheViewMenuAndRememberedTheTableKeepsItsSizeWithoutIt) {
    QAction* shown = table->lastPlays()->shownAction();
    EXPECT_FALSE(shown->isChecked());
    EXPECT_TRUE(table->lastPlays()->isHidden());
    const QSize classic = table->size();

    shown->trigger();
    EXPECT_FALSE(table->lastPlays()->isHidden());
    QTest::qWait(0);
    EXPECT_GT(table->width(), classic.width());
    EXPECT_EQ(table->surface()->size(), QSize(545, 485));
    EXPECT_TRUE(table->lastPlays()->geometry().left() >= table->surface()->geometry().right());

    // A table opened later finds it on.
    {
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

} // namespace
} // namespace sabilot::test
