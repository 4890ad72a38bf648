// SPDX-License-Identifier: MIT
// Prints the delay from writeMove on one instance to the move being taken by another instance
// that awaits it as the table does, on a local folder: once woken by the folder's reports of its
// changes (a look a second besides), once by the 50 ms poll alone.
//
//   sabilot-movelatency [moves] [folder]
#include "network/folderfs.h"
#include "network/foldergame.h"
#include "services/scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sabilot;

namespace {

// The real folder under another name: a game on it has no watcher, only its poll.
class PollOnly final : public FolderFs {
public:
    FileRead read(const QString& path, qint64 limit) override {
        return realFolder().read(path, limit);
    }
    bool write(const QString& path, const QByteArray& bytes) override {
        return realFolder().write(path, bytes);
    }
    bool createNew(const QString& path, const QByteArray& bytes) override {
        return realFolder().createNew(path, bytes);
    }
    bool remove(const QString& path) override { return realFolder().remove(path); }
    std::optional<QStringList> list(const QString& dir, const QStringList& patterns) override {
        return realFolder().list(dir, patterns);
    }
    bool dirExists(const QString& dir) override { return realFolder().dirExists(dir); }
    bool withLock(const QString& path, const std::function<void()>& f) override {
        return realFolder().withLock(path, f);
    }
};

void measure(QCoreApplication& app, FolderFs& readerFs, int moves, const char* folder,
             const char* how) {
    QTemporaryDir temp(
        folder ? QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("latency-XXXXXX"))
               : QString());
    if (!temp.isValid())
        return;
    QtScheduler scheduler;
    const GameFileNames files(
        QDir::toNativeSeparators(QDir(temp.path()).filePath(QStringLiteral("Ann"))));
    FolderGame reader(readerFs, scheduler, files, 1);
    FolderGame writer(realFolder(), scheduler, files, 2);
    for (FolderGame* f : {&reader, &writer})
        f->exchangeDeck(emptyDeck(), [](const Deck&) {});

    // Seat 2 on turn, leading: a pass is always a valid move once the deal has begun.
    SeatView seen;
    seen.seat = 2;
    seen.playedCards = std::uint64_t{1} << 2;
    const Deal deal(seen, emptyHands());
    reader.writeMove(1, Move::play({2}));
    writer.writeMove(1, Move::play({2}));

    std::vector<double> delays;
    std::vector<double> writes; // the writer's own writeMove, its syncs included
    QElapsedTimer clock;
    clock.start();
    qint64 writtenAt = -1;
    std::function<void()> next = [&] {
        reader.awaitMove(deal, [&](const Move&) {
            if (writtenAt < 0)
                return;
            delays.push_back((clock.nsecsElapsed() - writtenAt) / 1e6);
            writtenAt = -1;
            reader.writeMove(2, Move::pass());
            if (static_cast<int>(delays.size()) == moves) {
                app.quit();
                return;
            }
            // Awaited again from the event loop, as the table does after its pause.
            QTimer::singleShot(0, &app, next);
        });
        const int delay = QRandomGenerator::global()->bounded(100);
        QTimer::singleShot(delay, Qt::PreciseTimer, &app, [&] {
            writtenAt = clock.nsecsElapsed();
            writer.writeMove(2, Move::pass());
            writes.push_back((clock.nsecsElapsed() - writtenAt) / 1e6);
        });
    };
    next();
    app.exec();

    std::sort(delays.begin(), delays.end());
    std::sort(writes.begin(), writes.end());
    auto at = [](const std::vector<double>& v, double q) {
        return v[std::min(v.size() - 1, std::size_t(q * v.size()))];
    };
    std::printf("writeMove to move taken, %zu moves, %s, local folder %s\n", delays.size(), how,
                qPrintable(temp.path()));
    std::printf("median %.1f ms  p90 %.1f ms  p99 %.1f ms  max %.1f ms\n", at(delays, 0.5),
                at(delays, 0.9), at(delays, 0.99), delays.back());
    std::printf("  of which writing: median %.1f ms  p99 %.1f ms\n", at(writes, 0.5),
                at(writes, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    const char* folder = argc > 2 ? argv[2] : nullptr;
    measure(app, realFolder(), moves, folder, "the folder's reports, a look a second besides");
    PollOnly pollOnly;
    measure(app, pollOnly, moves, folder, "50 ms poll alone");
    return 0;
}
