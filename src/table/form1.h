// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "network/lobbytable.h"
#include "rules/gamestate.h"
#include "services/programcontext.h"
#include "services/scheduler.h"
#include "table/remarks.h"
#include "table/tablecontrols.h"
#include "table/tableflow.h"
#include "table/tablemenu.h"
#include "table/tablescale.h"
#include "table/tablesounds.h"
#include "table/tablesurface.h"
#include "table/tableview.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

namespace sabilot {

class Announcer;
class GameLink;
class LastPlays;
class LinkOpener;
class MessageBoxes;
class RandomSource;
class TableStory;

// The card table: owns the game record and the chain of turns, its TableFlow, and is that
// flow's view. The table itself is its TableSurface, the menus its TableMenu; the window holds
// the controls over the table, opens the dialogs and follows the network game.
class Form1 : public QMainWindow,
              public LobbyTable,
              public TableControls,
              public TableMenuItems,
              private TableView {
    Q_OBJECT
public:
    // The drawing surface below the menu, at its classic and smallest size.
    static constexpr int SurfaceWidth = TableScale::Classic.width();
    static constexpr int SurfaceHeight = TableScale::Classic.height();

    Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
          QWidget* parent = nullptr);
    ~Form1() override;

    GameState& state() override { return m_g; }
    const GameState& state() const { return m_g; }
    ProgramContext& module() override { return m_module; }
    QWidget& tableWindow() override { return *this; }

    // Starts a deal: called by the lobby and by the end of every deal.
    void StartPlaying() override;
    void showSharedFolderHelp(QWidget& lobby) override;
    // A network game; null = single play, which never writes a game file.
    void setGameLink(std::unique_ptr<GameLink> link) override;
    GameLink* gameLink() const { return m_flow.gameLink(); }
    // Back to an idle table from which New Game works again.
    void leaveNetworkGame();
    // Resets the table and opens the lobby, which calls StartPlaying.
    void openLobby();
    // At start: the unfinished game of single play kept by the last run goes on, dealt; one
    // that cannot be read is put aside with a message.
    void resumeSavedGame();

    // Handlers of the window's events
    void Form_Load();
    void mnuNewGame_Click();
    void mnuScore_Click();
    void mnuStartOver_Click();
    void mnuNewDeal_Click();
    void mnuUndo_Click();
    void mnuStatistics_Click();
    void mnuHint_Click();
    void mnuExit_Click();
    void mnuFullScreen_Click(bool on);
    void mnuHelpTopic_Click();
    void mnuAbout_Click();
    void cmdHit_Click();
    void cmdPass_Click();
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void Label1_Click();
    void txtWeb_Click();

    // Repaints the table; the chain of turns goes on by itself.
    void drawTable();
    void clearSpeech() override;

    // What tests and the bot look at
    TableSurface* surface() const { return m_surface; }
    // Where the classic table lies on the surface at the window's size. Points, slots and
    // rectangles below are in classic pixels.
    const TableScale& tableScale() const { return m_surface->scale(); }
    const QPixmap& tablePixmap() const { return m_surface->pixmap(); }
    // A step of the turn chain is pending: a pause, a speech box, a remote move, a message box
    // or a handshake.
    bool chainBusy() const { return m_flow.chainBusy(); }
    // Counts the deals started since the program began.
    int dealNumber() const { return m_flow.dealNumber(); }
    // The computer seats of this deal play strong: chosen when the deal started.
    bool strongDeal() const { return m_flow.strongDeal(); }
    // The seed the strong computer seats of this deal decide with.
    std::uint64_t strongSeed() const { return m_flow.strongSeed(); }
    // The deck this deal was dealt from; no card before the first deal.
    const Deck& dealtDeck() const { return m_flow.dealtDeck(); }
    // The local hand's slot under the point of the surface, or -1.
    int slotAt(int X, int Y) const { return m_surface->slotAt(QPoint(X, Y)); }
    // What was announced to a screen reader since the deal began, oldest first.
    const QStringList& dealLog() const;
    // The local slot the keyboard stands on, or -1 while the hand holds no card.
    int focusSlot() const { return m_surface->focusSlot(); }
    // Where the cards on the table lie on the surface; empty while none lies there.
    QRect tablePlayRect() const { return m_surface->tablePlayRect(); }
    // Where the focus frame is drawn: the part of the surface the focused card shows, or
    // nothing while the hand does not follow the keyboard.
    QRect focusRect() const { return m_surface->focusRect(); }
    // The lit seat and the label of the table play.
    const TableStory& story() const { return *m_story; }
    // The moves of the deal beside the table, switched in the View menu.
    LastPlays* lastPlays() const { return m_lastPlays; }
    // The cards of the last play on their way to the table.
    const CardGlide& glide() const { return m_surface->glide(); }

signals:
    // Every move applied, as it is applied: the seat, a pass, or the cards laid on the table.
    void moveMade(int seat, bool isPass, const sabilot::CardList& cards);
    // The table was painted afresh.
    void tablePainted();
    // A deal was scored; the result box is up.
    void dealScored(int winner);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The flow's view
    void showMoveButtons(bool drop, bool pass) override;
    void localTurnBegun() override;
    void showBuenaMano(bool shown) override;
    void showCountdown(const std::optional<QString>& text) override;
    void showSpeech(SpeechPlace place, const QString& text, qreal points) override;
    void setCaption(const QString& caption) override;
    void showSeatNames(const std::array<std::optional<QString>, 4>& names, bool shown) override;
    void setStatus(const QString& text) override;
    void dealBegun() override;
    void redraw() override;
    void showRefusal(const QString& text, std::function<void()> closed) override;
    void closeRefusal() override;
    void showResult(const QString& title, const QString& text,
                    std::function<void()> closed) override;
    void closeResult() override;
    void reportMove(Seat seat, bool isPass, const CardList& cards) override;
    void reportDealScored(Seat winner) override;
    void reportTableCleared(Seat leader) override;
    void dealRestored(const std::vector<MoveOutcome>& moves) override;
    void keepGame(const SavedGame& game) override;
    void reportDealDealt(Seat opener) override;
    void reportSecondsLeft(int seconds) override;
    bool speechPending() const override;

    // Takes a hint of a turn that has ended off the status line.
    void clearHint();
    // Some card of the local hand is marked.
    bool markedAny() const;
    // The card back chosen in the View menu, for this deal and the ones after it.
    void applyCardBack(int design);
    // One of the table's sounds, when Game, Sounds is ticked.
    void playSound(Sound sound);
    // The name a screen reader says for a seat: the local seat is "You".
    QString spokenSeat(Seat seat) const;
    void connectMenu();

    GameState m_g;
    ProgramContext m_module;
    TableSurface* m_surface = nullptr;
    Announcer* m_announcer = nullptr;
    LastPlays* m_lastPlays = nullptr;
    TableMenu* m_menu = nullptr;
    // The player has agreed to leave a network deal the other tables wait on.
    bool m_leaveAgreed = false;
    // Full screen goes back to a maximised window when it came from one.
    bool m_wasMaximized = false;
    quint64 m_refusalBox = 0;
    // Where the unfinished game of single play is kept between runs.
    QString m_savedGamePath;
    // The move said last laid the cards on the table: the turn need not name them again.
    bool m_playJustSaid = false;
    // The turn clock ran out: the pass that follows is not the player's own.
    bool m_timeRanOut = false;
    // The first deal looks whether a screen reader runs; what that set is said with the deal.
    bool m_readerChecked = false;
    QString m_readerNotice;
    quint64 m_resultBox = 0;
    TableFlow m_flow;
    QString m_linkNotice; // the game link's last lost seat or stall, until it goes on
    std::unique_ptr<TableStory> m_story;
};

} // namespace sabilot
