// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/foldergame.h"
#include "network/folderlink.h"
#include "network/folderworker.h"
#include "network/gamefiles.h"
#include "services/scheduler.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace sabilot {

class ProgramContext;
struct GameState;

// Whether a listed game's host still beats, judged over the lobby's looks at its heartbeat.
class HostWatch {
public:
    // One look: the counter read (nothing: the host writes none), when its file last changed by
    // the folder's clock (0: unknown), the look's time on the lobby's clock and the wall clock.
    bool alive(std::optional<quint32> beat, qint64 fileChangedMs, qint64 nowMs, qint64 wallMs,
               int goneAfterMs);

private:
    std::optional<quint32> m_beat;
    qint64 m_changedAt = 0;
    bool m_ended = false;
};

using Heartbeats = std::array<std::optional<quint32>, 4>;

// What a first look says of a game left under the name a Create would take.
enum class OldGame { Played, Left, WatchBeats };
// Seats of another program write no heartbeats: then the game's files are its pulse.
OldGame judgeOldGame(const Heartbeats& beats, qint64 newestChangeMs, qint64 wallMs,
                     int liveFilesMs = FolderTiming{}.liveFilesMs);
// A second look a few beats later: the game is played while a seat's heartbeat moves.
bool stillBeating(const Heartbeats& before, const Heartbeats& after);
// Play starts once the join line last read is the fourth seat's.
bool allSeated(const std::optional<gamefiles::JoinLine>& lastJoin);

// The lobby without its window: the game type, the seat taken in the shared folder and the
// steps towards it, the looks at the folder and what they found, and the start of play. The
// window shows it and passes on what the user does.
class Lobby : public QObject {
    Q_OBJECT
public:
    enum class GameType { Single, Network };
    // What the window lays out: the single layout, the network layout with Create, or the
    // network layout with the game found and Close.
    enum class Stage { Single, Searching, Found };
    enum class State {
        Unseated,
        CheckingName,   // Create: whether a game under our name is still played
        ClearingOld,    // Create: the old game's files go
        OwnSeatPending, // Create: our seat is still to be taken; each look tries again
        TakingOwnSeat,
        Joining, // a seat in a game found
        Seated,
        Closed, // no folder answer is taken any more
    };
    // What the message line says besides the game type's own text.
    enum class Notice { None, FolderFault, HostLost };

    // game: the table's record, which gets the seat and the game's file prefix.
    Lobby(GameState& game, ProgramContext& module, FolderFs& fs);
    ~Lobby() override;

    // From the window
    void open();
    void close();
    void setName(const QString& name);
    void setPath(const QString& path);
    // The kind of folder the player chose; a synced folder recognised as such is taken as one.
    void chooseFolderKind(FolderKind kind);
    void fillEmptyName();
    void dropTrailingSeparator();
    void chooseSingle();
    void chooseNetwork();
    void startSingle();
    // One look at the folder, once a second.
    void look();
    // Folder steps run on the folder worker; each goes on when its answer comes back.
    void CreateGame();
    void ConnectGame(std::function<void()> then = {});

    // What the message line first says for a game type: how to go on.
    static QString instruction(GameType type);

    GameType gameType() const { return m_type; }
    Stage stage() const { return m_stage; }
    State state() const { return m_state; }
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    const QString& message() const { return m_message; }
    const QString& lastJoinLine() const { return m_lastJoinLine; }
    // The kind whose timing the game will use, and whether the folder told it.
    FolderKind folderKind() const;
    bool folderRecognised() const { return m_recognised; }
    // The seat's game, handed to the table when play starts.
    std::unique_ptr<FolderLink> takeLink() { return std::move(m_link); }

signals:
    // The stage, the message, the name or the path changed.
    void changed();
    void joinLineRead(const QString& line);
    void gamesListed(const QStringList& games);
    void boxWanted(const QString& text);
    void singleGameReady();
    void networkGameReady();

private:
    struct ListedGame;
    struct Look;
    void setMessage(const QString& text);
    void showNetwork();
    void setFolderFault(const QString& text);
    void hostLost(int seat, const QString& text);
    void hostBack();
    // The name checked for use in file names; nothing when it cannot be used.
    std::optional<QString> networkName();
    void checkOldGame(const GameFileNames& files, const QString& game);
    void replaceGame(const GameFileNames& files);
    void seated(const GameFileNames& files, int seat);
    // The folder's kind, judged again when the path changes.
    void recognise(bool synced, const QString& path);
    // Whether a listed game may seat anyone; what the list says of it when not.
    std::optional<QString> notJoinable(const ListedGame& game);
    void withdrawRequest();
    // The join file a look chose: joined while unseated, then its line read.
    void joinChosen(const QString& path, const Look& look);
    // After a join attempt on f: its join lines are read once the seat is ours.
    void connected(const QString& f, const QString& path);
    // A request the host has not answered yet is asked again between the looks.
    void askAgain(const QString& f);
    void readJoinLine(const QString& f, const QString& dir);
    void startNetworkGame();
    template <class R> void onFolder(std::function<R()> job, std::function<void(R)> done);

    GameState& m_tableState;
    ProgramContext& m_module;
    FolderFs& m_fs;
    std::shared_ptr<FolderWorker> m_worker;
    ScheduledTasks m_tasks;
    std::unique_ptr<FolderLink> m_link;
    GameType m_type = GameType::Single;
    Stage m_stage = Stage::Single;
    State m_state = State::Unseated;
    Notice m_notice = Notice::None;
    QString m_name;
    QString m_path;
    QString m_message;
    QString m_refusedName; // said once until another name is typed
    QString m_lastJoinLine = QStringLiteral("~@");
    std::optional<gamefiles::JoinLine> m_lastJoin;
    bool m_lookOnWorker = false;        // one look at a time
    QHash<QString, HostWatch> m_hosts;  // by join file name
    QHash<QString, qint64> m_firstSeen; // by join file name, on the lobby's clock
    FolderKind m_chosenKind = FolderKind::Local;
    bool m_recognised = false;
    QString m_recognisedFor; // the path last judged
    // Our request for a seat: its token, drawn once a lobby, and the game it went to.
    QString m_token;
    std::optional<GameFileNames> m_request;
    quint32 m_createdId = 0; // the identity of the game our Create writes
};

} // namespace sabilot
