// SPDX-License-Identifier: MIT
// The chain of turns without a window: a recording view and virtual time.
#include "tablefixture.h"

#include "rules/computer.h"
#include "rules/replay.h"
#include "rules/selection.h"
#include "services/programcontext.h"
#include "table/savedgame.h"
#include "table/tableflow.h"

namespace sabilot::test {
namespace {

class RecordingView final : public TableView {
public:
    struct Shown {
        qint64 at;
        std::string what;
    };
    explicit RecordingView(const Scheduler& clock)
        : m_clock(clock) {}

    void showMoveButtons(bool drop, bool pass) override {
        buttons = {drop, pass};
        log("buttons " + std::to_string(drop) + std::to_string(pass));
    }
    void localTurnBegun() override {}
    void reportTableCleared(Seat) override {}
    void showBuenaMano(bool shown) override { mano = shown; }
    void showCountdown(const std::optional<QString>& text) override {
        countdown = text;
        if (text)
            log("count" + text->toStdString());
    }
    void showSpeech(SpeechPlace place, const QString& text, qreal) override {
        log("say " + std::to_string(static_cast<int>(place)) + " " + text.toStdString());
    }
    void clearSpeech() override { log("clear"); }
    void setCaption(const QString& caption) override { this->caption = caption; }
    void showSeatNames(const std::array<std::optional<QString>, 4>&, bool) override {}
    void setStatus(const QString&) override {}
    void dealBegun() override { log("deal"); }
    void redraw() override { ++redraws; }
    void showRefusal(const QString& text, std::function<void()> closed) override {
        log("refused " + text.toStdString());
        refusalClosed = std::move(closed);
    }
    void closeRefusal() override {
        log("refusal closed");
        if (auto f = std::exchange(refusalClosed, nullptr))
            f();
    }
    void showResult(const QString& title, const QString&, std::function<void()> closed) override {
        log("result " + title.toStdString());
        resultClosed = std::move(closed);
    }
    void closeResult() override { resultClosed = nullptr; }
    void reportMove(Seat seat, bool isPass, const CardList& cards) override {
        moves.push_back({seat, isPass, cards, m_clock.now()});
        log("move " + std::to_string(seat) + (isPass ? " pass" : " play"));
    }
    void reportDealScored(Seat winner) override { log("scored " + std::to_string(winner)); }
    void dealRestored(const std::vector<MoveOutcome>& shown) override {
        restored = shown;
        log("restored");
    }
    void keepGame(const SavedGame& game) override { kept = game; }
    void reportDealDealt(Seat opener) override { log("opener " + std::to_string(opener)); }
    void reportSecondsLeft(int seconds) override { log("left " + std::to_string(seconds)); }
    bool speechPending() const override { return speaking; }
    bool speaking = false;

    // The entries that begin with prefix.
    std::vector<Shown> entries(const std::string& prefix) const {
        std::vector<Shown> out;
        for (const Shown& s : shown)
            if (s.what.rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    }

    std::vector<Shown> shown;
    std::vector<ReportedMove> moves;
    std::pair<bool, bool> buttons{};
    bool mano = false;
    std::optional<QString> countdown;
    QString caption;
    int redraws = 0;
    std::function<void()> resultClosed;
    std::function<void()> refusalClosed;
    std::vector<MoveOutcome> restored;
    std::optional<SavedGame> kept;

private:
    void log(std::string what) { shown.push_back({m_clock.now(), std::move(what)}); }
    const Scheduler& m_clock;
};

class TableFlowTest : public testing::Test {
protected:
    TableFlowTest() { g.nYou = 1; }
    void start(const Deck& deck) {
        random.scriptDeal(deck);
        flow.StartPlaying();
    }
    bool localTurn() const { return view.buttons.first && g.turnSeat == g.nYou; }
    // The local seat plays as the computer player would, by marking and dropping.
    void playLocalAsComputer() {
        const std::optional<CardList> choice =
            chooseComputerSlots(g.deal.hand(g.nYou), g.deal.held(g.nYou), g.deal.tablePlay());
        if (!choice) {
            flow.pass();
            return;
        }
        for (std::uint8_t slot : *choice)
            toggleLocalSlot(g, slot);
        flow.drop();
    }
    // Runs the deal to its result box, the local seat moving at once.
    void playToResult() {
        for (int guard = 0; guard < 400 && !view.resultClosed; ++guard) {
            if (localTurn())
                playLocalAsComputer();
            else
                scheduler.runUntil([&] { return localTurn() || view.resultClosed; }, 600000);
        }
        ASSERT_TRUE(view.resultClosed) << "the deal did not end";
    }

    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    ScriptedRandom random;
    RecordingLinks links;
    ProgramContext module{scheduler, messages, random, links};
    GameState g;
    RecordingView view{scheduler};
    TableFlow flow{g, module, view};
};

TEST_F(TableFlowTest, EveryMoveIsShownForItsBeatAndTheDealEndsInOneResultBox) {
    start(deckWithOpener(5, 3));
    EXPECT_EQ(view.entries("deal").size(), 1u);
    playToResult();

    const Seat winner = g.nPlayerWinner;
    ASSERT_GE(view.moves.size(), 13u);
    for (std::size_t i = 1; i < view.moves.size(); ++i) {
        const ReportedMove& before = view.moves[i - 1];
        const ReportedMove& m = view.moves[i];
        EXPECT_EQ(m.seat, before.seat % 4 + 1) << describe(view.moves);
        // A play lies 500 ms; a pass shows 500 ms in its box, then the play it passed on lies
        // 500 ms more. The local seat moved the moment its turn began.
        EXPECT_EQ(m.at - before.at, before.pass ? 1000 : 500) << "move " << i;
    }
    // Each pass spoke in the box of its seat, from the local seat's place: seat 2 on the
    // left, 3 at the top, 4 on the right, the local seat at the bottom.
    const std::vector<RecordingView::Shown> said = view.entries("say ");
    const std::size_t passes = std::count_if(view.moves.begin(), view.moves.end(),
                                             [](const ReportedMove& m) { return m.pass; });
    ASSERT_EQ(said.size(), passes);
    const char* place[5] = {"", "3", "1", "0", "2"};
    std::size_t p = 0;
    for (const ReportedMove& m : view.moves) {
        if (!m.pass)
            continue;
        EXPECT_EQ(said[p].what, std::string("say ") + place[m.seat] + " PASS");
        EXPECT_EQ(said[p].at, m.at);
        ++p;
    }
    EXPECT_EQ(view.entries("clear").size(), passes);
    // The winning play lies 500 ms before the result; nothing moves while it is up.
    const std::vector<RecordingView::Shown> results = view.entries("result ");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].at, view.moves.back().at + 500);
    EXPECT_EQ(view.moves.back().seat, winner);
    EXPECT_EQ(view.entries("scored ").front().what, "scored " + std::to_string(winner));
    EXPECT_TRUE(flow.chainBusy());
    const std::size_t movesAtResult = view.moves.size();
    scheduler.advance(60000);
    EXPECT_EQ(view.moves.size(), movesAtResult);

    // Closing it deals the next deal at once.
    std::exchange(view.resultClosed, {})();
    EXPECT_EQ(flow.dealNumber(), 2);
    EXPECT_EQ(view.entries("deal").size(), 2u);
}

TEST_F(TableFlowTest, TheLocalTurnTakesDropAndPassOnlyWhileItRuns) {
    start(deckWithOpener(9, 1));
    ASSERT_TRUE(localTurn());
    EXPECT_FALSE(flow.chainBusy());
    EXPECT_EQ(view.buttons, std::make_pair(true, false)) << "no Pass at the opening";

    // Nothing marked: Drop does nothing at all.
    const std::size_t shownBefore = view.shown.size();
    flow.drop();
    EXPECT_EQ(view.shown.size(), shownBefore);

    // Without the 3 of clubs: refused with its reason; the turn and the marks stay.
    toggleLocalSlot(g, 1);
    flow.drop();
    ASSERT_EQ(view.entries("refused ").size(), 1u);
    EXPECT_EQ(view.entries("refused ").back().what,
              "refused Player  1: Drop your lowest card the 3 of clubs");
    EXPECT_TRUE(view.moves.empty());
    EXPECT_TRUE(localTurn());
    EXPECT_FALSE(g.tablePlay.has_value());
    EXPECT_TRUE(g.choice.selected[1]);

    toggleLocalSlot(g, 1);
    toggleLocalSlot(g, 0);
    flow.drop();
    ASSERT_EQ(view.moves.size(), 1u);
    EXPECT_EQ(view.moves[0].cards, CardList({card("3C")}));
    EXPECT_EQ(view.buttons, std::make_pair(false, false));
    // While the play lies, Drop and Pass change nothing.
    flow.pass();
    flow.drop();
    EXPECT_EQ(view.moves.size(), 1u);

    // The next local turn left alone: 20 down to 1 once a second, then passed for the player.
    ASSERT_TRUE(scheduler.runUntil([&] { return localTurn(); }, 60000));
    const qint64 began = scheduler.now();
    const std::size_t counts = view.entries("count").size();
    const std::size_t moves = view.moves.size();
    ASSERT_TRUE(scheduler.runUntil([&] { return view.moves.size() > moves; }, 30000));
    const std::vector<RecordingView::Shown> shown = view.entries("count");
    // The 0 of the last second is hidden in the same tick that passes.
    ASSERT_EQ(shown.size() - counts, 21u);
    EXPECT_EQ(shown[counts].what, "count 20");
    EXPECT_EQ(shown[counts].at, began + 1000);
    EXPECT_EQ(shown[counts + 19].what, "count 1");
    EXPECT_EQ(shown[counts + 19].at, began + 20000);
    EXPECT_TRUE(view.moves.back().pass);
    EXPECT_EQ(view.moves.back().seat, 1);
    EXPECT_EQ(view.moves.back().at, began + 21000);
    EXPECT_FALSE(view.countdown.has_value());
    // The last seconds are told, and that the time ran out just before the pass it makes.
    std::vector<std::pair<qint64, std::string>> told;
    for (const RecordingView::Shown& l : view.entries("left "))
        if (l.at > began)
            told.emplace_back(l.at - began, l.what);
    EXPECT_EQ(told, (std::vector<std::pair<qint64, std::string>>{
                        {11000, "left 10"}, {16000, "left 5"}, {21000, "left 0"}}));
}

TEST_F(TableFlowTest, EachMoveWaitsWhileTheTableIsStillBeingHeard) {
    // Seat 3 opens; seat 4 and seat 2 follow, the local seat plays at once on its turn.
    start(deckWithOpener(5, 3));
    EXPECT_EQ(view.entries("opener ").front().what, "opener 3");
    ASSERT_EQ(view.moves.size(), 1u);
    view.speaking = true;
    scheduler.advance(5000);
    EXPECT_EQ(view.moves.size(), 1u) << "a play went on while its words were said";
    view.speaking = false;
    scheduler.advance(TableFlow::SpeechLookMs);
    ASSERT_EQ(view.moves.size(), 2u);
    EXPECT_EQ(view.moves[1].at - view.moves[0].at, 5000 + TableFlow::SpeechLookMs);
    // A pass stays in its box as long.
    for (int guard = 0; guard < 200 && !view.moves.back().pass; ++guard) {
        if (localTurn())
            playLocalAsComputer();
        else
            scheduler.runUntil([&] { return localTurn() || view.moves.back().pass; }, 60000);
    }
    ASSERT_TRUE(view.moves.back().pass);
    const std::size_t passed = view.moves.size();
    view.speaking = true;
    scheduler.advance(3000);
    EXPECT_EQ(view.entries("clear").size(), view.entries("say ").size() - 1);
    EXPECT_EQ(view.moves.size(), passed);
    view.speaking = false;
    scheduler.advance(TableFlow::SpeechLookMs);
    EXPECT_EQ(view.entries("clear").size(), view.entries("say ").size());
}

TEST_F(TableFlowTest, TheResultWaitsForTheTablesOtherBoxesToClose) {
    start(deckWithOpener(5, 3));
    // A box the window opened, such as a question, is still up when the deal ends.
    WindowPause box = module.windows.hold();
    for (int guard = 0; guard < 400 && g.nPlayerWinner == 0; ++guard) {
        if (localTurn())
            playLocalAsComputer();
        else
            scheduler.runUntil([&] { return localTurn() || g.nPlayerWinner != 0; }, 600000);
    }
    ASSERT_NE(g.nPlayerWinner, 0);
    scheduler.advance(60000);
    EXPECT_TRUE(view.entries("result").empty());
    EXPECT_EQ(view.entries("scored").size(), 1u);
    box.release();
    scheduler.advance(0);
    EXPECT_EQ(view.entries("result").size(), 1u);
    ASSERT_TRUE(view.resultClosed);
    view.resultClosed();
    EXPECT_EQ(flow.dealNumber(), 2);
}

} // namespace
} // namespace sabilot::test

namespace sabilot::test {
namespace {

TEST_F(TableFlowTest, EveryMoveIsKeptAndUndoReplaysTheDealToTheLocalTurn) {
    start(deckWithOpener(9, 1));
    ASSERT_TRUE(view.kept && view.kept->deal);
    EXPECT_TRUE(view.kept->deal->moves.empty());
    EXPECT_FALSE(flow.undoAvailable());
    playLocalAsComputer();
    ASSERT_TRUE(scheduler.runUntil([&] { return localTurn(); }, 60000));
    const std::vector<Move> made = movesOf(g.deal);
    ASSERT_EQ(view.kept->deal->moves, made);
    EXPECT_FALSE(view.kept->deal->undoUsed);
    const std::size_t reported = view.moves.size();

    ASSERT_TRUE(flow.undoAvailable());
    flow.undo();
    // Back to the opening: nothing replayed, the local seat on turn with Drop alone.
    EXPECT_TRUE(g.deal.opening());
    EXPECT_TRUE(view.restored.empty());
    EXPECT_TRUE(localTurn());
    EXPECT_EQ(view.buttons, std::make_pair(true, false));
    EXPECT_FALSE(flow.chainBusy());
    EXPECT_TRUE(view.kept->deal->undoUsed);
    EXPECT_TRUE(view.kept->deal->moves.empty());

    // Made again, the same move brings the same replies: the computers decide from the deal.
    playLocalAsComputer();
    ASSERT_TRUE(scheduler.runUntil([&] { return localTurn(); }, 60000));
    EXPECT_EQ(movesOf(g.deal), made);
    EXPECT_EQ(view.moves.size(), 2 * reported);
    playLocalAsComputer();
    ASSERT_TRUE(scheduler.runUntil([&] { return localTurn(); }, 60000));
    // Taken back to the second local turn: the moves before it are what the view replays.
    flow.undo();
    EXPECT_EQ(view.restored.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(view.restored[i].move, made[i]) << i;
}

} // namespace
} // namespace sabilot::test
