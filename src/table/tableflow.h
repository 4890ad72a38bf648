// SPDX-License-Identifier: MIT
#pragma once

#include "rules/deal.h"
#include "rules/gamestate.h"
#include "services/scheduler.h"
#include "services/windowpause.h"
#include "table/seatplayer.h"
#include "table/strongmoves.h"
#include "table/tableview.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sabilot {

class ProgramContext;
class GameLink;
struct SavedGame;

// The chain of turns of one table: the start of a deal, who moves next, the other seats'
// moves, the end of the deal and the turn clock. It holds no widget; it changes the game
// record and tells its view what to show. Every wait is a step on the scheduler; exactly one
// step of the chain is pending at any time, and a step left over from a cancelled chain or an
// earlier deal does nothing.
class TableFlow {
public:
    // How often a move held back for the words still being said looks whether they have ended.
    static constexpr int SpeechLookMs = 50;
    TableFlow(GameState& g, ProgramContext& module, TableView& view);
    ~TableFlow();
    TableFlow(const TableFlow&) = delete;
    TableFlow& operator=(const TableFlow&) = delete;

    // Starts a deal: called by the lobby and by the end of every deal.
    void StartPlaying();
    // Whether the computer seats of deals from now on play strong (single play only).
    void setStrongWanted(bool wanted) { m_strongWanted = wanted; }
    // The local player's seconds for a turn in single play, 0 for no limit; from the next
    // second of the clock. A network game always gives DefaultTurnSeconds.
    static constexpr int DefaultTurnSeconds = 20;
    void setTurnSeconds(int seconds) { m_turnSeconds = seconds; }
    // The back of every deal from the next one on (53..62), or 0 for one drawn each deal.
    void setCardBack(int design) { m_cardBack = design; }
    int turnSeconds() const { return m_link ? DefaultTurnSeconds : m_turnSeconds; }
    // A network game; null = single play, which never writes a game file.
    void setGameLink(std::unique_ptr<GameLink> link);
    GameLink* gameLink() const { return m_link.get(); }
    // Drops the deal and the network game: back to a table with no deal on it.
    void leaveGame();
    // The tables no longer agree on this deal: it goes no further and is not scored; the deal
    // stays on the table as it stands until the player leaves.
    void stopDeal();
    // Stops every wait; the table is going away.
    void stop();
    // Single play from the beginning: scores back to zero and a new first deal.
    void startOver();
    // Single play: a new deal at once, the scores as they are. A deal left unfinished counts
    // as lost in the statistics, or among the deals with Undo when Undo was used in it.
    void newDeal();
    // A deal of single play is dealt and not yet won.
    bool dealUnderWay() const;
    // A game of single play has begun: its first deal was dealt.
    bool singleGameBegun() const { return !m_link && m_dealt; }
    // A deal under way that the player leaves counts as lost in the statistics, or among the
    // deals with Undo when Undo was used in it: leaving must not hide a loss.
    void countLeftDeal();
    // Undo was used in this deal.
    bool undoUsed() const { return m_undoUsed; }
    // Single play, the local seat has moved in this deal and the deal is not won.
    bool undoAvailable() const;
    // Takes back the local seat's last move and every move made since: the local seat is on
    // turn again as it was.
    void undo();
    // The game of single play as it stands: the scores and, unless it stands between two
    // deals, the deal under way.
    SavedGame savedGame() const;
    // Hands the game as it stands to the view to keep; nothing outside single play.
    void keep();
    // Goes on with a kept game of single play: its deal dealt again and replayed to where it
    // stood, the clock as it was, or a new deal when it stood between two. False, and nothing
    // changed, when its deal does not replay.
    bool resumeGame(const SavedGame& game);
    // On the local turn in single play: works out on a worker thread what the strong computer
    // player would play from the local seat's view and, once known while the turn lasts, marks
    // its cards and hands the move to shown. False, and nothing asked, at any other time.
    bool hint(std::function<void(const Move&)> shown);
    bool hintAvailable() const { return m_wait == Wait::LocalMove && !m_link; }

    // The local player's Drop and Pass; they count only on the local turn.
    void drop();
    void pass();
    // The tick, once a second while the local turn clock or the idle remarks run.
    void Timer_Timer();

    // Shows cMsg in a seat's speech box (aRand 0: the box of turnSeat; 1, 2, 3: top, left,
    // right) and takes it away again after 500 ms, or 1500 ms for a remark; then runs after.
    void ShowMessage(const QString& cMsg, int aRand, std::function<void()> after = {});

    // A deal has been dealt since the last load.
    bool dealt() const { return m_dealt; }
    // A step of the chain is pending: a pause, a speech box, another seat's move, a message
    // box or a handshake. The local turn is not one: the chain waits for the player.
    bool chainBusy() const { return m_wait != Wait::None && m_wait != Wait::LocalMove; }
    int dealNumber() const { return m_dealNumber; }
    bool strongDeal() const { return m_strongDeal; }
    std::uint64_t strongSeed() const { return m_strongSeed; }
    const Deck& dealtDeck() const { return m_deck; }

private:
    enum class Wait { None, Step, LocalMove, OtherMove, Exchange, ResultBox, Handshake };
    class LocalSeat;

    void beginInit(std::function<void()> dealt);
    void shuffleAndDeal(std::function<void()> dealt);
    void showSeatNames(std::function<void()> done);
    void startPlayingNamed();
    // Puts deal on the table as it stands after moves and goes on from there.
    void restoreDeal(const Deal& deal, const std::vector<MoveOutcome>& moves);
    void nextTurn();
    // A move has been made and shown, and the table does not show the turn handed on yet.
    bool turnToHandOn() const;
    // The one place that says where the move of a seat comes from.
    SeatPlayer& playerOf(Seat seat);
    void requestMove();
    void startLocalTurn();
    // Makes the move of turnSeat: lays it on the table or passes, reports it and repaints.
    void makeMove(const Move& move);
    // Repaints the table and, unless a step is pending, goes on with the chain.
    void redrawAndGoOn();
    // After a move has been drawn: the pause of a table play, then the end of the deal or
    // the next turn.
    void afterMoveShown();
    void endOfDeal();
    // Scores the deal and shows its result.
    void scoreDeal();
    void startTurnClock();
    // The idle remarks and the turn clock, each once a second.
    void idleRemarkSecond();
    void turnClockSecond();
    // Schedules the rest of the running second, while the clock runs and no window is open.
    void runClock();
    // The turn has ended: no tick is left.
    void stopClock();
    // A window has opened over the table: the second stands still where it is.
    void pauseClock();
    QString turnCaption() const;
    void refusalClosed();
    void closeRefusal();
    // The last window over the table has closed: what waited for it goes on.
    void windowsClosed();

    // Begins a wait of the chain; whatever ends it must bring the token back while current.
    quint64 beginWait(Wait wait);
    // Wraps a continuation so it runs once, only while its wait is current.
    template <class... Args, class F> std::function<void(Args...)> resume(quint64 token, F f);
    void cancelChain();
    // Runs task after ms as the one pending step of the chain.
    void scheduleStep(int ms, std::function<void()> task);
    // The same, and then for as long as the table's words are still being said.
    void paceStep(int ms, std::function<void()> task);

    GameState& m_g;
    ProgramContext& m_module;
    TableView& m_view;
    ScheduledTasks m_tasks;
    std::unique_ptr<GameLink> m_link;

    bool m_dealt = false;    // a deal has been dealt since the last load
    bool m_ended = false;    // the end of the current deal has begun
    bool m_moved = false;    // a move of this deal has been made: an empty table is a clear
    bool m_undoUsed = false; // a move of this deal was taken back
    int m_dealNumber = 0;
    Deck m_deck = emptyDeck();

    Wait m_wait = Wait::None;
    quint64 m_token = 0;
    Scheduler::TaskId m_stepTask = 0;
    Scheduler::TaskId m_tickTask = 0;
    qint64 m_secondFrom = 0; // when the running second began, less the ticks counted before
    Scheduler::TaskId m_remarkTask = 0;
    // A remote move that came while another window was open: taken once it closes.
    std::optional<Move> m_heldMove;
    SeatPlayer::Reply m_localReply;
    WindowPause m_refusalPause;
    // The result of the deal, waiting for the windows open over the table to close.
    std::function<void()> m_pendingResult;
    QMetaObject::Connection m_windowsClosed;
    QMetaObject::Connection m_windowsOpened;

    bool m_strongWanted = false;
    int m_turnSeconds = DefaultTurnSeconds;
    int m_cardBack = 0;
    bool m_strongDeal = false;
    std::uint64_t m_strongSeed = 0;
    StrongMoves m_strong{m_tasks};

    std::unique_ptr<LocalSeat> m_local;
    GreedySeat m_greedy;
    StrongSeat m_strongSeat{m_strong};
    RemoteSeat m_remote;
};

} // namespace sabilot
