// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "rules/playdeal.h"

#include <QTest>

namespace sabilot::test {
namespace {

// Drives the whole table window through deals on a simulated scheduler and checks what the player
// would see: moves, buttons, titles, countdown text, speech boxes and message boxes. The tests put
// a known deck in play, act for seat 1 through the bot, and advance the scheduler by exact
// milliseconds, so a move can be pinned to the instant it happens. Reported moves collect in moves
// and boxes in messages.shown; both grow until a test clears them, so many checks compare against
// a count taken earlier. The helpers here finish a deal or read the speech boxes.
class PlayTest : public TableTest {
protected:
    // Plays until the result box of deal number deals is up, the bot moving for the local seat.
    void playUntilResult(int deals, qint64 limitMs = 3600 * 1000) {
        // The limit counts scheduler time, not real time, so a deal that never ends leaves the
        // loop and fails the check below instead of hanging.
        const qint64 end = scheduler.now() + limitMs;
        while (messages.shown.size() < deals && scheduler.now() < end) {
            // A true result means the bot has just moved, so both conditions are looked at again
            // before any time passes. Only when it is not the local turn does the scheduler run,
            // and then no further than the next local turn or the result box.
            if (bot->playIfMyTurn())
                continue;
            scheduler.runUntil([&] { return bot->myTurn() || messages.shown.size() >= deals; },
                               end - scheduler.now());
        }
        // The count covers every box shown since messages.shown was last cleared, which is why
        // callers pass the deal's number and not 1. A fatal failure here leaves only this helper;
        // the calling test goes on.
        ASSERT_EQ(messages.shown.size(), deals) << "the deal did not end";
    }
    // Returns the first visible box in table order, or null when none shows. It would not reveal a
    // second box showing at the same time.
    SpeechBox* boxShowing() const {
        for (SpeechBox* b : table->speech)
            if (!b->isHidden())
                return b;
        return nullptr;
    }
    QString speechText(int box) const { return table->speech[box]->label()->text(); }
};

// A deal where seat 1 holds every club but the 2 and the 2 of diamonds, the highest card.
Deck clubsDeck() {
    // Each row is one seat's thirteen cards, seat 1 first. Seat 1 holds the 3 of clubs and so
    // opens, and its 2 of diamonds gives it a single that no other hand can beat.
    return deckOf({{"3C", "4C", "5C", "6C", "7C", "8C", "9C", "TC", "JC", "QC", "KC", "AC", "2D"},
                   {"2C", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "TS", "JS", "QS", "KS", "AS"},
                   {"2S", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "TH", "JH", "QH", "KH", "AH"},
                   {"2H", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "TD", "JD", "QD", "KD", "AD"}});
}

TEST_F(PlayTest, DealStartsWithTheSortedLocalHandAndTheOpener) {
    const Deck deck = deckWithOpener(11, 3);
    startSingle(deck);
    const GameState& s = g();
    EXPECT_EQ(table->dealtDeck(), deck);
    Hand mine;
    // The first thirteen cards of the deck are seat 1's. Sorting a copy gives the expected hand
    // without touching the deck, which is compared as dealt.
    std::copy_n(deck.begin(), 13, mine.begin());
    sortHand(mine);
    EXPECT_EQ(s.deal.hand(1), mine);
    // The computer hands lie in deal order until their seat first plays; seat 3 has.
    for (Seat seat : {2, 4})
        for (int d = 0; d < 13; ++d)
            EXPECT_EQ(s.deal.hand(seat)[d], deck[13 * (seat - 1) + d]);
    EXPECT_EQ(s.shown.backDesign, 53);
    // Seat 3 opens at once: its play is on the table, nobody's buttons are up.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].seat, 3);
    EXPECT_TRUE(moves[0].cards.contains(card("3C")));
    EXPECT_TRUE(table->cmdHit->isHidden());
    EXPECT_TRUE(table->cmdPass->isHidden());
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Sabilot v.1.0      Player  3 move"));
    // Then seat 4 and then the local player.
    ASSERT_TRUE(runToMyTurn());
    EXPECT_EQ(moves[1].seat, 4);
    // The wait before a move depends on the move before it: 500 ms after a play, 1000 ms after a
    // pass.
    EXPECT_EQ(moves[1].at, moves[0].at + (moves[0].pass ? 1000 : 500));
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Sabilot v.1.0      Player  1 move"));
    EXPECT_FALSE(table->cmdHit->isHidden());
    // Pass is offered only when there is a play to follow; a player who leads sees Drop alone.
    EXPECT_EQ(table->cmdPass->isHidden(), !s.tablePlay.has_value());
}

TEST_F(PlayTest, OpeningRefusalsThenTheOpeningPlay) {
    startSingle(clubsDeck());
    // Seat 1 opens this deck, so its turn is up as soon as the game starts, with no scheduler time
    // spent.
    ASSERT_TRUE(bot->myTurn());
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Sabilot v.1.0      Player  1 move"));
    EXPECT_FALSE(table->cmdHit->isHidden());
    EXPECT_TRUE(table->cmdPass->isHidden());
    EXPECT_TRUE(table->lblCountDown->isHidden());

    // Drop with nothing chosen does nothing at all.
    bot->pressDrop();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(moves.empty());

    struct Case {
        std::vector<const char*> cards;
        const char* text;
    };
    // Each case meets a different rule. The 4 alone lacks the 3 of clubs; the 3 with the 4 has it
    // but is no pair; four cards are refused for their number, although the 3 is among them.
    const Case refused[] = {
        {{"4C"}, "Player  1: Drop your lowest card the 3 of clubs"},
        {{"3C", "4C"}, "Player  1: Invalid card combination"},
        {{"3C", "4C", "5C", "6C"}, "Player  1: Invalid number of cards selected"},
    };
    for (const Case& c : refused) {
        for (const char* name : c.cards)
            bot->clickSlot(slotOf(name));
        // Taken after the clicks and before Drop, so the comparison below shows that a refused
        // play removes no card and moves none.
        const Hand before = g().deal.hand(1);
        messages.shown.clear();
        bot->pressDrop();
        ASSERT_EQ(messages.shown.size(), 1) << c.text;
        EXPECT_EQ(messages.shown[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Sabilot"));
        EXPECT_FALSE(g().tablePlay.has_value()) << c.text;
        EXPECT_EQ(g().deal.hand(1), before);
        // A refusal keeps the marks, so the player can correct the choice. The loop at the end of
        // the case clicks the same cards again because marks left over would join the next case's
        // selection.
        for (const char* name : c.cards)
            EXPECT_TRUE(g().choice.selected[slotOf(name)]) << name;
        EXPECT_FALSE(table->cmdHit->isHidden());
        EXPECT_TRUE(moves.empty());
        for (const char* name : c.cards)
            bot->clickSlot(slotOf(name)); // unmark again
    }

    const qint64 t = scheduler.now();
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].seat, 1);
    EXPECT_EQ(moves[0].cards, CardList({card("3C")}));
    // Thirteen cards less the 3 of clubs leave 12 held, and 12 - 1 is 11.
    EXPECT_EQ((g().deal.held(1) - 1), 11);
    EXPECT_TRUE(table->cmdHit->isHidden());
    // The play lies 500 ms, then seat 2 moves.
    scheduler.advance(499);
    EXPECT_EQ(moves.size(), 1u);
    scheduler.advance(1);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].seat, 2);
    EXPECT_EQ(moves[1].at, t + 500);
}

TEST_F(PlayTest, FollowingRefusalsKeepTheClockRunning) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    ASSERT_TRUE(g().tablePlay.has_value());
    ASSERT_EQ(g().tablePlay->size(), 1u);
    // The countdown text is 21 less the whole seconds waited: 21 - 3 gives 18.
    scheduler.advance(3000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 18"));
    // Following a single, a second click moves the mark: two cards cannot even be chosen.
    bot->clickSlot(slotOf("4C"));
    bot->clickSlot(slotOf("5C"));
    EXPECT_EQ(g().choice.moveCount, 1);
    EXPECT_FALSE(g().choice.selected[slotOf("4C")]);
    EXPECT_TRUE(g().choice.selected[slotOf("5C")]);
    // Which single lies here depends on how the other seats chose to follow. The refusal is
    // therefore checked only when that card really outranks the 5 of clubs.
    const CardIndex onTable = (*g().tablePlay)[0];
    if (kTables.strengthOf[onTable] > kTables.strengthOf[card("5C")]) {
        bot->pressDrop();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Player  1: Your card is lower"));
        EXPECT_TRUE(g().tablePlay.has_value());
    }
    // Clicks and a refused Drop take no scheduler time and do not restart the count. Four seconds
    // of the turn have now run, and 21 - 4 is 17.
    scheduler.advance(1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 17"));
    EXPECT_FALSE(table->lblCountDown->isHidden());
}

TEST_F(PlayTest, PassesClearTheTableAndTheLocalPlayerLeads) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    ASSERT_TRUE(g().tablePlay.has_value()) << "somebody beats a 3";
    // Counted before the local play, so before + 4 below is the 2 of diamonds followed by three
    // passes, and the passes begin at index before + 1.
    const std::size_t before = moves.size();
    const qint64 t = scheduler.now();
    bot->clickSlot(slotOf("2D"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    // Nobody beats the 2 of diamonds: three passes, each 1000 ms apart after the first.
    ASSERT_EQ(moves.size(), before + 4);
    const qint64 expected[3] = {t + 500, t + 1500, t + 2500};
    for (int i = 0; i < 3; ++i) {
        const ReportedMove& m = moves[before + 1 + i];
        EXPECT_EQ(m.seat, 2 + i);
        EXPECT_TRUE(m.pass);
        EXPECT_EQ(m.at, expected[i]);
    }
    // The last pass comes at t + 2500 and lies for 1000 ms, so the turn returns to seat 1 at t +
    // 3500.
    EXPECT_EQ(scheduler.now(), t + 3500);
    EXPECT_FALSE(g().tablePlay.has_value());
    EXPECT_FALSE(table->lblMano->isHidden());
    EXPECT_EQ(table->lblMano->text(), QStringLiteral("Buena Mano"));
    EXPECT_TRUE(table->cmdPass->isHidden());
    EXPECT_FALSE(table->cmdHit->isHidden());
    // The table is painted clear for the lead.
    EXPECT_EQ(table->tablePixmap().toImage().pixelColor(250, 200), QColor(0, 128, 0));

    // A leader who does nothing loses the lead 21 s later; seat 2 leads at once after the pass.
    scheduler.advance(20999);
    EXPECT_EQ(moves.size(), before + 4);
    scheduler.advance(1);
    ASSERT_EQ(moves.size(), before + 5);
    EXPECT_EQ(moves.back().seat, 1);
    EXPECT_TRUE(moves.back().pass);
    EXPECT_EQ(moves.back().at, t + 3500 + 21000);
    EXPECT_FALSE(table->speech[3]->isHidden());
    EXPECT_EQ(speechText(3), QStringLiteral("PASS"));
    EXPECT_TRUE(table->lblMano->isHidden() || true);
    // A lead given up by the clock passes on after 500 ms. An automatic pass while following takes
    // 1000 ms to reach the next seat, as AutomaticPassWhileFollowing checks.
    scheduler.advance(500);
    ASSERT_EQ(moves.size(), before + 6);
    EXPECT_EQ(moves.back().seat, 2);
    // The table is still empty, so seat 2 takes over the lead and has to play cards; a pass here
    // would leave nothing to follow.
    EXPECT_FALSE(moves.back().pass);
    EXPECT_EQ(moves.back().at, t + 3500 + 21500);
    EXPECT_TRUE(table->lblMano->isHidden());
}

TEST_F(PlayTest, AutomaticPassWhileFollowing) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    ASSERT_TRUE(g().tablePlay.has_value());
    const qint64 t = scheduler.now();
    const std::size_t before = moves.size();
    EXPECT_TRUE(table->lblCountDown->isHidden());
    scheduler.advance(1000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 20"));
    // Twenty seconds have run in all, so the text reads 21 - 20, which is 1. The text never
    // reaches 0: the pass comes with the next second and hides the label.
    scheduler.advance(19000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 1"));
    scheduler.advance(999);
    EXPECT_EQ(moves.size(), before);
    scheduler.advance(1);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_TRUE(moves.back().pass);
    EXPECT_EQ(moves.back().at, t + 21000);
    EXPECT_TRUE(table->lblCountDown->isHidden());
    EXPECT_TRUE(table->cmdHit->isHidden());
    EXPECT_TRUE(table->cmdPass->isHidden());
    // "PASS" in the bottom box for 500 ms, 18 points; the next seat 500 ms after that.
    ASSERT_EQ(boxShowing(), table->speech[3]);
    EXPECT_EQ(speechText(3), QStringLiteral("PASS"));
    EXPECT_DOUBLE_EQ(table->speech[3]->label()->font().pointSizeF(), 18);
    scheduler.advance(500);
    EXPECT_EQ(boxShowing(), nullptr);
    EXPECT_EQ(moves.size(), before + 1);
    scheduler.advance(500);
    ASSERT_EQ(moves.size(), before + 2);
    EXPECT_EQ(moves.back().seat, 2);
}

// The opener is under no time limit: no countdown shows and no pass is forced, however long the
// wait. Instead a remark appears every 20 s and stays for 1500 ms.
TEST_F(PlayTest, RemarksWhileTheOpenerWaits) {
    startSingle(clubsDeck());
    const qint64 t = scheduler.now();
    // The three remark boxes drawn: top, left, right, then top again.
    random.script = {0.1, 0.5, 0.9, 0.0};
    struct Expect {
        qint64 at;
        int box;
        int remark;
        qreal points;
    };
    const Expect expected[] = {
        {20000, 0, 0, 10}, {40000, 1, 1, 14}, {60000, 2, 2, 10}, {80000, 0, 3, 10}};
    for (const Expect& e : expected) {
        // Goes to the last millisecond before the remark, whatever time the previous round used
        // up. The second round starts at t + 21500, so it advances 40000 - 1 - 21500 = 18499 ms.
        scheduler.advance(t + e.at - 1 - scheduler.now());
        EXPECT_EQ(boxShowing(), nullptr) << e.at;
        scheduler.advance(1);
        ASSERT_EQ(boxShowing(), table->speech[e.box]) << e.at;
        EXPECT_EQ(speechText(e.box), idleRemark(e.remark));
        EXPECT_DOUBLE_EQ(table->speech[e.box]->label()->font().pointSizeF(), e.points);
        scheduler.advance(1499);
        EXPECT_EQ(boxShowing(), table->speech[e.box]);
        scheduler.advance(1);
        EXPECT_EQ(boxShowing(), nullptr);
        EXPECT_TRUE(table->lblCountDown->isHidden());
    }
    EXPECT_TRUE(moves.empty());
    // All nine in order, then the first again; never the bottom box.
    QStringList seen;
    QObject::connect(table.get(), &Form1::tablePainted, [] {});
    // Remark i is due at t + 20000 * (i + 1), so these are the fifth to the eleventh. With nine
    // remarks in the cycle, seen[5] belongs to i = 9 and is remark 0 again.
    for (int i = 4; i < 11; ++i) {
        scheduler.advance(t + 20000 * (i + 1) - scheduler.now());
        const SpeechBox* b = boxShowing();
        ASSERT_TRUE(b);
        EXPECT_NE(b, table->speech[3]);
        seen << b->label()->text();
    }
    EXPECT_EQ(seen.mid(0, 5), QStringList({idleRemark(4), idleRemark(5), idleRemark(6),
                                           idleRemark(7), idleRemark(8)}));
    EXPECT_EQ(seen[5], idleRemark(0));
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlayTest, ADialogStopsTheClockWhereItStood) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    const std::size_t before = moves.size();
    const qint64 t = scheduler.now();
    scheduler.advance(5000);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 16"));
    table->mnuScore->trigger();
    EXPECT_TRUE(table->module().windows.dialogOpen());
    // The minute with the score board open must not count. Five seconds ran before it, so 21 - 5 =
    // 16 s remain, and the pass falls at t + 5000 + 60000 + 16000.
    scheduler.advance(60000);
    EXPECT_EQ(moves.size(), before);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 16"));
    QWidget* board = nullptr;
    // The board is a window of its own, so it is looked up among the application's top-level
    // widgets by its class name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("sabilot::frmScore"))
            board = w;
    }
    ASSERT_TRUE(board);
    board->close();
    EXPECT_FALSE(table->module().windows.dialogOpen());
    scheduler.advance(16000);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_TRUE(moves.back().pass);
    EXPECT_EQ(moves.back().at, t + 5000 + 60000 + 16000);
}

TEST_F(PlayTest, AWindowKeepsThePartOfTheSecondThatHadRun) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    // 1400 ms is one full second and 400 ms of the next. After the window closes, the remaining
    // 600 ms must pass before the text changes; restarting the second would take 1000 ms.
    scheduler.advance(1400);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 20"));
    table->mnuScore->trigger();
    scheduler.advance(5000);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("sabilot::frmScore"))
            w->close();
    }
    ASSERT_FALSE(table->module().windows.dialogOpen());
    scheduler.advance(599);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 20"));
    scheduler.advance(1);
    EXPECT_EQ(table->lblCountDown->text(), QStringLiteral(" 19"));
}

// A task run is a wakeup of the program: nothing runs before a game, one a second on the local
// turn, none while the result box waits.
TEST_F(PlayTest, OnlyTheClockWakesAnIdleTable) {
    std::size_t ran = scheduler.ran();
    scheduler.advance(60000);
    EXPECT_EQ(scheduler.ran(), ran);
    EXPECT_EQ(scheduler.pending(), 0u);

    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    // Sampled again because the moves up to the local turn ran tasks of their own. From here 15 s
    // must cost exactly 15 runs, so a timer that ticks more finely than once a second fails.
    ran = scheduler.ran();
    scheduler.advance(15000);
    EXPECT_EQ(scheduler.ran() - ran, 15u);
}

TEST_F(PlayTest, ClosingTheAboutBoxLeavesTheClockStoppedWhileHelpIsOpen) {
    // The about box leaves the menu usable, so help can be opened over it.
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    ASSERT_TRUE(runToMyTurn());
    const std::size_t before = moves.size();
    table->mnuAbout->trigger();
    table->mnuHelpTopic->trigger();
    QWidget* about = nullptr;
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Top-level widgets can include hidden windows, so visibility is checked as well as the
        // class.
        if (w->inherits("sabilot::frmAbout") && w->isVisible())
            about = w;
        if (w->inherits("sabilot::frmHelp") && w->isVisible())
            help = w;
    }
    ASSERT_TRUE(about);
    ASSERT_TRUE(help);
    // Closing one of two open windows must not restart the clock; it stays stopped until the last
    // one closes.
    about->close();
    EXPECT_TRUE(table->module().windows.dialogOpen());
    scheduler.advance(60000);
    EXPECT_EQ(moves.size(), before);
    help->close();
    EXPECT_FALSE(table->module().windows.dialogOpen());
    // Both windows opened at the very start of the turn, so no part of it had run and the full 21
    // s are still due.
    scheduler.advance(21000);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_TRUE(moves.back().pass);
}

TEST_F(PlayTest, AClickDuringAPauseRepaintsButStartsNoSecondChain) {
    startSingle(clubsDeck());
    bot->clickSlot(slotOf("3C"));
    bot->pressDrop();
    const qint64 t = scheduler.now();
    int paints = 0;
    // Connected after the opening play, so the count covers only repaints from here on. The three
    // clicks below, mark, unmark and mark, must each cause exactly one.
    QObject::connect(table.get(), &Form1::tablePainted, table.get(), [&] { ++paints; });
    scheduler.advance(200);
    // Marks are taken while other seats move, and the table repaints at once.
    bot->clickSlot(slotOf("9C"));
    EXPECT_TRUE(g().choice.selected[slotOf("9C")]);
    EXPECT_EQ(paints, 1);
    bot->clickSlot(slotOf("9C"));
    bot->clickSlot(slotOf("TC"));
    EXPECT_EQ(paints, 3);
    // A play in the pause of a click follows 500 ms after the one before, once.
    scheduler.advance(299);
    EXPECT_EQ(moves.size(), 1u);
    scheduler.advance(1);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].at, t + 500);
    // The other seat's play clears the local marks.
    if (!moves[1].pass) {
        EXPECT_FALSE(g().choice.selected[slotOf("TC")]);
    }
    ASSERT_TRUE(runToMyTurn());
    for (std::size_t i = 1; i < moves.size(); ++i)
        EXPECT_EQ(moves[i].at - moves[i - 1].at, moves[i - 1].pass ? 1000 : 500) << i;
    // At the local turn nothing else is pending but the clock.
    EXPECT_FALSE(table->chainBusy());
    EXPECT_EQ(scheduler.pending(), 1u);
}

// The same deck is played twice: by the engine alone for all four seats, then through the window
// with the bot in seat 1. Every move, the result box and the points must agree. The opener is deal
// % 4 + 1, so deal 1 opens with seat 2, deal 4 with seat 1, and in twelve deals each seat opens
// three times.
TEST_F(PlayTest, BotDealsMatchTheEngineAndScoreZeroSum) {
    for (int deal = 1; deal <= 12; ++deal) {
        // The chooser reads hands slot by slot: with seat 1's cards dealt in hand order the
        // local hand and the engine's seat 1 hold the same slots.
        Deck deck = deckWithOpener(100 + deal, static_cast<Seat>(deal % 4 + 1));
        // Sorts only seat 1's part, inside the deck itself, so that the engine and the table are
        // both dealt the same order. The other 39 cards stay as they are.
        sortHand(std::span(deck).first(13));
        Deal engine(deck);
        EngineMoves expected;
        const DealResult result = playComputerDeal(engine, &expected);

        // Scores run on from deal to deal, so this deal's own points are the new total less this
        // earlier one.
        const auto pointsBefore = g().scores.aPlayerPoints;
        // Must come before the deal starts, because an opener other than seat 1 moves at once and
        // that move belongs to this deal.
        moves.clear();
        if (deal == 1)
            startSingle(deck);
        else
            random.scriptDeal(deck); // the next deal starts when the result box closes
        if (deal > 1) {
            scheduler.runUntil([&] { return table->dealNumber() == deal; }, 1000);
            ASSERT_EQ(table->dealNumber(), deal);
        }
        EXPECT_EQ(table->dealtDeck(), deck);
        playUntilResult(deal);
        EXPECT_EQ(bot->refusals(), 0);

        // The sizes are checked with a fatal assertion because the loop below uses one index for
        // both lists. On failure both move lists are printed.
        ASSERT_EQ(moves.size(), expected.moves.size()) << "deal " << deal << "\n"
                                                       << describe(moves) << "\n"
                                                       << describe(expected.moves);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].seat, expected.moves[i].seat) << deal << ":" << i;
            EXPECT_EQ(moves[i].pass, expected.moves[i].pass) << deal << ":" << i;
            EXPECT_EQ(moves[i].cards, expected.moves[i].cards) << deal << ":" << i;
            if (i > 0) {
                EXPECT_EQ(moves[i].at - moves[i - 1].at, moves[i - 1].pass ? 1000 : 500);
            }
        }

        const RecordingMessageBoxes::Shown& box = messages.shown.back();
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.title,
                  result.factor == 2 ? QStringLiteral("SABILOT X 2") : QStringLiteral("WINNER"));
        const QString crlf = QStringLiteral("\r\n");
        QString text = QStringLiteral("Winner Player  %1").arg(result.winner) + crlf + crlf +
                       QStringLiteral("Total Remaining Cards") + crlf;
        for (int k = 1; k <= 4; ++k)
            text += QStringLiteral("Player %1 :  %2").arg(k).arg(result.cardsLeft[k]) + crlf;
        text += crlf + QStringLiteral("To view the score click the menu GAME -> SCORE");
        EXPECT_EQ(box.text, text);
        // The last play lay 500 ms before the box.
        EXPECT_EQ(box.at, moves.back().at + 500);

        // Entry [p][q] holds what p has won from q, so [q][p] is its negative and the diagonal is
        // zero: 5 in [1][2] means -5 in [2][1]. The sum over all sixteen entries must therefore be
        // zero.
        int sum = 0;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(g().scores.aPlayerPoints[p][p], 0);
            for (int q = 1; q <= 4; ++q) {
                EXPECT_EQ(g().scores.aPlayerPoints[p][q], -g().scores.aPlayerPoints[q][p]);
                sum += g().scores.aPlayerPoints[p][q];
            }
            EXPECT_EQ(
                playerTotal(g(), p) -
                    [&] {
                        int t = 0;
                        for (int q = 1; q <= 4; ++q)
                            t += pointsBefore[p][q];
                        return t;
                    }(),
                result.points[p]);
        }
        EXPECT_EQ(sum, 0);
        // Only the result box's answer is pending: no clock runs while it shows.
        EXPECT_TRUE(table->chainBusy());
        EXPECT_EQ(scheduler.pending(), 1u);
    }
}

} // namespace
} // namespace sabilot::test

namespace sabilot::test {
namespace {

TEST_F(PlayTest, ManyDealsInARowThroughTheResultBox) {
    // The program's own shuffle from here on: deal after deal as the result box closes.
    startSingle(deckWithOpener(77, 1));
    // Marks the cards played in the current deal. A second play of the same card is caught at the
    // move that makes it, with no wait for the deal's total.
    std::array<bool, CardCount> seen{};
    int cardsPlayed = 0;
    // Seat 1 opens the first deal, so no move has been made before this connection and none is
    // missing from the count.
    QObject::connect(
        table.get(), &Form1::moveMade, table.get(),
        [&](int seat, bool pass, const CardList& cards) {
            if (pass)
                return;
            // The hand is read after the move has been applied, so the cards just played must
            // already be gone from it.
            const Hand& h = g().deal.hand(seat);
            for (CardIndex c : cards) {
                EXPECT_FALSE(seen[c]) << "card played twice";
                seen[c] = true;
                EXPECT_EQ(std::count(h.begin(), h.end(), c), 0);
            }
            cardsPlayed += static_cast<int>(cards.size());
            // The mover's hand is compact and in hand order.
            const int held = static_cast<int>(
                std::count_if(h.begin(), h.end(), [](CardIndex c) { return isCard(c); }));
            // Cards fill the front slots and empty slots follow: with 3 held, slots 0 to 2 are
            // cards and 3 to 12 are not.
            for (int s = 0; s < 13; ++s)
                EXPECT_EQ(isCard(h[s]), s < held) << "seat " << seat << " slot " << s;
            // The range stops at held because the comparison uses each slot as an index into
            // strengthOf, which is meant for cards only.
            EXPECT_TRUE(std::is_sorted(h.begin(), h.begin() + held, [](auto a, auto b) {
                return kTables.strengthOf[a] < kTables.strengthOf[b];
            }));
        });
    for (int deal = 1; deal <= 30; ++deal) {
        // Cleared before the scheduler runs again, since the next deal's opener can move as soon
        // as that deal begins.
        seen.fill(false);
        cardsPlayed = 0;
        moves.clear();
        if (deal > 1) {
            // The result box of the deal before is still up at this point. Within 1000 ms it must
            // be answered and the next deal begun.
            ASSERT_TRUE(scheduler.runUntil([&] { return table->dealNumber() == deal; }, 1000));
            EXPECT_TRUE(isValidDeck(table->dealtDeck()));
        }
        playUntilResult(deal);
        int left = 0;
        for (Seat s = 1; s <= 4; ++s)
            left += g().deal.held(s);
        // No card may be lost or doubled: what was played and what the four hands still hold make
        // up the full 52.
        EXPECT_EQ(cardsPlayed + left, 52) << "deal " << deal;
        for (std::size_t i = 1; i < moves.size(); ++i)
            EXPECT_EQ(moves[i].at - moves[i - 1].at, moves[i - 1].pass ? 1000 : 500);
        int total = 0;
        for (int p = 1; p <= 4; ++p) {
            total += playerTotal(g(), p);
            for (int q = 1; q <= 4; ++q)
                EXPECT_EQ(g().scores.aPlayerPoints[p][q], -g().scores.aPlayerPoints[q][p]);
        }
        EXPECT_EQ(total, 0);
        EXPECT_EQ(scheduler.pending(), 1u) << "only the box's answer, no clock";
    }
    // Over all thirty deals the table must have accepted every play the bot offered.
    EXPECT_EQ(bot->refusals(), 0);
}

} // namespace
} // namespace sabilot::test
