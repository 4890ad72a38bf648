// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"
#include "table/cardmodule.h"
#include "table/scheduler.h"
#include "table/strongmoves.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sabilot {

class GameLink;
class LinkOpener;
class MessageBoxes;
class RandomSource;
class SpeechBox;
class TableSurface;

// The card table: owns the game record and runs every deal. All waits are steps on the
// scheduler; exactly one chain of turns is pending at any time, and every step checks a token
// so a continuation left over from a cancelled chain or an earlier deal does nothing.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The drawing surface below the menu.
    static constexpr int SurfaceWidth = 545;
    static constexpr int SurfaceHeight = 485;
    static constexpr int TickMs = 50;

    Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
          QWidget* parent = nullptr);
    ~Form1() override;

    GameState& state() { return m_g; }
    const GameState& state() const { return m_g; }
    CardModule& module() { return m_module; }

    // Starts a deal: called by the lobby and by the end of every deal.
    void StartPlaying();
    // A network game; null = single play, which never writes a game file.
    void setGameLink(std::unique_ptr<GameLink> link);
    GameLink* gameLink() const { return m_link.get(); }
    // Back to an idle table from which New Game works again.
    void leaveNetworkGame();

    // Handlers of the window's events
    void Form_Load();
    void mnuNewGame_Click();
    void mnuScore_Click();
    void mnuStrong_Click();
    void mnuExit_Click();
    void mnuHelpTopic_Click();
    void mnuAbout_Click();
    void cmdHit_Click();
    void cmdPass_Click();
    void Timer_Timer();
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void Label1_Click();
    void txtWeb_Click();

    // Routines of the game flow
    void beginInit(std::function<void()> dealt);
    void shuffleAndDeal(std::function<void()> dealt);
    void clearSelections();
    void showSeatNames(std::function<void()> done);
    void updateSelOrder(bool selecting, int slot);
    void drawTable();
    void nextTurn();
    void playOtherSeat();
    // Shows cMsg in a seat's speech box (aRand 0: the box of turnSeat; 1, 2, 3: top, left,
    // right) and takes it away again after 500 ms, or 1500 ms for a remark; then runs after.
    void ShowMessage(const QString& cMsg, int aRand, std::function<void()> after = {});
    void clearSpeech();

    // What tests and the bot look at
    QWidget* surface() const;
    const QPixmap& tablePixmap() const { return m_pixmap; }
    // A step of the turn chain is pending: a pause, a speech box, a remote move, a message box
    // or a handshake.
    bool chainBusy() const;
    // Counts the deals started since the program began.
    int dealNumber() const { return m_dealNumber; }
    // The computer seats of this deal play strong: chosen when the deal started.
    bool strongDeal() const { return m_strongDeal; }
    // The seed the strong computer seats of this deal decide with.
    std::uint64_t strongSeed() const { return m_strongSeed; }
    // The local hand's slot under the point of the surface, or -1.
    int slotAt(int X, int Y) const;

signals:
    // Every move applied, as it is applied: the seat, a pass, or the cards laid on the table.
    void moveMade(int seat, bool isPass, const sabilot::CardList& cards);
    // The table was painted afresh.
    void tablePainted();
    // A deal was scored; the result box is up.
    void dealScored(int winner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TableSurface;
    enum class Wait { None, Step, RemoteMove, Exchange, ResultBox, Handshake };

    void buildControls();
    void buildMenu();
    void paintTable();
    void ensurePixmap();
    void afterPaint();
    void endOfDeal();
    void startPlayingDealt();
    void startPlayingNamed();
    void takeRemoteMove(const std::optional<CardList>& move);
    void finishOtherSeat();
    // Starts working out the move of the seat the pending turn goes to, when it is a strong
    // computer seat.
    void prepareStrongMove();
    void startTurnClock();
    void restartTimer();
    void setCaptionForTurn();
    void setStatus(const QString& text);
    // Runs task after ms as the one pending step of the chain.
    void scheduleStep(int ms, std::function<void()> task);
    // Begins a wait of the chain; whatever ends it must bring the token back while current.
    quint64 beginWait(Wait wait);
    // Wraps a continuation so it runs once, only while its wait is current and the window lives.
    template <class... Args, class F> std::function<void(Args...)> resume(quint64 token, F f);
    void cancelChain();
    bool leading() const;

    GameState m_g;
    CardModule m_module;
    std::unique_ptr<GameLink> m_link;

    TableSurface* m_surface = nullptr;
    QPixmap m_pixmap;
    bool m_dealt = false; // a deal has been dealt since the last load
    bool m_ended = false; // the end of the current deal has begun
    int m_dealNumber = 0;

    Wait m_wait = Wait::None;
    quint64 m_token = 0;
    Scheduler::TaskId m_stepTask = 0;
    Scheduler::TaskId m_tickTask = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Scheduler::TaskId m_remarkTask = 0;
    bool m_facesReleased = false;

    bool m_strongDeal = false;
    std::uint64_t m_strongSeed = 0;
    StrongMoves m_strong;

public:
    // Controls, under the names the game gives them (also their object names).
    QPushButton* cmdPass = nullptr;
    QPushButton* cmdHit = nullptr;
    QPushButton* cmdArrange = nullptr;
    std::array<QLabel*, 4> lblPName{};
    QLabel* lblCountDown = nullptr;
    QLabel* lblMano = nullptr;
    QLineEdit* txtTalk = nullptr;
    QLabel* lblTalk = nullptr;
    QLabel* lblMyMsg = nullptr;
    QLabel* txtWeb = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblMsg = nullptr;
    // Speech boxes: top, left, right, bottom.
    std::array<SpeechBox*, 4> speech{};
    QAction* mnuNewGame = nullptr;
    QAction* mnuScore = nullptr;
    QAction* mnuStrong = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuHelpTopic = nullptr;
    QAction* mnuAbout = nullptr;
};

// The nine remarks made while a local player holding the 3 of clubs waits to open.
QString idleRemark(int index);

// The Comic Sans MS and MS Sans Serif the table names, mapped to fonts this system has.
void installFontSubstitutions();

} // namespace sabilot
