// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/lobby.h"
#include "network/lobbytable.h"
#include "services/linklabel.h"
#include "services/scheduler.h"
#include "services/windowpause.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sabilot {

// The lobby's window: a name, single play at once, or a network game created or joined in a
// shared folder and started when four players have joined. It shows the Lobby and passes the
// user's input on. Deletes itself when closed.
class frmStartConfig : public QWidget {
    Q_OBJECT
public:
    // fs: the shared folder's file layer, which must outlive the game; the real one when null.
    explicit frmStartConfig(LobbyTable& table, FolderFs* fs = nullptr);
    ~frmStartConfig() override;

    // Handlers of the window's events
    void Form_Load();
    void Form_Unload();
    void Option1_Click();
    void Option2_Click();
    void txtName_LostFocus();
    void txtSharedPath_lostfocus();
    void cmdPlay_Click();
    void cmdAbort_Click();
    void Timer1_Timer();
    void CreateGame();

    const Lobby& model() const { return m_lobby; }
    // The open lobby of table, if any.
    static frmStartConfig* of(const LobbyTable& table);

    // Controls, under the names the game gives them (also their object names).
    QLabel* Label1 = nullptr;
    QLineEdit* txtName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    LinkLabel* lblMsg = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdAbort = nullptr;
    QLabel* lblSharePath = nullptr;
    QLineEdit* txtSharedPath = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* lstConnectPlayer = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstGame = nullptr;
    QFrame* Shape1 = nullptr;
    // What kind of folder the shared path is, whose timing the game uses.
    QLabel* lblFolder = nullptr;
    QComboBox* cboFolder = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void armTimer();
    // Lays the window out as the model stands.
    void showModel();
    void showGames(const QStringList& games);
    void showBox(const QString& text);
    // Closes the lobby and starts play on the table, in a network game over link.
    void handOver(std::unique_ptr<GameLink> link);

    LobbyTable& m_table;
    Lobby m_lobby;
    ScheduledTasks m_tasks;
    WindowPause m_pause; // the table's clock stands still while the lobby is open
    bool m_boxOpen = false;
    bool m_tableGone = false;
};

} // namespace sabilot
