// SPDX-License-Identifier: MIT
// The table's own costs: a repaint of a full table from a warm card cache at scale 1 and 2 (the
// screen's, or a window twice the classic size), a resize of the window up to the repainted
// surface, a click on a card up to the repainted surface, a frame of a glide, and a whole deal
// played by the bot in virtual time, and the window's stalls over deals of strong computer
// players played in real time.
#include "cards/deck.h"
#include "cards/random.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/scheduler.h"
#include "support/position.h"
#include "support/tablebot.h"
#include "table/cardglide.h"
#include "table/form1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namespace sabilot;

class NoLinks final : public LinkOpener {
public:
    bool openLink(QWidget*, const QString&, int) override { return true; }
};

// One table on the screen of the given scale, in the local player's opening turn.
struct Table {
    explicit Table(qreal dpr, std::uint64_t seed = 3)
        : random(seed) {
        form = std::make_unique<Form1>(scheduler, messages, random, links);
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->devicePixelRatio() == dpr)
                form->move(s->geometry().topLeft() + QPoint(10, 10));
        }
        form->show();
        GameState& g = form->state();
        g.nYou = 1;
        form->StartPlaying();
    }
    // The window grown until its table surface has this size.
    void resizeSurface(QSize size) {
        QWidget* surface = form->surface();
        form->resize(size + form->size() - surface->size());
        for (int i = 0; i < 100 && surface->size() != size; ++i)
            QApplication::processEvents();
    }
    // Every hand full and a five-card play in the middle.
    void fill() {
        GameState& g = form->state();
        g.tablePlay = CardList{3, 4, 5, 6, 7};
        SeatArray<Hand> hands;
        for (Seat s = 1; s <= 4; ++s) {
            hands[s] = g.deal.hand(s);
            for (int i = 0; i < HandSlots; ++i)
                if (hands[s][i] == NoCard)
                    hands[s][i] = static_cast<CardIndex>(i);
        }
        g.deal = test::dealWith(hands, g.deal.turn(), g.tablePlay);
        g.shown.revealAll = false;
    }
    ManualScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    SeededRandom random;
    NoLinks links;
    std::unique_ptr<Form1> form;
};

void drawFullTable(benchmark::State& state, qreal dpr) {
    Table t(dpr);
    t.fill();
    t.form->drawTable(); // warm the card cache at this scale
    if (t.form->tablePixmap().devicePixelRatio() != dpr) {
        state.SkipWithError("no screen of this scale");
        return;
    }
    for (auto _ : state) {
        t.form->drawTable();
        benchmark::DoNotOptimize(t.form->tablePixmap().cacheKey());
    }
}
BENCHMARK_CAPTURE(drawFullTable, scale1, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawFullTable, scale2, 2.0)->Unit(benchmark::kMicrosecond);

// On a screen of scale 1, the window grown to twice the classic size.
void drawFullTableTwiceTheWindow(benchmark::State& state) {
    Table t(1.0);
    t.fill();
    t.resizeSurface(QSize(1090, 970));
    t.form->drawTable();
    if (t.form->tableScale().factor() != 2.0) {
        state.SkipWithError("the window did not grow");
        return;
    }
    for (auto _ : state) {
        t.form->drawTable();
        benchmark::DoNotOptimize(t.form->tablePixmap().cacheKey());
    }
}
BENCHMARK(drawFullTableTwiceTheWindow)->Unit(benchmark::kMicrosecond);

// A resize of a full table's window around twice the classic size, up to the surface painted:
// every step a new scale, so the cards are rendered afresh at their new size.
void resizeTwiceTheWindow(benchmark::State& state) {
    Table t(1.0);
    t.fill();
    QWidget* surface = t.form->surface();
    int step = 0;
    for (auto _ : state) {
        // More sizes than the card cache keeps ratios: no step finds its cards.
        const int h = 964 + 4 * (step++ % 8);
        t.resizeSurface(QSize(h * 545 / 485 + 1, h));
        surface->repaint();
    }
    if (t.form->tableScale().factor() < 1.9)
        state.SkipWithError("the window did not grow");
}
BENCHMARK(resizeTwiceTheWindow)->Unit(benchmark::kMillisecond);

// Mouse-down on a card through the event system, then the surface painted on the screen.
void clickCard(benchmark::State& state, qreal dpr) {
    Table t(dpr);
    t.fill();
    t.form->state().tablePlay.reset();
    QWidget* surface = t.form->surface();
    surface->repaint();
    const QPointF at(115, 400);
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        surface->repaint();
    }
}
BENCHMARK_CAPTURE(clickCard, scale1, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(clickCard, scale2, 2.0)->Unit(benchmark::kMicrosecond);

// One frame of cards gliding to the table: the surface with its labels painted, the play
// halfway from its hand. The glide's frames come every CardGlide::FrameMs.
void glideFrame(benchmark::State& state, qreal dpr) {
    Table t(dpr);
    TableBot bot(*t.form);
    while (!t.form->glide().active()) {
        if (bot.playIfMyTurn())
            continue;
        t.scheduler.runUntil([&] { return bot.myTurn() || t.form->glide().active(); }, 60000);
    }
    t.scheduler.advance(CardGlide::DurationMs / 2);
    QWidget* surface = t.form->surface();
    if (!t.form->glide().active() || surface->devicePixelRatioF() != dpr) {
        state.SkipWithError("no glide on a screen of this scale");
        return;
    }
    // Rendered into an image of the screen's scale: paints exactly as the screen would.
    QImage frame(surface->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        surface->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK_CAPTURE(glideFrame, scale1, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(glideFrame, scale2, 2.0)->Unit(benchmark::kMicrosecond);

// A whole deal: deal, every seat's move, the scoring and the result box; the bot clicks for
// the local seat. Virtual time, so only processor time counts.
void botDeal(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::int64_t moves = 0;
    for (auto _ : state) {
        Table t(1.0, seed++);
        TableBot bot(*t.form);
        const auto& shown = t.messages.shown;
        while (shown.isEmpty()) {
            if (bot.playIfMyTurn())
                continue;
            t.scheduler.runUntil([&] { return bot.myTurn() || !shown.isEmpty(); }, 3600 * 1000);
        }
        moves += bot.moves();
    }
    state.counters["localMoves/deal"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(botDeal)->Unit(benchmark::kMillisecond);

// Deals played in real time in the window with the strong computer players on, the bot asking
// for a hint at each local turn before it plays: the longest the window's thread went without
// handling its events, and how often that was longer than a frame of 16 ms.
void strongDealStalls(benchmark::State& state) {
    QtScheduler scheduler;
    RecordingMessageBoxes messages{scheduler};
    SeededRandom random(11);
    NoLinks links;
    Form1 form(scheduler, messages, random, links);
    form.show();
    if (!form.mnuStrong->isChecked())
        form.mnuStrong->trigger();
    form.state().nYou = 1;
    TableBot bot(form);
    const auto deals = static_cast<qsizetype>(state.range(0));
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    int overAFrame = 0;
    int hintedAt = -1;
    qint64 hintAsked = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        overAFrame += now - last > 16 ? 1 : 0;
        last = now;
        if (messages.shown.size() >= deals) {
            loop.quit();
        } else if (bot.myTurn() && hintedAt != bot.moves()) {
            hintedAt = bot.moves();
            hintAsked = now;
            form.mnuHint->trigger();
        } else if (bot.myTurn() && (form.lblMsg->text().startsWith(QStringLiteral("Hint: ")) ||
                                    now - hintAsked > 1000)) {
            bot.playIfMyTurn();
        }
        last = clock.elapsed();
    });
    for (auto _ : state) {
        form.StartPlaying();
        clock.start();
        tick.start();
        loop.exec();
        tick.stop();
    }
    state.counters["worst_stall_ms"] = static_cast<double>(worst);
    state.counters["stalls_over_16ms"] = overAFrame;
    state.counters["deals"] = static_cast<double>(messages.shown.size());
}
BENCHMARK(strongDealStalls)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Two offscreen screens, at scale 1 and 2, side by side.
    QTemporaryFile screens;
    if (!std::getenv("QT_QPA_PLATFORM") && screens.open()) {
        screens.write(R"({"screens":[
            {"name":"one","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,
             "logicalBaseDpi":96,"dpr":1},
            {"name":"two","x":1280,"y":0,"width":1280,"height":1024,"logicalDpi":96,
             "logicalBaseDpi":96,"dpr":2}]})");
        screens.flush();
        const QByteArray platform = "offscreen:configfile=" + screens.fileName().toLocal8Bit();
        setenv("QT_QPA_PLATFORM", platform.constData(), 1);
    }
    QApplication app(argc, argv);
    // The deals played here count in no one's statistics.
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
