// SPDX-License-Identifier: MIT
#pragma once

#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace sabilot::faces {

// Library suits: clubs 0, diamonds 1, hearts 2, spades 3.
inline constexpr int SuitCount = 4;

bool isRedSuit(int librarySuit);

// The suit symbol as a filled outline, centred on centre, height tall, upright.
QPainterPath suitPath(int librarySuit, QPointF centre, qreal height);

// Paint one card in logical 71 x 96 coordinates on a cleared, transparent surface.
// devicePixelRatio lets thin lines snap to whole device pixels.
void paintFace(QPainter& p, int card, bool highlighted, qreal devicePixelRatio);
void paintBack(QPainter& p, int design, qreal devicePixelRatio);

// Builds the shapes all cards share. Once it has run, cards can be painted on several threads
// at once.
void prepareShared();

} // namespace sabilot::faces
