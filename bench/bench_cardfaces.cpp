// SPDX-License-Identifier: MIT
// What painting cards costs: a cached card, a whole table, and filling the cache.
#include "cards/cardfaces.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace sabilot;

constexpr QRgb White = 0xFFFFFF;

QImage tableImage(qreal dpr) {
    QImage img(qRound(553 * dpr), qRound(513 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(0, 128, 0));
    return img;
}

void BM_DrawCachedCard(benchmark::State& state) {
    const qreal dpr = static_cast<qreal>(state.range(0)) / 100;
    QImage table = tableImage(dpr);
    QPainter p(&table);
    for (int card = 0; card < 52; ++card)
        cdtDraw(&p, 0, 0, card, ModeFace, White); // fill the cache
    int card = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cdtDraw(&p, 110, 350, card, ModeFace, White));
        card = (card + 1) % 52;
    }
}
BENCHMARK(BM_DrawCachedCard)->Arg(100)->Arg(150)->Arg(200);

// A fresh deal as the table paints it: 13 faces and 39 backs.
void BM_PaintDealtTable(benchmark::State& state) {
    const qreal dpr = static_cast<qreal>(state.range(0)) / 100;
    QImage table = tableImage(dpr);
    QPainter p(&table);
    for (auto _ : state) {
        for (int s = 0; s < 13; ++s) {
            cdtDraw(&p, 110 + 18 * s, 350, s * 4 + s % 4, ModeFace, White);
            cdtDraw(&p, 110 + 20 * s, 15, 55, ModeBack, White);
            cdtDraw(&p, 10, 65 + 15 * s, 55, ModeBack, White);
            cdtDraw(&p, 465, 65 + 15 * s, 55, ModeBack, White);
        }
    }
}
BENCHMARK(BM_PaintDealtTable)->Arg(100)->Arg(200);

// The first paint of every image: 52 faces, 52 highlighted faces and the ten backs.
void BM_RenderEveryImage(benchmark::State& state) {
    const qreal dpr = static_cast<qreal>(state.range(0)) / 100;
    for (auto _ : state) {
        cdtTerm();
        for (int card = 0; card < 52; ++card) {
            benchmark::DoNotOptimize(cardPixmap(card, ModeFace, dpr).cacheKey());
            benchmark::DoNotOptimize(cardPixmap(card, ModeHighlight, dpr).cacheKey());
        }
        for (int design = FirstBackDesign; design <= LastBackDesign; ++design)
            benchmark::DoNotOptimize(cardPixmap(design, ModeBack, dpr).cacheKey());
    }
    cdtTerm();
}
BENCHMARK(BM_RenderEveryImage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A table's cards at a new size, as a resized window asks for them: 13 faces, one of them
// marked, and a back. Arg 1 renders them one by one, 0 as one batch on several threads.
void BM_RenderTableCardsAtNewSize(benchmark::State& state) {
    const bool oneByOne = state.range(0) == 1;
    std::vector<CardImageRequest> cards;
    for (int card = 0; card < 13; ++card)
        cards.push_back({card * 4, card == 3 ? ModeHighlight : ModeFace});
    cards.push_back({FirstBackDesign, ModeBack});
    int step = 0;
    for (auto _ : state) {
        // A new ratio near 2 every time.
        const qreal dpr = 2.0 + (step++ % 50) / 1000.0;
        if (oneByOne) {
            for (const CardImageRequest& c : cards)
                benchmark::DoNotOptimize(cardPixmap(c.card, c.mode, dpr).cacheKey());
        } else {
            prepareCardPixmaps(cards, dpr);
        }
    }
    cdtTerm();
}
BENCHMARK(BM_RenderTableCardsAtNewSize)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cdtTerm();
    return 0;
}
