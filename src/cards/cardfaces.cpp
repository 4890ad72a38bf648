// SPDX-License-Identifier: MIT
#include "cards/cardfaces.h"

#include "cards/cardfaces_paint.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <unordered_map>
#include <vector>

namespace sabilot {
namespace {

// Ratios beyond this would only make huge images; the table never asks for them.
constexpr qreal MaxDevicePixelRatio = 8.0;
// A table that grows with its window asks for a new ratio at every size: only the ratios in
// use lately keep their images.
constexpr std::size_t KeptRatios = 4;

bool isValidRequest(int card, int mode) {
    switch (mode) {
    case ModeFace:
    case ModeHighlight:
        return card >= 0 && card < 52;
    case ModeBack:
        return card >= FirstBackDesign && card <= LastBackDesign;
    default:
        return false;
    }
}

qreal saneRatio(qreal dpr) {
    if (!std::isfinite(dpr) || dpr <= 0)
        return 1.0;
    return std::min(dpr, MaxDevicePixelRatio);
}

struct FaceCache {
    // Node-based, so the references cardPixmap hands out survive later insertions.
    std::unordered_map<quint64, QPixmap> pixmaps;
    // Ratio keys, the one asked for last at the back.
    std::vector<quint64> ratios;
    bool releaseRegistered = false;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

// Pixmaps must go before the application does, not at static destruction.
void releaseAtExit() {
    faceCache().pixmaps.clear();
    faceCache().ratios.clear();
    faceCache().releaseRegistered = false;
}

quint64 ratioKey(qreal dpr) {
    return static_cast<quint64>(std::llround(dpr * 1000));
}

quint64 cacheKey(int card, int mode, qreal dpr) {
    return (ratioKey(dpr) << 16) | (static_cast<quint64>(mode) << 8) | static_cast<quint64>(card);
}

// Marks the ratio as used now; drops the images of the ratio used longest ago when too many
// are kept.
void touchRatio(FaceCache& cache, quint64 ratio) {
    auto& rs = cache.ratios;
    if (!rs.empty() && rs.back() == ratio)
        return;
    if (const auto it = std::find(rs.begin(), rs.end(), ratio); it != rs.end())
        rs.erase(it);
    rs.push_back(ratio);
    if (rs.size() <= KeptRatios)
        return;
    const quint64 oldest = rs.front();
    rs.erase(rs.begin());
    std::erase_if(cache.pixmaps,
                  [oldest](const auto& entry) { return entry.first >> 16 == oldest; });
}

QImage renderImage(int card, int mode, qreal dpr) {
    QImage image(static_cast<int>(std::ceil(CardPixelWidth * dpr - 1e-6)),
                 static_cast<int>(std::ceil(CardPixelHeight * dpr - 1e-6)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (mode == ModeBack)
            faces::paintBack(p, card, dpr);
        else
            faces::paintFace(p, card, mode == ModeHighlight, dpr);
    }
    return image;
}

QPixmap render(int card, int mode, qreal dpr) {
    return QPixmap::fromImage(renderImage(card, mode, dpr));
}

void registerRelease(FaceCache& cache) {
    if (!cache.releaseRegistered) {
        qAddPostRoutine(releaseAtExit);
        cache.releaseRegistered = true;
    }
}

// Threads for a batch of cards: enough to cut a resize to a frame, few on a shared machine.
constexpr std::size_t RenderThreads = 4;

const QPixmap& nullPixmap() {
    static const QPixmap none;
    return none;
}

} // namespace

bool cdtInit(int& width, int& height) {
    width = CardPixelWidth;
    height = CardPixelHeight;
    // Images are made on first use; without a GUI application there are no pixmaps to make.
    return qGuiApp != nullptr;
}

// The colour argument is part of the library's call; faces are always on white paper.
bool cdtDraw(QPainter* dc, int x, int y, int card, int mode, QRgb /*colour*/) {
    if (!dc || !dc->isActive() || !isValidRequest(card, mode))
        return false;
    const QPaintDevice* device = dc->device();
    const QPixmap& pixmap = cardPixmap(card, mode, device ? device->devicePixelRatioF() : 1.0);
    if (pixmap.isNull())
        return false;
    dc->drawPixmap(QPointF(x, y), pixmap);
    return true;
}

bool cdtTerm() {
    faceCache().pixmaps.clear();
    faceCache().ratios.clear();
    return true;
}

const QPixmap& cardPixmap(int card, int mode, qreal devicePixelRatio) {
    if (!isValidRequest(card, mode) || !qGuiApp)
        return nullPixmap();
    const qreal dpr = saneRatio(devicePixelRatio);
    FaceCache& cache = faceCache();
    touchRatio(cache, ratioKey(dpr));
    const quint64 key = cacheKey(card, mode, dpr);
    if (const auto it = cache.pixmaps.find(key); it != cache.pixmaps.end())
        return it->second;
    registerRelease(cache);
    return cache.pixmaps.emplace(key, render(card, mode, dpr)).first->second;
}

void prepareCardPixmaps(const std::vector<CardImageRequest>& cards, qreal devicePixelRatio) {
    if (!qGuiApp)
        return;
    const qreal dpr = saneRatio(devicePixelRatio);
    FaceCache& cache = faceCache();
    touchRatio(cache, ratioKey(dpr));
    std::vector<quint64> keys;
    std::vector<CardImageRequest> missing;
    for (const CardImageRequest& c : cards) {
        const quint64 key = cacheKey(c.card, c.mode, dpr);
        if (!isValidRequest(c.card, c.mode) || cache.pixmaps.contains(key) ||
            std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(key);
        missing.push_back(c);
    }
    if (missing.empty())
        return;
    faces::prepareShared();
    // The court cards take longest: started first, they never leave one thread working
    // alone at the end.
    std::vector<std::size_t> order(missing.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto isCourt = [&](std::size_t i) {
        return missing[i].mode != ModeBack && missing[i].card / 4 >= 10;
    };
    std::stable_partition(order.begin(), order.end(), isCourt);
    // Images may be painted on any thread; pixmaps are made on this one.
    std::vector<QImage> images(missing.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t n = next++; n < order.size(); n = next++) {
            const std::size_t i = order[n];
            images[i] = renderImage(missing[i].card, missing[i].mode, dpr);
        }
    };
    const std::size_t helpers = std::min(RenderThreads, missing.size()) - 1;
    // The pool's threads live on, so a batch pays for no thread's start.
    std::latch done(static_cast<std::ptrdiff_t>(helpers));
    for (std::size_t w = 0; w < helpers; ++w) {
        QThreadPool::globalInstance()->start([&work, &done] {
            work();
            done.count_down();
        });
    }
    work();
    done.wait();
    registerRelease(cache);
    for (std::size_t i = 0; i < missing.size(); ++i)
        cache.pixmaps.emplace(keys[i], QPixmap::fromImage(std::move(images[i])));
}

} // namespace sabilot
