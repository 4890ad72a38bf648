// SPDX-License-Identifier: MIT
// A network game on a slow shared folder: this program's table hosts, three tables in processes
// of their own join. Prints the window's longest event-loop stall over the deals and how long
// the other seats' moves took from being written to being applied on this table.
//
//   sabilot-slowdeal --folder MOUNTED --backing DIR [--deals N] [--seed S]
//
// BACKING is the folder the slow one passes through to: the move records' times are read
// there, off the measured folder. The seed of this table, the host, decides the decks.
#include "cards/random.h"
#include "network/frmstartconfig.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "support/tablebot.h"
#include "table/form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace sabilot;

namespace {

// Answers every link request with success and opens nothing, so a run never leaves the program.
class NoLinks final : public LinkOpener {
public:
    bool openLink(QWidget*, const QString&, int) override { return true; }
};

// Takes its values by copy because it sorts them; the caller's list keeps its order. The result is
// the value at index p * size, with no interpolation: 4 values at 0.5 give index 2, the upper of
// the middle two. The clamp keeps p = 1 inside the list, and an empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

// A move of another seat, kept until its deal is scored; deal and seq together name the record
// file its time is compared with.
struct Applied {
    int deal;
    int seq;
    qint64 atMs; // wall clock
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin while being
    // constructed. A platform set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions(
        {{QStringLiteral("folder"), QStringLiteral("slow shared folder"), QStringLiteral("dir")},
         {QStringLiteral("backing"), QStringLiteral("the folder it passes through to"),
          QStringLiteral("dir")},
         {QStringLiteral("deals"), QStringLiteral("deals to play"), QStringLiteral("n"),
          QStringLiteral("1")},
         {QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("s"),
          QStringLiteral("7")},
         {QStringLiteral("timeout"), QStringLiteral("seconds before giving up"),
          QStringLiteral("s"), QStringLiteral("500")}});
    p.process(app);
    const QString folder = p.value(QStringLiteral("folder"));
    const QString backing = p.value(QStringLiteral("backing"));
    // Text that is no number reads as 0 and so becomes one deal.
    const int deals = std::max(1, p.value(QStringLiteral("deals")).toInt());

    QtScheduler scheduler;
    RecordingMessageBoxes messages(scheduler);
    SeededRandom random(p.value(QStringLiteral("seed")).toULongLong());
    NoLinks links;
    Form1 table(scheduler, messages, random, links);
    table.show();
    TableBot bot(table);
    table.mnuNewGame_Click();
    frmStartConfig* lobby = frmStartConfig::of(table);
    if (!lobby)
        return 4;
    // The record names looked up after each deal begin with this name, so the two must change
    // together.
    lobby->txtName->setText(QStringLiteral("Ann"));
    lobby->Option2->click();
    lobby->txtSharedPath->setText(folder);
    lobby->cmdPlay->click();

    // Declared before the processes and so destroyed after them: their output paths lie in here.
    QTemporaryDir outs;
    std::vector<std::unique_ptr<QProcess>> others;
    const char* names[] = {"Bob", "Cat", "Dan"};
    for (int i = 0; i < 3; ++i) {
        auto proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc->start(QString::fromUtf8(SABILOT_HARNESS),
                    {QStringLiteral("--folder"), folder, QStringLiteral("--name"),
                     QString::fromLatin1(names[i]), QStringLiteral("--deals"),
                     QString::number(deals), QStringLiteral("--out"),
                     QDir(outs.path()).filePath(QString::fromLatin1(names[i])),
                     QStringLiteral("--seed"), QString::number(20 + i), QStringLiteral("--timeout"),
                     p.value(QStringLiteral("timeout"))});
        others.push_back(std::move(proc));
        // One after the other, as people join.
        QElapsedTimer gap;
        gap.start();
        // Events are handled during the wait; a plain sleep would hold up this table's own timers
        // while the others join.
        while (gap.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The event loop's stalls: a 5 ms timer that comes late by the time the loop was held.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    std::vector<double> stalls;
    bool measuring = false;
    QTimer monitor;
    monitor.setTimerType(Qt::PreciseTimer);
    // A tick 65 ms after the one before counts as a stall of 60 ms, an early one as 0. last moves
    // on even while nothing is measured, so the first sample doesn't take in the time before the
    // first move.
    QObject::connect(&monitor, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.elapsed();
        if (measuring)
            stalls.push_back(double(std::max<qint64>(0, now - last - 5)));
        last = now;
    });
    monitor.start(5);

    std::vector<Applied> applied;
    std::vector<double> latencies;
    int seq = 0;
    int scored = 0;
    QObject::connect(&table, &Form1::moveMade, &table, [&](int seat, bool, const CardList&) {
        measuring = true;
        // Counts the moves of all seats, this one's too, because the records are numbered through
        // the whole deal: the fifth move of deal 2 is Ann._m2_5. Only the other seats' moves are
        // timed.
        ++seq;
        if (seat != table.state().nYou)
            applied.push_back({table.dealNumber(), seq, QDateTime::currentMSecsSinceEpoch()});
    });
    QObject::connect(&table, &Form1::dealScored, &table, [&](int) {
        // The deal's records lie in the backing folder until two deals later.
        for (const Applied& a : applied) {
            const QFileInfo record(
                QDir(backing).filePath(QStringLiteral("Ann._m%1_%2").arg(a.deal).arg(a.seq)));
            // A move without a record gives no sample, so the count printed at the end can be
            // lower than the number of moves applied.
            if (record.exists())
                latencies.push_back(double(a.atMs - record.lastModified().toMSecsSinceEpoch()));
        }
        applied.clear();
        // Record numbers start again at 1 with the next deal.
        seq = 0;
        if (++scored >= deals) {
            measuring = false;
            app.quit();
        }
    });
    QTimer tick;
    // This seat is played from the same event loop that is being measured, so time spent on its
    // own moves shows up as stalls too.
    QObject::connect(&tick, &QTimer::timeout, &table, [&] { bot.playIfMyTurn(); });
    tick.start(20);
    bool timedOut = false;
    // The limit runs from here, after the joins, which take at least 4.5 s by themselves.
    QTimer::singleShot(p.value(QStringLiteral("timeout")).toInt() * 1000, &app, [&] {
        timedOut = true;
        app.quit();
    });
    const qint64 started = clock.elapsed();
    app.exec();

    std::printf("deals played: %d of %d in %.1f s\n", scored, deals,
                double(clock.elapsed() - started) / 1000.0);
    // The longest value needs its own check for an empty list, as max_element would then return
    // end(), which must not be dereferenced.
    std::printf("event-loop stall: longest %.0f ms, 99th percentile %.0f ms over %zu ticks "
                "(target: longest at most 50 ms)\n",
                stalls.empty() ? 0.0 : *std::max_element(stalls.begin(), stalls.end()),
                percentile(stalls, 0.99), stalls.size());
    std::printf("move written to applied here: median %.0f ms, 90th percentile %.0f ms, "
                "longest %.0f ms over %zu moves (target: within 1000 ms)\n",
                percentile(latencies, 0.5), percentile(latencies, 0.9),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()),
                latencies.size());
    // Exit codes: 2 for a timeout or too few deals, 3 when another table's process ended with an
    // error, which replaces 2, and 4 above when there is no lobby.
    int rc = timedOut || scored < deals ? 2 : 0;
    for (auto& proc : others) {
        // After a full run the others get a minute each to finish; once rc is set, by this table
        // or by an earlier process in the loop, just a second.
        if (!proc->waitForFinished(rc ? 1000 : 60000))
            proc->kill();
        // Waits again after a kill, since the exit code means something only once the process has
        // ended.
        proc->waitForFinished();
        if (proc->exitCode() != 0)
            rc = 3;
    }
    table.leaveNetworkGame();
    return rc;
}
