// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QRgb>

#include <vector>

class QPainter;

namespace sabilot {

// Our own card-face library: 71 x 96 logical pixels, drawn with QPainter and cached as pixmaps
// per device pixel ratio.
inline constexpr int CardPixelWidth = 71;
inline constexpr int CardPixelHeight = 96;

// cdtDraw modes
inline constexpr int ModeFace = 0;
inline constexpr int ModeBack = 1;
inline constexpr int ModeHighlight = 2;

// Back designs are card numbers 53..62 in ModeBack.
inline constexpr int FirstBackDesign = 53;
inline constexpr int LastBackDesign = 62;

// Prepares the faces and reports the card size. A repeated call is accepted.
bool cdtInit(int& width, int& height);

// Paints one card with its top-left corner at (x, y) on the painter's device. card is the
// library number (faceIndex) in modes 0 and 2, a back design in mode 1.
bool cdtDraw(QPainter* dc, int x, int y, int card, int mode, QRgb colour);

// Releases the cached images. A second call is harmless.
bool cdtTerm();

// The cached image for a card at a device pixel ratio (its devicePixelRatio set), for painters
// that place it themselves. Only the few ratios asked for last stay cached: draw the image
// before asking for many other ratios.
const QPixmap& cardPixmap(int card, int mode, qreal devicePixelRatio);

struct CardImageRequest {
    int card;
    int mode;
};

// Renders those of the cards that are not cached at this ratio side by side on several
// threads, so that a table of a new size shows at once. Invalid requests are skipped.
void prepareCardPixmaps(const std::vector<CardImageRequest>& cards, qreal devicePixelRatio);

} // namespace sabilot
