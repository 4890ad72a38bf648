// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/foldergame.h"
#include "network/folderlink.h"
#include "network/folderworker.h"
#include "network/lobbytable.h"
#include "services/scheduler.h"
#include "services/windowpause.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sabilot {

// The lobby: a name, single play at once, or a network game created or joined in a shared
// folder and started when four players have joined. Deletes itself when closed.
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
    // The lobby's routines. Their folder steps run on the folder worker; each goes on when
    // its answer comes back.
    void CreateGame();
    void ConnectGame(std::function<void()> then = {});
    // The host's side: the files of a game under our name go, unless its seats still beat.
    void replaceGame(const GameFileNames& files);
    static std::array<std::optional<quint32>, 4> heartbeats(FolderFs& fs,
                                                            const GameFileNames& files);

    void showSingleLayout();
    void showNetworkLayout();

    const QString& lastJoinLine() const { return m_lastJoinLine; }
    FolderLink* game() const { return m_game.get(); }
    LobbyTable& table() const { return m_table; }
    // The open lobby of table, if any.
    static frmStartConfig* of(const LobbyTable& table);

    // Controls, under the names the game gives them (also their object names).
    QLabel* Label1 = nullptr;
    QLineEdit* txtName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLabel* lblMsg = nullptr;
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

    static constexpr int Timer1Ms = 1000;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void armTimer();
    void removeTrailingSeparator();
    // The name box checked for use in file names; nothing when it cannot be used.
    std::optional<QString> networkName();
    void showBox(const QString& text);
    void startNetworkGame();
    void setFolderMessage(const QString& text);
    // What a look at the folder found, then its join file shown.
    struct Look;
    void showLook(const QString& path, const Look& look);
    // Whether a listed game's host still beats, judged over the looks; false once it stopped.
    struct ListedGame;
    bool hostAlive(const ListedGame& game);
    void hostLost(int seat, const QString& text);
    void hostBack();
    void showJoinFile(const QString& f, const QString& dir);
    // job on the folder worker, then done here if the lobby is still open.
    template <class R> void onFolder(std::function<R()> job, std::function<void(R)> done);

    LobbyTable& m_table;
    FolderFs& m_fs;
    std::shared_ptr<FolderWorker> m_worker;
    std::unique_ptr<FolderLink> m_game;
    QString m_lastJoinLine = QStringLiteral("~@");
    ScheduledTasks m_tasks;
    WindowPause m_pause; // the table's clock stands still while the lobby is open
    bool m_boxOpen = false;
    bool m_checkingAlive = false;
    bool m_looking = false;   // a look of Timer1 is on the worker
    bool m_seating = false;   // Create or a join is on the worker
    bool m_creating = false;  // the seat taken is that of our own new game
    bool m_retrySeat = false; // taking it failed on the folder: the next look tries again
    struct HostWatch {
        std::optional<quint32> beat;
        qint64 changedAt = 0;
        bool ended = false;
    };
    QHash<QString, HostWatch> m_hosts; // by join file name
    QString m_refusedName;
    bool m_folderMessage = false;
    bool m_hostLost = false; // the message says the host stopped answering
    bool m_unloaded = false;
    bool m_tableGone = false;
};

} // namespace sabilot
