// SPDX-License-Identifier: MIT
#pragma once

#include "network/folderfs.h"
#include "network/foldergame.h"
#include "network/folderworker.h"
#include "network/gamelink.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>

namespace sabilot {

// The table's and the lobby's hold on a seat's FolderGame, which lives on the folder worker:
// each call goes there as a queued call (with copies of what it is given), each callback and
// signal comes back to this object's thread. After leave() nothing comes back.
class FolderLink final : public GameLink {
    Q_OBJECT
public:
    FolderLink(std::shared_ptr<FolderWorker> worker, FolderFs& fs, const GameFileNames& files,
               int nYou, FolderTiming timing = {}, std::optional<quint32> createdId = std::nullopt);
    ~FolderLink() override;

    const GameFileNames& files() const { return m_files; }
    void noteJoinLine(const std::string& line);
    void writeNamesFile();

    void exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) override;
    void seatNames(std::function<void(const std::array<QString, 4>&)> done) override;
    void writeMove(Seat seat, const Move& move) override;
    void awaitMove(const Deal& deal, std::function<void(const Move&)> done) override;
    void agreeDealEnd(std::function<void()> done) override;
    void readyHandshake(std::function<void()> done) override;
    void leave() override;

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    // What only the worker touches.
    struct Side {
        QPointer<FolderGame> game;
        bool statusRelayed = false;
    };
    // f with the game, on the worker.
    void onGame(std::function<void(FolderGame&)> f);
    // done, made to run here, and only while this link has not left.
    template <class... A, class F> std::function<void(A...)> back(F done);
    // Makes signal of the game, emitted on the worker, a signal of this link here. Runs on the
    // worker.
    template <class... A>
    static void relay(FolderWorker* w, QPointer<QObject> self, FolderGame* game,
                      void (GameLink::*signal)(A...));

    // The game's status as it last said it, shown unless the share does not answer.
    void gameStatus(const QString& text);
    // A call through the worker, to see that the folder still answers.
    void ping();
    void pingBack();

    std::shared_ptr<FolderWorker> m_worker;
    std::shared_ptr<Side> m_side = std::make_shared<Side>();
    GameFileNames m_files;
    bool m_left = false;
    // The worker waits on one folder call at a time: a call that hangs holds every later one,
    // and only this thread can say so.
    QTimer m_pinger;
    QElapsedTimer m_pingOut; // valid while a ping has not come back
    int m_silentMs = 0;
    bool m_silentShown = false;
    QString m_gameStatus;
};

} // namespace sabilot
