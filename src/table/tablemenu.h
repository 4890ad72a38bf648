// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QMainWindow;

namespace sabilot {

class SpokenMoves;
class TableSounds;

// The items of the table's menus, under the names the game gives them (also their object
// names).
struct TableMenuItems {
    QAction* mnuNewGame = nullptr;
    // New Deal (Ctrl+N) in single play.
    QAction* mnuNewDeal = nullptr;
    QAction* mnuScore = nullptr;
    QAction* mnuStartOver = nullptr;
    // Undo Move (Ctrl+Z) in single play.
    QAction* mnuUndo = nullptr;
    QAction* mnuHint = nullptr;
    QAction* mnuStatistics = nullptr;
    QAction* mnuStrong = nullptr;
    // Turn Time: 20 seconds, 60 seconds, no limit.
    std::array<QAction*, 3> mnuTurnTime{};
    // Pace: normal, relaxed.
    std::array<QAction*, 2> mnuPace{};
    // Speak Moves: null where the program was built without speech.
    QAction* mnuSpeak = nullptr;
    QAction* mnuExit = nullptr;
    // View, Full Screen (F11).
    QAction* mnuFullScreen = nullptr;
    QAction* mnuHelpTopic = nullptr;
    QAction* mnuAbout = nullptr;
};

// The table's menu bar: Game, View and Help, and the choices in them that last from one run
// to the next. What the commands do is the window's.
class TableMenu final : public QObject {
    Q_OBJECT
public:
    // lastPlaysShown: the View menu's one item, the panel of the last plays.
    TableMenu(QMainWindow& window, TableMenuItems& items, QAction* lastPlaysShown);

    bool strongWanted() const;
    // View, Card Back: the back of every deal (53..62), or 0 for any back, drawn each deal.
    int cardBack() const { return m_cardBack; }
    // The local player's seconds for a turn in single play, 0 for no limit.
    int turnSeconds() const { return m_turnSeconds; }
    // Pace, Relaxed: play goes on once what the table said has been said.
    bool relaxedPace() const;
    // A screen reader is running: what the player never chose is set for one, Turn Time to
    // No Limit and the pace relaxed. True when that changed Turn Time.
    bool applyReaderDefaults();
    // Says the table's announcements aloud; null without speech.
    SpokenMoves* spokenMoves() const { return m_spoken; }
    // Game, Sounds; null without sounds.
    TableSounds* sounds() const { return m_sounds; }

signals:
    void strongChosen(bool wanted);
    void turnTimeChosen(int seconds);
    void cardBackChosen(int design);

private:
    void buildGame(QMainWindow& window);
    void buildTurnTime(QMenu* game);
    void buildPace(QMenu* game);
    void buildCardBack(QMenu* view);

    TableMenuItems& m_items;
    int m_turnSeconds = 0;
    int m_cardBack = 0;
    SpokenMoves* m_spoken = nullptr;
    TableSounds* m_sounds = nullptr;
};

} // namespace sabilot
