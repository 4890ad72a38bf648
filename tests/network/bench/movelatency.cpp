// SPDX-License-Identifier: MIT
// Prints the delay from writeMove on one instance to the move being taken by another instance
// that polls the folder every 50 ms, as the table does, on a local folder.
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    QTemporaryDir temp(
        argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("latency-XXXXXX"))
                 : QString());
    if (!temp.isValid())
        return 1;
    QtScheduler scheduler;
    const GameFileNames files(
        QDir::toNativeSeparators(QDir(temp.path()).filePath(QStringLiteral("Ann"))));
    FolderGame reader(realFolder(), scheduler, files, 1);
    FolderGame writer(realFolder(), scheduler, files, 2);
    for (FolderGame* f : {&reader, &writer})
        f->exchangeDeck(GameState::emptyDeck(), [](const Deck&) {});

    // Seat 2 on turn, leading: a pass is always a valid move once the deal has begun.
    GameState g;
    g.nYou = 1;
    g.turnSeat = 2;
    g.firstMove = false;
    GameState opener = g;
    opener.turnSeat = 1;
    reader.writeMove(opener, false, {2});
    writer.writeMove(opener, false, {2});

    std::vector<double> delays;
    QElapsedTimer clock;
    clock.start();
    qint64 writtenAt = -1;
    auto scheduleWrite = [&] {
        const int delay = QRandomGenerator::global()->bounded(100);
        QTimer::singleShot(delay, Qt::PreciseTimer, &app, [&] {
            writtenAt = clock.nsecsElapsed();
            writer.writeMove(g, true, {});
        });
    };
    // The table's 50 ms tick: every tick looks once while a remote seat is awaited.
    std::function<void()> tick = [&] {
        if (writtenAt >= 0) {
            if (reader.readMove(g)) {
                delays.push_back((clock.nsecsElapsed() - writtenAt) / 1e6);
                writtenAt = -1;
                reader.writeMove(g, true, {});
                if (static_cast<int>(delays.size()) == moves) {
                    app.quit();
                    return;
                }
                scheduleWrite();
            }
        }
        scheduler.after(50, tick);
    };
    scheduler.after(50, tick);
    scheduleWrite();
    app.exec();

    std::sort(delays.begin(), delays.end());
    auto at = [&](double q) {
        return delays[std::min(delays.size() - 1, std::size_t(q * delays.size()))];
    };
    std::printf("writeMove to move taken, %zu moves, 50 ms poll, local folder %s\n", delays.size(),
                qPrintable(temp.path()));
    std::printf("median %.1f ms  p90 %.1f ms  p99 %.1f ms  max %.1f ms\n", at(0.5), at(0.9),
                at(0.99), delays.back());
    return 0;
}
