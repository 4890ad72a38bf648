// SPDX-License-Identifier: MIT
#pragma once

#include "cards/cardlist.h"
#include "cards/gamestate.h"
#include "network/lobbytable.h"
#include "services/cardmodule.h"
#include "services/scheduler.h"
#include "table/remarks.h"
#include "table/tableflow.h"
#include "table/tablescale.h"
#include "table/tableview.h"

#include <QMainWindow>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sabilot {

class Announcer;
class CardGlide;
class GameLink;
class LastPlays;
class LinkOpener;
class MessageBoxes;
class RandomSource;
class SpeechBox;
class TableStory;
class SpokenMoves;
class TableSurface;

// The card table: owns the game record, shows it and takes the player's clicks, keys and menu
// choices. The chain of turns is its TableFlow; the window is that flow's view.
class Form1 : public QMainWindow, public LobbyTable, private TableView {
    Q_OBJECT
public:
    // The drawing surface below the menu, at its classic and smallest size.
    static constexpr int SurfaceWidth = TableScale::Classic.width();
    static constexpr int SurfaceHeight = TableScale::Classic.height();
    static constexpr int TickMs = TableFlow::TickMs;

    Form1(Scheduler& scheduler, MessageBoxes& messages, RandomSource& random, LinkOpener& links,
          QWidget* parent = nullptr);
    ~Form1() override;

    GameState& state() override { return m_g; }
    const GameState& state() const { return m_g; }
    CardModule& module() override { return m_module; }
    QWidget& tableWindow() override { return *this; }

    // Starts a deal: called by the lobby and by the end of every deal.
    void StartPlaying() override;
    // A network game; null = single play, which never writes a game file.
    void setGameLink(std::unique_ptr<GameLink> link) override;
    GameLink* gameLink() const { return m_flow.gameLink(); }
    // Back to an idle table from which New Game works again.
    void leaveNetworkGame();

    // Handlers of the window's events
    void Form_Load();
    void mnuNewGame_Click();
    void mnuScore_Click();
    void mnuStartOver_Click();
    void mnuStatistics_Click();
    void mnuHint_Click();
    void mnuStrong_Click();
    void mnuTurnTime_Click(int seconds);
    void mnuExit_Click();
    void mnuHelpTopic_Click();
    void mnuAbout_Click();
    void cmdHit_Click();
    void cmdPass_Click();
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void Label1_Click();
    void txtWeb_Click();

    // Repaints the table and goes on with the chain of turns.
    void drawTable();
    void clearSpeech() override;

    // What tests and the bot look at
    QWidget* surface() const;
    // Where the classic table lies on the surface at the window's size. Points, slots and
    // rectangles below are in classic pixels.
    const TableScale& tableScale() const;
    const QPixmap& tablePixmap() const { return m_pixmap; }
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
    int slotAt(int X, int Y) const;
    // What was announced to a screen reader since the deal began, oldest first.
    const QStringList& dealLog() const;
    // The local slot the keyboard stands on, or -1 while the hand holds no card.
    int focusSlot() const { return m_focusSlot; }
    // Where the cards on the table lie on the surface; empty while none lies there.
    QRect tablePlayRect() const;
    // Where the focus frame is drawn: the part of the surface the focused card shows, or
    // nothing while the hand does not follow the keyboard.
    QRect focusRect() const;
    // The lit seat and the label of the table play.
    const TableStory& story() const { return *m_story; }
    // The moves of the deal beside the table, switched in the View menu.
    LastPlays* lastPlays() const { return m_lastPlays; }
    // The cards of the last play on their way to the table.
    const CardGlide& glide() const { return *m_glide; }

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

    void buildControls();
    // Takes a hint of a turn that has ended off the status line.
    void clearHint();
    // The hand's keys on the surface: true when the key was the hand's.
    bool handKey(int key);
    // Keeps the keyboard on a card of the local hand after the hand changed.
    void keepFocusSlot();
    // The name a screen reader says for a seat: the local seat is "You".
    QString spokenSeat(Seat seat) const;
    void buildMenu();
    void paintTable();
    void ensurePixmap();

    GameState m_g;
    CardModule m_module;
    TableSurface* m_surface = nullptr;
    Announcer* m_announcer = nullptr;
    LastPlays* m_lastPlays = nullptr;
    SpokenMoves* m_spoken = nullptr;
    QPixmap m_pixmap;
    bool m_facesReleased = false;
    int m_focusSlot = -1;
    // The focus frame shows once the keyboard moves on the hand, until the next click.
    bool m_keyboardHand = false;
    quint64 m_refusalBox = 0;
    quint64 m_resultBox = 0;
    TableFlow m_flow;
    QString m_linkNotice; // the game link's last lost seat or stall, until it goes on
    std::unique_ptr<TableStory> m_story;
    std::unique_ptr<CardGlide> m_glide;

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
    QAction* mnuStartOver = nullptr;
    QAction* mnuHint = nullptr;
    QAction* mnuStatistics = nullptr;
    QAction* mnuStrong = nullptr;
    // Turn Time: 20 seconds, 60 seconds, no limit.
    std::array<QAction*, 3> mnuTurnTime{};
    // Speak Moves: null where the program was built without speech.
    QAction* mnuSpeak = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuHelpTopic = nullptr;
    QAction* mnuAbout = nullptr;
};

// The Comic Sans MS and MS Sans Serif the table names, mapped to fonts this system has.
void installFontSubstitutions();

} // namespace sabilot
