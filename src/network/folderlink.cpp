// SPDX-License-Identifier: MIT
#include "network/folderlink.h"

#include <QMetaMethod>

#include <algorithm>
#include <utility>

namespace sabilot {

// Fronts a FolderGame that is created, called and deleted only on the folder worker. Calls go out
// through onGame, which posts them in order, so any call made after construction finds the game
// already there; answers and signals return through back and relay, which drop them once m_left is
// set. The shared Side outlives the link if posted work still needs it, and its game pointer turns
// null if the worker stops first. With a threaded worker a timer also sends pings through the same
// queue, so a hung folder call is reported from this thread. With an inline worker everything runs
// within the call itself.
FolderLink::FolderLink(std::shared_ptr<FolderWorker> worker, FolderFs& fs,
                       const GameFileNames& files, int nYou, FolderTiming timing,
                       std::optional<quint32> createdId)
    : m_worker(std::move(worker))
    , m_files(files) {
    FolderWorker* w = m_worker.get();
    QPointer<QObject> self(this);
    m_worker->post([w, side = m_side, self, &fs, files, nYou, timing, createdId] {
        auto* game = new FolderGame(fs, w->scheduler(), files, nYou, timing, createdId);
        if (w->threaded())
            game->setParent(w->context());
        side->game = game;
        relay(w, self, game, &GameLink::seatLost);
        relay(w, self, game, &GameLink::stalled);
        relay(w, self, game, &GameLink::resumed);
        relay(w, self, game, &GameLink::dealStopped);
    });
    if (m_worker->threaded()) {
        m_silentMs = timing.silentMs;
        m_pinger.setInterval(std::min(1000, m_silentMs / 2));
        connect(&m_pinger, &QTimer::timeout, this, [this] { ping(); });
        m_pinger.start();
    }
}

// Only one ping is out at a time: the first tick sends it, later ticks only measure its age. With
// m_silentMs at 3000 the timer ticks every 1000 ms, so the notice comes on the first tick that
// finds the ping at least 3000 ms old, and once per silence.
void FolderLink::ping() {
    if (m_left)
        return;
    if (!m_pingOut.isValid()) {
        m_pingOut.start();
        m_worker->post([w = m_worker.get(), self = QPointer<QObject>(this)] {
            w->reply(self, [self] { static_cast<FolderLink*>(self.data())->pingBack(); });
        });
        return;
    }
    if (m_silentShown || m_pingOut.elapsed() < m_silentMs)
        return;
    m_silentShown = true;
    emit status(QStringLiteral("The shared folder %1 does not answer; waiting for it")
                    .arg(m_files.folder()));
}

// Invalidating the timer lets the next tick send a new ping. If the notice was up, the last status
// held back by gameStatus takes its place.
void FolderLink::pingBack() {
    m_pingOut.invalidate();
    if (std::exchange(m_silentShown, false) && !m_left)
        emit status(m_gameStatus);
}

void FolderLink::gameStatus(const QString& text) {
    m_gameStatus = text;
    if (!m_silentShown)
        emit status(text);
}

// The game is both sender and context, so the outer lambda runs on the worker. The inner one
// copies the arguments and checks m_left only on delivery, so a signal already queued when leave()
// is called is still dropped.
template <class... A>
void FolderLink::relay(FolderWorker* w, QPointer<QObject> self, FolderGame* game,
                       void (GameLink::*signal)(A...)) {
    QObject::connect(game, signal, game, [w, self, signal](A... args) {
        w->reply(self, [self, signal, args...] {
            if (auto* link = static_cast<FolderLink*>(self.data()); !link->m_left)
                (link->*signal)(args...);
        });
    });
}

// The game must be deleted on the thread it lives on, behind any work already posted. If the
// worker has stopped, the post does nothing, as the stop deleted the game with its context.
FolderLink::~FolderLink() {
    m_left = true;
    m_worker->post([side = m_side] { delete side->game.data(); });
}

void FolderLink::connectNotify(const QMetaMethod& signal) {
    // The game says a fault again once someone listens, so it hears of a listener only then.
    if (signal != QMetaMethod::fromSignal(&GameLink::status))
        return;
    FolderWorker* w = m_worker.get();
    QPointer<QObject> self(this);
    m_worker->post([w, side = m_side, self] {
        if (!side->game || side->statusRelayed)
            return;
        // Several listeners may connect to status, but the game's signal is hooked up once; a
        // second hook would give each listener every text twice.
        side->statusRelayed = true;
        QObject::connect(side->game.data(), &GameLink::status, side->game.data(),
                         [w, self](const QString& text) {
                             w->reply(self, [self, text] {
                                 if (auto* link = static_cast<FolderLink*>(self.data());
                                     !link->m_left)
                                     link->gameStatus(text);
                             });
                         });
    });
}

void FolderLink::onGame(std::function<void(FolderGame&)> f) {
    if (m_left)
        return;
    m_worker->post([side = m_side, f = std::move(f)] {
        if (side->game)
            f(*side->game);
    });
}

// Must be called on this link's thread, since the guarded pointer is made here; callers therefore
// wrap done while building the capture, before posting. The function it returns is called on the
// worker.
template <class... A, class F> std::function<void(A...)> FolderLink::back(F done) {
    FolderWorker* w = m_worker.get();
    QPointer<QObject> self(this);
    return [w, self, done = std::move(done)](A... args) {
        w->reply(self, [self, done, args...] {
            if (!static_cast<FolderLink*>(self.data())->m_left)
                done(args...);
        });
    };
}

void FolderLink::noteJoinLine(const std::string& line) {
    onGame([line](FolderGame& g) { g.noteJoinLine(line); });
}

void FolderLink::writeNamesFile() {
    onGame([](FolderGame& g) { g.writeNamesFile(); });
}

void FolderLink::exchangeDeck(const Deck& deck, std::function<void(const Deck&)> done) {
    onGame(
        [deck, done = back<Deck>(std::move(done))](FolderGame& g) { g.exchangeDeck(deck, done); });
}

void FolderLink::seatNames(std::function<void(const std::array<QString, 4>&)> done) {
    onGame([done = back<std::array<QString, 4>>(std::move(done))](FolderGame& g) {
        g.seatNames(done);
    });
}

void FolderLink::writeMove(Seat seat, const Move& move) {
    onGame([seat, move](FolderGame& game) { game.writeMove(seat, move); });
}

void FolderLink::awaitMove(const Deal& deal, std::function<void(const Move&)> done) {
    // The game judges by the awaited deal until the move comes: its copy lives as long as the
    // game's callback does.
    auto awaited = std::make_shared<const Deal>(deal);
    onGame([awaited, done = back<Move>(std::move(done))](FolderGame& game) {
        game.awaitMove(*awaited, [awaited, done](const Move& m) { done(m); });
    });
}

void FolderLink::agreeDealEnd(std::function<void()> done) {
    onGame([done = back<>(std::move(done))](FolderGame& game) { game.agreeDealEnd(done); });
}

void FolderLink::readyHandshake(std::function<void()> done) {
    onGame([done = back<>(std::move(done))](FolderGame& game) { game.readyHandshake(done); });
}

void FolderLink::leave() {
    if (m_left)
        return;
    // Set before posting, so that whatever the game emits while leaving is dropped even when the
    // worker runs inline. Moves posted earlier still reach the game first.
    m_left = true;
    m_worker->post([side = m_side] {
        if (side->game)
            side->game->leave();
    });
}

} // namespace sabilot
