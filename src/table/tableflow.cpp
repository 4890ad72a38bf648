// SPDX-License-Identifier: MIT
#include "table/tableflow.h"

#include "cards/deck.h"
#include "network/gamelink.h"
#include "rules/hint.h"
#include "rules/replay.h"
#include "rules/selection.h"
#include "rules/validate.h"
#include "services/programcontext.h"
#include "services/statistics.h"
#include "table/remarks.h"
#include "table/savedgame.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sabilot {

namespace {

constexpr int TickMs = 50;
constexpr int TicksPerSecond = 20;

} // namespace

// The person at this table: the move comes from Drop, Pass or the turn clock.
class TableFlow::LocalSeat final : public SeatPlayer {
public:
    explicit LocalSeat(TableFlow& flow)
        : m_flow(flow) {}
    void requestMove(const Deal&, Reply done) override {
        m_flow.m_localReply = std::move(done);
        m_flow.startLocalTurn();
    }

private:
    TableFlow& m_flow;
};

template <class... Args, class F>
std::function<void(Args...)> TableFlow::resume(quint64 token, F f) {
    return m_tasks.guard([this, token, f = std::move(f)](Args... args) {
        if (token != m_token || m_wait == Wait::None)
            return;
        m_wait = Wait::None;
        f(args...);
    });
}

TableFlow::TableFlow(GameState& g, ProgramContext& module, TableView& view)
    : m_g(g)
    , m_module(module)
    , m_view(view)
    , m_tasks(module.scheduler)
    , m_local(std::make_unique<LocalSeat>(*this)) {
    m_windowsClosed =
        QObject::connect(&module.windows, &WindowPauses::resumed, [this] { windowsClosed(); });
    m_windowsOpened =
        QObject::connect(&module.windows, &WindowPauses::paused, [this] { pauseClock(); });
}

TableFlow::~TableFlow() {
    QObject::disconnect(m_windowsClosed);
    QObject::disconnect(m_windowsOpened);
    stop();
}

void TableFlow::stop() {
    cancelChain();
    if (m_link)
        m_link->leave();
}

void TableFlow::setGameLink(std::unique_ptr<GameLink> link) {
    if (m_link) {
        m_link->leave();
        m_link.release()->deleteLater();
    }
    m_link = std::move(link);
    m_remote.setLink(m_link.get());
}

void TableFlow::leaveGame() {
    cancelChain();
    setGameLink(nullptr);
    GameState& g = m_g;
    m_module.seatPlayers.fill(SeatKind::Computer);
    g.deal = Deal();
    g.tablePlay.reset();
    clearSelections(g);
    g.clock.countdown = NoCard;
    g.nPlayerWinner = 0;
    m_dealt = false;
    m_ended = false;
    m_view.clearSpeech();
    g.scores.nSabilot = 1;
    m_view.showBuenaMano(false);
    m_view.showCountdown(std::nullopt);
    m_view.showMoveButtons(false, false);
}

void TableFlow::stopDeal() {
    cancelChain();
    m_g.clock.countdown = NoCard;
    m_view.showCountdown(std::nullopt);
    m_view.showMoveButtons(false, false);
    m_view.redraw();
}

bool TableFlow::hint(std::function<void(const Move&)> shown) {
    if (!hintAvailable())
        return false;
    StrongEffort effort;
    // With the option off the other seats are the plain computer player, which may be read.
    effort.othersAreComputers = !m_strongDeal;
    const quint64 token = m_token;
    m_strong.request(m_g.deal.view(m_g.nYou), HintSeed, effort,
                     m_tasks.guard([this, token, shown = std::move(shown)](const Move& move) {
                         if (token != m_token || m_wait != Wait::LocalMove)
                             return;
                         markHint(m_g, move);
                         m_view.redraw();
                         shown(move);
                     }));
    return true;
}

// The chain of turns

quint64 TableFlow::beginWait(Wait wait) {
    m_tasks.cancel(m_stepTask);
    m_stepTask = 0;
    m_wait = wait;
    return ++m_token;
}

void TableFlow::cancelChain() {
    m_tasks.cancel(m_stepTask);
    m_stepTask = 0;
    m_wait = Wait::None;
    ++m_token;
    stopClock();
    m_heldMove.reset();
    m_localReply = nullptr;
    m_strong.discard();
    m_pendingResult = nullptr;
    closeRefusal();
}

void TableFlow::windowsClosed() {
    // After the closing window's own handling, as it would be on a tick; a window opened
    // meanwhile keeps everything waiting.
    m_tasks.after(0, [this] {
        if (m_module.windows.dialogOpen())
            return;
        runClock();
        if (m_pendingResult)
            std::exchange(m_pendingResult, nullptr)();
        if (m_heldMove && m_wait == Wait::OtherMove) {
            const Move move = *std::exchange(m_heldMove, std::nullopt);
            m_wait = Wait::None;
            makeMove(move);
        }
    });
}

void TableFlow::refusalClosed() {
    m_refusalPause.release();
}

void TableFlow::closeRefusal() {
    if (!m_refusalPause.held())
        return;
    m_view.closeRefusal();
    refusalClosed();
}

void TableFlow::startOver() {
    countLeftDeal();
    cancelChain();
    m_view.closeResult();
    // A pass may have been showing in its box when the chain was dropped.
    m_view.clearSpeech();
    for (auto& row : m_g.scores.aPlayerPoints)
        row.fill(0);
    StartPlaying();
}

bool TableFlow::dealUnderWay() const {
    return !m_link && m_dealt && !m_g.deal.over();
}

void TableFlow::countLeftDeal() {
    if (!dealUnderWay() || m_ended)
        return;
    if (m_undoUsed)
        Statistics::recordUndoDeal(GameKind::Single);
    else
        Statistics::recordDeal(GameKind::Single, 0, false, false);
}

void TableFlow::newDeal() {
    // Won, the deal's result is about to show and count.
    if (m_link || !m_dealt || (m_g.deal.over() && !m_ended))
        return;
    countLeftDeal();
    cancelChain();
    m_view.closeResult();
    m_view.clearSpeech();
    StartPlaying();
}

bool TableFlow::undoAvailable() const {
    if (!dealUnderWay() || m_ended)
        return false;
    const std::vector<PastMove> history = m_g.deal.history();
    return std::any_of(history.begin(), history.end(),
                       [this](const PastMove& m) { return m.seat == m_g.nYou; });
}

void TableFlow::undo() {
    if (!undoAvailable())
        return;
    std::vector<MoveOutcome> moves;
    const std::optional<Deal> before = takeBack(
        m_deck, m_g.nYou, m_g.deal, [&moves](const MoveOutcome& out) { moves.push_back(out); });
    if (!before)
        return;
    cancelChain();
    m_undoUsed = true;
    restoreDeal(*before, moves);
    keep();
}

SavedGame TableFlow::savedGame() const {
    const GameState& g = m_g;
    SavedGame saved;
    saved.playerName = m_module.playerName;
    saved.points = g.scores.aPlayerPoints;
    if (!m_dealt || m_ended)
        return saved;
    SavedGame::DealUnderWay& d = saved.deal.emplace();
    d.deck = m_deck;
    d.moves = movesOf(g.deal);
    d.backDesign = g.shown.backDesign;
    d.strong = m_strongDeal;
    d.strongSeed = m_strongSeed;
    d.undoUsed = m_undoUsed;
    d.countdown = m_wait == Wait::LocalMove ? g.clock.countdown : NoCard;
    d.remarkIndex = g.shown.remarkIndex;
    return saved;
}

void TableFlow::keep() {
    if (!m_link && m_dealt)
        m_view.keepGame(savedGame());
}

bool TableFlow::resumeGame(const SavedGame& saved) {
    if (m_link)
        return false;
    std::vector<MoveOutcome> moves;
    std::optional<Deal> deal;
    if (saved.deal) {
        deal = replayDeal(saved.deal->deck, 1, saved.deal->moves,
                          [&moves](const MoveOutcome& out) { moves.push_back(out); });
        if (!deal)
            return false;
    }
    GameState& g = m_g;
    g.nYou = 1;
    m_module.seatPlayers.fill(SeatKind::Computer);
    m_module.playerName = saved.playerName;
    g.scores.aPlayerPoints = saved.points;
    if (!saved.deal) {
        StartPlaying();
        return true;
    }
    const SavedGame::DealUnderWay& d = *saved.deal;
    cancelChain();
    ++m_dealNumber;
    m_ended = false;
    m_view.dealBegun();
    m_strongDeal = d.strong;
    m_strongSeed = d.strongSeed;
    if (m_strongDeal)
        m_strongSeat.setSeed(m_strongSeed);
    resetForDeal(g, d.backDesign);
    m_deck = d.deck;
    m_dealt = true;
    m_undoUsed = d.undoUsed;
    showSeatNames([] {});
    restoreDeal(*deal, moves);
    // The clock goes on where it stood when the game was kept.
    if (m_wait == Wait::LocalMove && d.countdown != NoCard)
        g.clock.countdown = d.countdown;
    g.shown.remarkIndex = d.remarkIndex;
    return true;
}

void TableFlow::restoreDeal(const Deal& deal, const std::vector<MoveOutcome>& moves) {
    GameState& g = m_g;
    g.deal = deal;
    g.turnSeat = deal.turn();
    g.tablePlay = deal.tablePlay();
    clearSelections(g);
    g.choice.myPlay.reset();
    g.choice.errorText.clear();
    g.clock.countdown = NoCard;
    g.nPlayerWinner = deal.over() ? deal.result()->winner : 0;
    m_moved = deal.moves() > 0;
    m_view.clearSpeech();
    g.scores.nSabilot = 1;
    m_view.showCountdown(std::nullopt);
    m_view.showMoveButtons(false, false);
    m_view.showBuenaMano(!deal.over() && !deal.opening() && !g.tablePlay && g.turnSeat == g.nYou);
    m_view.dealRestored(moves);
    if (deal.over()) {
        // Won by the last move kept: its result comes as it would have.
        redrawAndGoOn();
        return;
    }
    m_view.redraw();
    requestMove();
}

void TableFlow::scheduleStep(int ms, std::function<void()> task) {
    const quint64 token = beginWait(Wait::Step);
    m_stepTask = m_tasks.after(ms, resume<>(token, [this, task = std::move(task)] {
                                   m_stepTask = 0;
                                   task();
                               }));
}

void TableFlow::paceStep(int ms, std::function<void()> task) {
    scheduleStep(ms, [this, task = std::move(task)] {
        if (m_view.speechPending()) {
            paceStep(SpeechLookMs, task);
            return;
        }
        task();
    });
}

void TableFlow::StartPlaying() {
    // A new deal drops whatever the last one still had pending.
    cancelChain();
    ++m_dealNumber;
    m_ended = false;
    m_undoUsed = false;
    m_view.dealBegun();
    // The strength of the computer seats holds for the whole deal; a network game has none.
    m_strongDeal = m_strongWanted && !m_link;
    beginInit([this] {
        // Drawn after the deck, so the deal itself is the one the option off would give.
        if (m_strongDeal) {
            m_strongSeed = static_cast<std::uint64_t>(std::ldexp(m_module.random.uniform(), 53));
            m_strongSeat.setSeed(m_strongSeed);
        }
        keep();
        showSeatNames([this] { startPlayingNamed(); });
    });
}

void TableFlow::beginInit(std::function<void()> dealt) {
    // Also every field of the deal the state reset covers: selections, clock, counters.
    // Drawn whatever the choice, so the deal itself does not depend on the back.
    const std::uint8_t drawn = drawBackDesign(m_module.random);
    resetForDeal(m_g, m_cardBack != 0 ? static_cast<std::uint8_t>(m_cardBack) : drawn);
    m_moved = false;
    m_view.showBuenaMano(false);
    m_view.showCountdown(std::nullopt);
    m_dealt = false;
    shuffleAndDeal([this, dealt = std::move(dealt)] {
        m_view.redraw();
        dealt();
    });
}

void TableFlow::shuffleAndDeal(std::function<void()> dealt) {
    const Deck deck = m_g.nYou == 1 ? shuffleDeck(m_module.random) : emptyDeck();
    auto deal = [this, dealt](const Deck& d) {
        if (!isValidDeck(d)) {
            m_view.setStatus(QStringLiteral("The deck of this deal could not be read"));
            return;
        }
        dealFromDeck(m_g, d);
        m_deck = d;
        m_dealt = true;
        dealt();
    };
    if (!m_link) {
        deal(deck);
        return;
    }
    const quint64 token = beginWait(Wait::Exchange);
    m_link->exchangeDeck(deck, resume<const Deck&>(token, deal));
}

void TableFlow::showSeatNames(std::function<void()> done) {
    if (m_module.seatPlayers[1] == SeatKind::Computer) {
        m_view.showSeatNames({m_module.playerName, std::nullopt, std::nullopt, std::nullopt},
                             false);
        done();
        return;
    }
    if (!m_link) {
        m_view.showSeatNames({}, true);
        done();
        return;
    }
    m_view.showSeatNames({}, true);
    const quint64 token = beginWait(Wait::Exchange);
    m_link->seatNames(resume<const std::array<QString, 4>&>(
        token, [this, done](const std::array<QString, 4>& names) {
            const GameState& g = m_g;
            const Seat seats[4] = {g.nYou, g.nextSeat, g.acrossSeat, g.prevSeat};
            std::array<std::optional<QString>, 4> byPlace;
            for (int i = 0; i < 4; ++i) {
                if (!isSeat(seats[i]))
                    continue;
                const QString line = names[seats[i] - 1].trimmed();
                byPlace[i] =
                    QStringLiteral("Player ") + line.left(1) + QStringLiteral(" : ") + line.mid(1);
            }
            m_view.showSeatNames(byPlace, true);
            done();
        }));
}

void TableFlow::startPlayingNamed() {
    m_view.reportDealDealt(m_g.turnSeat);
    redrawAndGoOn();
    // The opener moves first: at the very start the turn is not handed on.
    if (m_g.turnSeat == m_g.nYou) {
        requestMove();
        return;
    }
    m_view.showMoveButtons(false, false);
    nextTurn();
}

QString TableFlow::turnCaption() const {
    return QString::fromStdString(m_g.shown.cTitle) + QStringLiteral("    Player ") +
           signedText(m_g.turnSeat) + QStringLiteral(" move");
}

void TableFlow::nextTurn() {
    GameState& g = m_g;
    // The turn was handed on when the move was made; now the table shows it so.
    if (g.turnSeat == g.nYou)
        g.choice.moveCount = 0;
    g.turnSeat = g.deal.turn();
    g.tablePlay = g.deal.tablePlay();
    if (!g.tablePlay && m_moved)
        m_view.reportTableCleared(g.turnSeat);
    if (!g.tablePlay && g.turnSeat == g.nYou)
        m_view.showBuenaMano(true);
    requestMove();
}

bool TableFlow::turnToHandOn() const {
    return m_dealt && !m_g.deal.over() && m_g.turnSeat != m_g.deal.turn();
}

SeatPlayer& TableFlow::playerOf(Seat seat) {
    if (seat == m_g.nYou)
        return *m_local;
    if (m_module.seatPlayers[seat] != SeatKind::Computer)
        return m_remote;
    if (m_strongDeal)
        return m_strongSeat;
    return m_greedy;
}

void TableFlow::requestMove() {
    GameState& g = m_g;
    SeatPlayer& player = playerOf(g.turnSeat);
    if (&player == m_local.get()) {
        const quint64 token = beginWait(Wait::LocalMove);
        player.requestMove(g.deal,
                           resume<const Move&>(token, [this](const Move& m) { makeMove(m); }));
        return;
    }
    m_view.setCaption(turnCaption());
    m_view.showMoveButtons(false, false);
    m_view.showBuenaMano(false);
    const bool remote = &player == &m_remote;
    const quint64 token = beginWait(Wait::OtherMove);
    player.requestMove(g.deal, resume<const Move&>(token, [this, remote](const Move& m) {
                           if (!remote) {
                               makeMove(m);
                               return;
                           }
                           // Read while another window is open, the move waits for it to
                           // close, as the clock does.
                           if (m_module.windows.dialogOpen()) {
                               m_wait = Wait::OtherMove;
                               m_heldMove = m;
                               return;
                           }
                           makeMove(m);
                       }));
    redrawAndGoOn();
}

void TableFlow::startLocalTurn() {
    GameState& g = m_g;
    m_view.setCaption(turnCaption());
    startTurnClock();
    // At the opening there is no Pass; leading, Buena Mano stands in its place.
    const bool opening = g.deal.opening();
    m_view.showMoveButtons(true, !opening && g.tablePlay.has_value());
    // The table may just have been cleared: show it as the local player now finds it.
    if (!opening)
        m_view.redraw();
    m_view.localTurnBegun();
}

void TableFlow::drop() {
    GameState& g = m_g;
    if (m_wait != Wait::LocalMove || g.choice.moveCount == 0)
        return;
    if (g.choice.moveCount == NoCard) {
        // Pass chosen: made as such.
        pass();
        return;
    }
    g.choice.myPlay = chosenCards(g);
    const Move move = Move::play(*g.choice.myPlay);
    const Verdict verdict = g.deal.judge(move);
    if (!verdict.accepted) {
        g.choice.errorText = refusalText(verdict);
        // One refusal at a time: a new one takes the place of the last.
        closeRefusal();
        m_refusalPause = m_module.windows.hold();
        m_view.showRefusal(QStringLiteral("Player ") + signedText(g.nYou) + QStringLiteral(": ") +
                               QString::fromStdString(g.choice.errorText),
                           m_tasks.guard([this] { refusalClosed(); }));
        return;
    }
    if (SeatPlayer::Reply reply = std::exchange(m_localReply, nullptr))
        reply(move);
}

void TableFlow::pass() {
    GameState& g = m_g;
    if (m_wait != Wait::LocalMove)
        return;
    m_view.showCountdown(std::nullopt);
    g.clock.countdown = NoCard;
    g.choice.moveCount = NoCard;
    if (SeatPlayer::Reply reply = std::exchange(m_localReply, nullptr))
        reply(Move::pass());
    m_view.redraw();
}

void TableFlow::makeMove(const Move& move) {
    GameState& g = m_g;
    const Seat seat = g.turnSeat;
    if (!isSeat(seat) || g.deal.over())
        return;
    const MoveOutcome out = g.deal.apply(move);
    m_moved = true;
    // Kept at every move: a crash loses at most the move being made.
    keep();
    if (out.result)
        g.nPlayerWinner = seat;
    if (!out.move.isPass()) {
        // Every play takes the marks away and stops the clock, whoever made it.
        g.tablePlay = out.move.cards;
        clearSelections(g);
        g.clock.countdown = NoCard;
    }
    if (seat == g.nYou) {
        stopClock();
        // The refusal belonged to the turn that has just ended.
        closeRefusal();
        m_view.showMoveButtons(false, false);
    }
    if (out.move.isPass()) {
        m_view.reportMove(seat, true, CardList{});
        if (m_link)
            m_link->writeMove(seat, out.move);
        ShowMessage(QStringLiteral("PASS"), 0, [this] { redrawAndGoOn(); });
        return;
    }
    if (m_link)
        m_link->writeMove(seat, out.move);
    m_view.reportMove(seat, false, *out.move.cards);
    m_view.showCountdown(std::nullopt);
    redrawAndGoOn();
}

void TableFlow::redrawAndGoOn() {
    m_view.redraw();
    // Inside a wait of the chain (a click during a pause) the table only repaints; the
    // pending step continues the chain.
    if (m_wait != Wait::None)
        return;
    afterMoveShown();
}

void TableFlow::afterMoveShown() {
    const GameState& g = m_g;
    const bool dealOver = g.deal.over() && !m_ended;
    if (!dealOver && !turnToHandOn())
        return;
    auto next = [this] {
        if (m_g.deal.over() && !m_ended) {
            endOfDeal();
            return;
        }
        if (turnToHandOn())
            nextTurn();
    };
    // Every table play lies 500 ms before play goes on.
    if (g.tablePlay) {
        paceStep(500, next);
        // The next seat thinks while the play lies.
        if (!dealOver)
            playerOf(g.deal.turn()).prepare(g.deal);
    } else {
        next();
    }
}

void TableFlow::endOfDeal() {
    m_ended = true;
    if (!m_link) {
        scoreDeal();
        return;
    }
    // A network deal counts only once every table has ended it after the same moves.
    const quint64 token = beginWait(Wait::Handshake);
    m_link->agreeDealEnd(resume<>(token, [this] { scoreDeal(); }));
}

void TableFlow::scoreDeal() {
    GameState& g = m_g;
    const DealResult& result = *g.deal.result();
    const Seat winner = result.winner;
    addDealPoints(g, result);
    g.scores.nSabilot = result.factor;
    const GameKind kind = m_link ? GameKind::Network : GameKind::Single;
    if (isSeat(g.nYou) && m_undoUsed)
        Statistics::recordUndoDeal(kind);
    else if (isSeat(g.nYou))
        Statistics::recordDeal(kind, result.points[g.nYou], winner == g.nYou, result.factor == 2);
    keep();
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Winner Player ") + signedText(winner) + crlf + crlf +
                   QStringLiteral("Total Remaining Cards") + crlf;
    for (Seat k = 1; k <= 4; ++k)
        text += QStringLiteral("Player %1 : ").arg(k) + signedText(result.cardsLeft[k]) + crlf;
    text += crlf + QStringLiteral("To view the score click the menu GAME -> SCORE");
    const QString title =
        g.scores.nSabilot == 2 ? QStringLiteral("SABILOT X 2") : QStringLiteral("WINNER");
    const quint64 token = beginWait(Wait::ResultBox);
    m_view.reportDealScored(winner);
    auto show = [this, token, title, text] {
        m_view.showResult(title, text, resume<>(token, [this] {
                              if (!m_link) {
                                  StartPlaying();
                                  return;
                              }
                              const quint64 t = beginWait(Wait::Handshake);
                              m_link->readyHandshake(resume<>(t, [this] { StartPlaying(); }));
                          }));
    };
    // Never a box over a window: the result waits for the windows over the table to close.
    if (m_module.windows.dialogOpen())
        m_pendingResult = show;
    else
        show();
}

// Clock, remarks and speech

void TableFlow::startTurnClock() {
    // Whole seconds from the start of the turn: the automatic pass comes 21 s after it.
    m_g.clock.countdown = 0;
    m_g.clock.tickCount = 0;
    runClock();
}

// A second is twenty ticks of 50 ms, as the clock has always counted; it wakes the program
// once, at its end, and nothing wakes it while the clock is stopped.
void TableFlow::runClock() {
    stopClock();
    // While another window or a box of the table is open the clock stands still.
    if (m_g.clock.countdown == NoCard || m_module.windows.dialogOpen())
        return;
    m_secondFrom = m_tasks.now() - m_g.clock.tickCount * TickMs;
    m_tickTask = m_tasks.after((TicksPerSecond - m_g.clock.tickCount) * TickMs, [this] {
        m_tickTask = 0;
        Timer_Timer();
    });
}

void TableFlow::stopClock() {
    m_tasks.cancel(m_tickTask);
    m_tickTask = 0;
}

void TableFlow::pauseClock() {
    if (!m_tickTask)
        return;
    stopClock();
    const qint64 ticks = (m_tasks.now() - m_secondFrom) / TickMs;
    m_g.clock.tickCount =
        static_cast<std::uint8_t>(std::clamp<qint64>(ticks, 0, TicksPerSecond - 1));
}

void TableFlow::Timer_Timer() {
    GameState& g = m_g;
    g.clock.tickCount = 0;
    // The clock was stopped where its tick was not cancelled.
    if (g.clock.countdown == NoCard)
        return;
    // The opening turn of the local player has remarks instead of a clock.
    if (g.deal.opening())
        idleRemarkSecond();
    else
        turnClockSecond();
    runClock();
}

void TableFlow::idleRemarkSecond() {
    GameState& g = m_g;
    ++g.clock.countdown;
    if (g.clock.countdown % 20 == 0) {
        const int aRand = m_module.random.below(3) + 1;
        ShowMessage(idleRemark(g.shown.remarkIndex), aRand);
        g.shown.remarkIndex = g.shown.remarkIndex >= 8 ? 0 : g.shown.remarkIndex + 1;
    }
    if (g.clock.countdown >= 100)
        g.clock.countdown = 0;
}

void TableFlow::turnClockSecond() {
    GameState& g = m_g;
    const int limit = turnSeconds();
    if (limit == 0) {
        // No Limit chosen in the turn: the count shown so far goes.
        m_view.showCountdown(std::nullopt);
        return;
    }
    ++g.clock.countdown;
    const int left = limit + 1 - g.clock.countdown;
    m_view.showCountdown(signedText(left));
    if (left == 10 || left == 5)
        m_view.reportSecondsLeft(left);
    if (g.clock.countdown <= limit)
        return;
    m_view.showCountdown(std::nullopt);
    m_view.reportSecondsLeft(0);
    g.clock.countdown = NoCard;
    pass();
}

void TableFlow::ShowMessage(const QString& cMsg, int aRand, std::function<void()> after) {
    const GameState& g = m_g;
    const qreal points = cMsg.size() < 8 ? 18 : cMsg.size() < 18 ? 14 : 10;
    std::optional<SpeechPlace> place;
    if (aRand == 1 || g.turnSeat == g.acrossSeat)
        place = SpeechPlace::Top;
    else if (aRand == 2 || g.turnSeat == g.nextSeat)
        place = SpeechPlace::Left;
    else if (aRand == 3 || g.turnSeat == g.prevSeat)
        place = SpeechPlace::Right;
    else if (g.turnSeat == g.nYou)
        place = SpeechPlace::Bottom;
    auto clear = [this] {
        m_view.clearSpeech();
        m_g.scores.nSabilot = 1;
    };
    if (m_remarkTask) {
        // A seat speaking in the game takes over from a remark still showing.
        m_tasks.cancel(m_remarkTask);
        m_remarkTask = 0;
        clear();
    }
    if (place)
        m_view.showSpeech(*place, cMsg, points);
    if (aRand == 0) {
        paceStep(500, [clear, after = std::move(after)] {
            clear();
            if (after)
                after();
        });
        return;
    }
    m_remarkTask = m_tasks.after(1500, [this, clear, after = std::move(after)] {
        m_remarkTask = 0;
        clear();
        if (after)
            after();
    });
}

} // namespace sabilot
