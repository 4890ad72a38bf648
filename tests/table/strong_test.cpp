// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "network/gamelink.h"
#include "rules/computer.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/seatview.h"
#include "rules/strong.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <span>

namespace sabilot::test {
namespace {

bool settingOn() {
    return QSettings(QStringLiteral("Sabilot"), QStringLiteral("Sabilot"))
        .value(QStringLiteral("strongComputerPlayers"), false)
        .toBool();
}

// Seat 1 plays as the table's bot does; the other seats as strong or plain computer seats.
// Every strong choice is checked to be a move its seat may make. Past the first moves
// counted, the deal is only played out, cheaply, where a test looks at no more than those.
class ReplayChooser final : public MoveChooser {
public:
    ReplayChooser(bool strong, std::uint64_t seed, std::size_t counted)
        : m_strong(strong)
        , m_seed(seed)
        , m_counted(counted) {}
    sabilot::Move choose(const Deal& deal) override {
        if (!m_strong || deal.turn() == 1 || m_made++ >= m_counted)
            return chooseComputerMove(deal);
        const sabilot::Move move = chooseStrongMove(deal.view(deal.turn()), m_seed);
        const std::vector<sabilot::Move> legal = deal.legalMoves();
        if (move.cards) {
            CardList sorted = *move.cards;
            sortHand(sorted.span());
            EXPECT_NE(std::find(legal.begin(), legal.end(), sabilot::Move::play(sorted)),
                      legal.end())
                << "seat " << int(deal.turn()) << " made a move it may not make";
        } else {
            EXPECT_TRUE(deal.tablePlay().has_value()) << "a leader passed";
        }
        return move;
    }

private:
    bool m_strong;
    std::uint64_t m_seed;
    std::size_t m_counted;
    std::size_t m_made = 0;
};

// A deck whose seat 1 cards lie in hand order, so the table's local hand and the engine's
// seat 1 hold the same slots.
Deck localSortedDeck(std::uint64_t seed, Seat opener) {
    Deck deck = deckWithOpener(seed, opener);
    sortHand(std::span(deck).first(13));
    return deck;
}

// The moves the engine makes in the deal of deck, all or the first count.
std::vector<ReportedMove> engineMoves(const Deck& deck, bool strong, std::uint64_t seed,
                                      std::size_t count = CardCount * 4) {
    Deal deal(deck);
    ReplayChooser chooser(strong, seed, count);
    EngineMoves list;
    playDeal(deal, chooser, &list);
    if (list.moves.size() > count)
        list.moves.resize(count);
    return list.moves;
}

// The seed a strong deal draws as the first number after the scripted deck.
std::uint64_t firstSeed() {
    SeededRandom after(7);
    return static_cast<std::uint64_t>(std::ldexp(after.uniform(), 53));
}

// A network game whose other seats answer at once, each as the plain computer would.
class AnsweringLink final : public GameLink {
public:
    void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) override {
        done(deck);
    }
    void seatNames(std::function<void(const std::array<QString, 4>&)> done) override {
        done({QStringLiteral("1Ann"), QStringLiteral("2Bob"), QStringLiteral("3Cy"),
              QStringLiteral("4Dee")});
    }
    void writeMove(Seat, const sabilot::Move&) override {}
    void awaitMove(const Deal& deal, std::function<void(const sabilot::Move&)> done) override {
        done(chooseComputerMove(deal));
    }
    void agreeDealEnd(std::function<void()> done) override { done(); }
    void readyHandshake(std::function<void()>) override {}
    void leave() override {}
};

class StrongTest : public TableTest {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Sabilot"), QStringLiteral("Sabilot")).clear();
        TableTest::SetUp();
    }
    // A table of its own for a case of a table of cases.
    void freshTable() {
        bot.reset();
        table = std::make_unique<Form1>(scheduler, messages, random, links);
        table->show();
        QObject::connect(table.get(), &Form1::moveMade, table.get(),
                         [this](int seat, bool pass, const CardList& cards) {
                             moves.push_back({seat, pass, cards, scheduler.now()});
                         });
        bot = std::make_unique<TableBot>(*table);
        moves.clear();
        messages.shown.clear();
    }
    void setStrong(bool on) {
        if (table->mnuStrong->isChecked() != on)
            table->mnuStrong->trigger();
        ASSERT_EQ(table->mnuStrong->isChecked(), on);
    }
    // Plays the current deal to its result box, the bot moving for the local seat.
    void playToResult() {
        const int boxes = static_cast<int>(messages.shown.size()) + 1;
        playWhile([&] { return messages.shown.size() < boxes; });
        ASSERT_EQ(messages.shown.size(), boxes) << "the deal did not end";
    }
    // Plays the current deal until count moves are made (or it ends).
    void playMoves(std::size_t count) {
        const int boxes = static_cast<int>(messages.shown.size()) + 1;
        playWhile([&] { return moves.size() < count && messages.shown.size() < boxes; });
        if (moves.size() > count)
            moves.resize(count);
    }
    template <class F> void playWhile(F going) {
        const qint64 end = scheduler.now() + 3600 * 1000;
        while (going() && scheduler.now() < end) {
            if (bot->playIfMyTurn())
                continue;
            scheduler.runUntil([&] { return bot->myTurn() || !going(); }, end - scheduler.now());
        }
        EXPECT_EQ(bot->refusals(), 0);
    }
    // The moves of the deal just played equal the engine's, in the table's rhythm.
    void expectMoves(const std::vector<ReportedMove>& expected, const char* what,
                     bool rhythm = true) {
        ASSERT_EQ(moves.size(), expected.size()) << what << "\n"
                                                 << describe(moves) << "\n"
                                                 << describe(expected);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].seat, expected[i].seat) << what << " " << i;
            EXPECT_EQ(moves[i].pass, expected[i].pass) << what << " " << i;
            EXPECT_EQ(moves[i].cards, expected[i].cards) << what << " " << i;
            if (rhythm && i > 0) {
                EXPECT_EQ(moves[i].at - moves[i - 1].at, moves[i - 1].pass ? 1000 : 500)
                    << what << " " << i;
            }
        }
    }
};

TEST_F(StrongTest, MenuItemIsCheckableOffByDefaultAndRemembered) {
    QAction* item = table->findChild<QAction*>(QStringLiteral("mnuStrong"));
    ASSERT_EQ(item, table->mnuStrong);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Str&ong Computer Players"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(item->toolTip().contains(QStringLiteral("single play")));
    EXPECT_FALSE(settingOn());

    for (bool on : {true, false}) {
        item->trigger();
        EXPECT_EQ(item->isChecked(), on);
        EXPECT_EQ(settingOn(), on);
        // The next run of the program finds the choice as it was left.
        Form1 next(scheduler, messages, random, links);
        EXPECT_EQ(next.mnuStrong->isChecked(), on);
    }
}

TEST_F(StrongTest, StrongDealPlaysTheStrongMovesInTheTablesRhythm) {
    setStrong(true);
    const Deck deck = localSortedDeck(41, 3);
    startSingle(deck);
    ASSERT_TRUE(table->strongDeal());
    // The deck is the one scripted: the seed is drawn after it, as the next number.
    EXPECT_EQ(table->dealtDeck(), deck);
    EXPECT_EQ(table->strongSeed(), firstSeed());
    playToResult();
    const std::vector<ReportedMove> strong = engineMoves(deck, true, table->strongSeed());
    expectMoves(strong, "strong");
    // The seats did play otherwise than the plain computer would, or the check shows nothing.
    EXPECT_NE(describe(strong), describe(engineMoves(deck, false, 0)));
}

TEST_F(StrongTest, ToggledMidDealTakesEffectFromTheNextDeal) {
    for (bool startOn : {false, true}) {
        SCOPED_TRACE(startOn ? "turned off" : "turned on");
        freshTable();
        setStrong(startOn);
        const Deck first = localSortedDeck(startOn ? 52 : 53, 2);
        startSingle(first);
        setStrong(!startOn);
        EXPECT_EQ(table->strongDeal(), startOn);
        playMoves(16);
        expectMoves(engineMoves(first, startOn, table->strongSeed(), 16), "first deal");

        // The next deal, started as the end of a deal or the lobby starts one.
        moves.clear();
        const Deck second = localSortedDeck(startOn ? 54 : 55, 4);
        startSingle(second);
        EXPECT_EQ(table->strongDeal(), !startOn);
        EXPECT_EQ(table->dealtDeck(), second);
        playMoves(16);
        expectMoves(engineMoves(second, !startOn, table->strongSeed(), 16), "second deal");
    }
}

TEST_F(StrongTest, NetworkGameIgnoresTheOption) {
    setStrong(true);
    const Deck deck = localSortedDeck(61, 2);
    auto& m = table->module();
    for (int s = 1; s <= 4; ++s)
        m.seatPlayers[s] = SeatKind::Person;
    m.playerName = QStringLiteral("Ann");
    g().nYou = 1;
    random.scriptDeal(deck);
    table->setGameLink(std::make_unique<AnsweringLink>());
    table->StartPlaying();
    EXPECT_FALSE(table->strongDeal());
    EXPECT_EQ(table->dealtDeck(), deck);
    // No seed was drawn: the next number is the first after the script.
    EXPECT_TRUE(random.script.empty());
    SeededRandom fresh(7);
    SeededRandom next = random.rest;
    EXPECT_EQ(next.uniform(), fresh.uniform());
    playToResult();
    Deal engine(deck);
    EngineMoves plain;
    playComputerDeal(engine, &plain);
    expectMoves(plain.moves, "network", false);
}

TEST_F(StrongTest, LeadsAndHintsAreWorkedOutOffTheWindowsThread) {
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    setStrong(true);
    // Seat 2 opens: a thirteen-card lead, which nothing worked out ahead.
    const Deck deck = localSortedDeck(81, 2);
    startSingle(deck);
    ASSERT_TRUE(table->strongDeal());
    EXPECT_TRUE(moves.empty()) << "the opening lead was worked out on the window's thread";
    EXPECT_TRUE(table->chainBusy());
    ASSERT_TRUE(scheduler.runUntil([&] { return !moves.empty(); }, 0))
        << "the lead came in the same moment of the table's time";
    playWhile([&] { return !bot->myTurn(); });

    // The local turn: the hint comes after the menu's handler has returned.
    QTest::keyClick(table->surface(), Qt::Key_H);
    EXPECT_FALSE(table->lblMsg->text().startsWith(QStringLiteral("Hint: ")));
    ASSERT_TRUE(scheduler.runUntil(
        [&] { return table->lblMsg->text().startsWith(QStringLiteral("Hint: ")); }, 0));

    // A hint asked for a turn that ends before it comes marks nothing of the next one.
    playWhile([&] { return !bot->myTurn(); });
    const std::size_t before = moves.size();
    QTest::keyClick(table->surface(), Qt::Key_H);
    ASSERT_TRUE(bot->playIfMyTurn());
    ASSERT_EQ(moves.size(), before + 1);
    playWhile([&] { return !bot->myTurn(); });
    scheduler.runUntil([] { return false; }, 0);
    EXPECT_FALSE(table->lblMsg->text().startsWith(QStringLiteral("Hint: ")));
    for (bool mark : g().choice.selected)
        EXPECT_FALSE(mark);
}

TEST_F(StrongTest, AbandonedDealsNeverApplyTheirDecisions) {
    struct Case {
        const char* name;
        bool close; // the window closes instead of a new deal starting
    };
    for (const Case& c : {Case{"new deal", false}, Case{"close", true}}) {
        SCOPED_TRACE(c.name);
        freshTable();
        setStrong(true);
        // The local seat opens; its play lies while seat 2 thinks.
        startSingle(localSortedDeck(71, 1));
        ASSERT_TRUE(bot->playIfMyTurn());
        ASSERT_EQ(moves.size(), 1u);
        ASSERT_TRUE(table->chainBusy());
        if (c.close) {
            table->close();
            bot.reset();
            table.reset();
            // Nothing of the closed table runs any more.
            scheduler.advance(5000);
            EXPECT_EQ(moves.size(), 1u);
            continue;
        }
        // A new deal starts at once: its own seed and views, nothing of the one left.
        moves.clear();
        const Deck next = localSortedDeck(72, 3);
        startSingle(next);
        ASSERT_TRUE(table->strongDeal());
        playMoves(16);
        expectMoves(engineMoves(next, true, table->strongSeed(), 16), "after the abandoned deal");
    }
}

} // namespace
} // namespace sabilot::test
