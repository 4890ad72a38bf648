// SPDX-License-Identifier: MIT
#include "cards/cardfaces_paint.h"

#include "cards/cardfaces.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace sabilot::faces {
namespace {

// Draws whole playing cards as vector shapes through QPainter: paper, corner indices, pips or
// court figures, ten back patterns and an optional highlight. paintFace splits the card number
// into rank and suit, lays the paper, paints the middle and then the index twice, the second time
// under a half turn. paintBack looks up a pattern function in a table and runs it clipped to a
// rounded field. Suit outlines and rank glyphs are built once in large design units, kept in
// function statics and scaled down for use. The rank cache is filled without a lock, so
// prepareShared has to run before several threads paint.
constexpr qreal W = CardPixelWidth;
constexpr qreal H = CardPixelHeight;
// This is (35.5, 48). Half turns of indices and court figures go round this point, and the back
// patterns are laid out from it.
constexpr QPointF CardCentre(W / 2, H / 2);
constexpr qreal CornerRadius = 4.5;

const QColor Paper(255, 255, 255);
const QColor Edge(48, 48, 52);
const QColor Red(200, 18, 40);
const QColor Black(20, 20, 24);

// Court colours.
const QColor CourtRed(198, 40, 44);
const QColor CourtBlue(40, 78, 170);
const QColor Gold(228, 178, 56);
const QColor Skin(247, 214, 178);
const QColor Ink(30, 26, 24);
const QColor Cream(252, 246, 228);

// These values equal card % 4 and index both SuitAspect and the path array in designSuit, so they
// can't be renumbered on their own.
constexpr int ClubsSuit = 0;
constexpr int DiamondsSuit = 1;
constexpr int HeartsSuit = 2;
constexpr int SpadesSuit = 3;

// Face positions: 0 = ace, 1 = two ... 9 = ten, then the court cards.
constexpr int AceFace = 0;
// Ranks below this one are painted as pips, with face + 1 as the pip count.
constexpr int JackFace = 10;
constexpr int QueenFace = 11;
constexpr int KingFace = 12;

// Suit outlines are designed in a 100 x 100 box so the union below stays smooth; they are
// scaled down when used. Width over height of each symbol.
constexpr std::array<qreal, SuitCount> SuitAspect = {0.96, 0.76, 1.04, 0.92};

// Runs from the notch round the left lobe to the tip and back up the mirrored right lobe. The
// curves stay below their control points, so the lobes top out near y = 7 rather than 0;
// designSuit stretches that away.
QPainterPath designHeart() {
    QPainterPath p;
    p.moveTo(50, 24);
    p.cubicTo(48, 2, 0, -2, 0, 31);
    p.cubicTo(0, 58, 34, 72, 50, 100);
    p.cubicTo(66, 72, 100, 58, 100, 31);
    p.cubicTo(100, -2, 52, 2, 50, 24);
    p.closeSubpath();
    return p;
}

// The control points lie nearer the centre than the straight sides would, (70, 30) against a
// midpoint of (75, 25), which makes the sides slightly hollow.
QPainterPath designDiamond() {
    QPainterPath p;
    p.moveTo(50, 0);
    p.quadTo(70, 30, 100, 50);
    p.quadTo(70, 70, 50, 100);
    p.quadTo(30, 70, 0, 50);
    p.quadTo(30, 30, 50, 0);
    p.closeSubpath();
    return p;
}

// A foot 8 units wide at top that flares to 48 at y = 100. The value of top must lie inside the
// body it is united with, or a gap would show between them.
QPainterPath stem(qreal top) {
    QPainterPath p;
    p.moveTo(46, top);
    p.quadTo(46, 86, 26, 100);
    p.lineTo(74, 100);
    p.quadTo(54, 86, 54, top);
    p.closeSubpath();
    return p;
}

// The lower circles end at x = 47.5 and start again at x = 52.5, so they leave a gap of 5 units.
// The core circle, spanning x = 36 to 64, closes it and gives the stem something to join.
QPainterPath designClub() {
    QPainterPath p;
    p.addEllipse(QPointF(50, 24), 23.5, 23.5);
    p.addEllipse(QPointF(24, 58), 23.5, 23.5);
    p.addEllipse(QPointF(76, 58), 23.5, 23.5);
    QPainterPath core;
    core.addEllipse(QPointF(50, 52), 14, 14);
    return p.united(core).united(stem(50));
}

// The lobes end 4 units apart at y = 62. The stem starts higher, at 58, so that its top is buried
// in the body.
QPainterPath designSpade() {
    QPainterPath p;
    p.moveTo(50, 0);
    p.cubicTo(34, 24, 0, 36, 0, 56);
    p.cubicTo(0, 80, 34, 84, 48, 62);
    p.lineTo(52, 62);
    p.cubicTo(66, 84, 100, 80, 100, 56);
    p.cubicTo(100, 36, 66, 24, 50, 0);
    p.closeSubpath();
    return p.united(stem(58));
}

// Returns a reference to an outline built on the first call and kept for the life of the program.
// The suit must be 0 to 3, as the index is not checked.
const QPainterPath& designSuit(int suit) {
    static const std::array<QPainterPath, SuitCount> paths = [] {
        std::array<QPainterPath, SuitCount> a;
        a[ClubsSuit] = designClub();
        a[DiamondsSuit] = designDiamond();
        a[HeartsSuit] = designHeart();
        a[SpadesSuit] = designSpade();
        for (QPainterPath& p : a) {
            // Normalise every outline to exactly the 100 x 100 box.
            const QRectF b = p.boundingRect();
            QTransform t;
            // QTransform applies the call made last first: the outline moves to the origin, then
            // it is scaled. In the other order the offset would not be scaled, and an outline
            // starting at y = 7 would end up slightly off 0.
            t.scale(100 / b.width(), 100 / b.height());
            t.translate(-b.left(), -b.top());
            p = t.map(p);
        }
        return a;
    }();
    return paths[static_cast<std::size_t>(suit)];
}

// Bold sans for the indices; DejaVu Sans is what the game installs.
QFont indexFont() {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    // A design size, not the size on the card: paintIndex scales the outlines to its own cap
    // height, and the large size keeps the curves precise.
    f.setPixelSize(100);
    return f;
}

QString rankText(int face) {
    static const char* const texts[13] = {"A", "2", "3",  "4", "5", "6", "7",
                                          "8", "9", "10", "J", "Q", "K"};
    return QString::fromLatin1(texts[face]);
}

// The rank as an outline standing on the baseline y = 0, its ink starting at x = 0; the
// characters of "10" are set tight so the index stays narrow.
const QPainterPath& rankGlyphs(int face) {
    // An empty path marks a rank that is not built yet. The first call for a rank writes to this
    // shared array with no lock.
    static std::array<QPainterPath, 13> cache;
    QPainterPath& cached = cache[static_cast<std::size_t>(face)];
    if (!cached.isEmpty())
        return cached;
    const QFont font = indexFont();
    qreal x = 0;
    for (const QChar c : rankText(face)) {
        QPainterPath g;
        g.addText(0, 0, font, QString(c));
        const QRectF b = g.boundingRect();
        // Subtracting b.left() removes the glyph's own side bearing. The shift is horizontal only,
        // which leaves the baseline at y = 0.
        g.translate(x - b.left(), 0);
        cached.addPath(g);
        // The next character starts 5 units after the ink of this one, in place of the font's own
        // advance. That is what sets the 1 and the 0 of "10" close together.
        x += b.width() + 5;
    }
    return cached;
}

// Every rank is scaled by the height of a capital without overshoot above the baseline.
qreal glyphCapHeight() {
    // K has a flat top, and y grows downwards, so its top is negative and the sign is turned.
    // Without a glyph the result is 0, which paintIndex tests before it divides.
    return -rankGlyphs(KingFace).boundingRect().top();
}

// The outline is inset by half the border width, so a border stroked along it ends exactly at the
// card's edge instead of being cut off. The ratio must be above zero.
QPainterPath cardOutline(qreal dpr) {
    const qreal bw = std::max(1.0, std::round(dpr)) / dpr;
    QPainterPath p;
    p.addRoundedRect(QRectF(bw / 2, bw / 2, W - bw, H - bw), CornerRadius, CornerRadius);
    return p;
}

void paintPaper(QPainter& p, qreal dpr, const QColor& fill) {
    // The border takes a whole number of device pixels, at least one, expressed in logical units:
    // at a ratio of 1.25 it is 1 / 1.25 = 0.8, at 1.5 it is 2 / 1.5 = 1.33. cardOutline computes
    // its inset from the same formula, so change both together.
    const qreal bw = std::max(1.0, std::round(dpr)) / dpr;
    p.setPen(QPen(Edge, bw));
    p.setBrush(fill);
    p.drawPath(cardOutline(dpr));
}

// The symbol is built round the origin, turned there and moved last, so the rotation keeps it on
// its own centre. fillPath takes its brush as an argument, which leaves the caller's pen and brush
// as they were.
void fillSuit(QPainter& p, int suit, QPointF centre, qreal height, bool upsideDown) {
    QPainterPath s = suitPath(suit, QPointF(0, 0), height);
    QTransform t;
    t.translate(centre.x(), centre.y());
    if (upsideDown)
        t.rotate(180);
    p.fillPath(t.map(s), isRedSuit(suit) ? Red : Black);
}

// Rank and suit in the top-left corner; the caller rotates for the opposite corner.
void paintIndex(QPainter& p, int face, int suit) {
    constexpr qreal columnCentre = 7.6;
    constexpr qreal top = 4.5;
    constexpr qreal capHeight = 9.5;
    constexpr qreal maxWidth = 11.5;
    const QPainterPath& glyphs = rankGlyphs(face);
    const qreal glyphHeight = glyphCapHeight();
    // Without any usable font the index keeps only its suit.
    if (!glyphs.isEmpty() && glyphHeight > 0) {
        // Tails below the baseline (J, Q) stay inside the box so they keep off the suit.
        const QRectF b = glyphs.boundingRect();
        // The full height decides here, tail included. If a capital were 73 units high and Q with
        // its tail 87, sy would be 9.5 / 87 = 0.109, and the whole Q would fit in the 9.5 box.
        const qreal sy = capHeight / std::max(glyphHeight, b.height());
        // The width follows the cap height until it would pass maxWidth. With the same capital sx
        // is 0.130, but a "10" that is 130 units wide is narrowed to 11.5 / 130 = 0.088.
        const qreal sx = std::min(capHeight / glyphHeight, maxWidth / b.width());
        QTransform t;
        // The offset acts after the scaling, hence the scaled width and top. No left term is
        // needed because rankGlyphs starts the ink at x = 0. At full width the rank spans 1.85 to
        // 13.35, just short of the court panel at 14.5.
        t.translate(columnCentre - b.width() * sx / 2, top - b.top() * sy);
        t.scale(sx, sy);
        p.fillPath(t.map(glyphs), isRedSuit(suit) ? Red : Black);
    }
    // The centre falls at y = 20.5, so the symbol covers 16.25 to 24.75 and clears the rank, which
    // ends at 14.
    fillSuit(p, suit, QPointF(columnCentre, top + capHeight + 6.5), 8.5, false);
}

// Pip positions for 2..10 on a 3-column grid; rows run 0 (top) to 1 (bottom).
struct Pip {
    int column; // 0 left, 1 centre, 2 right
    qreal row;
};

// The spans point at static arrays and stay valid after the return. A count outside 2 to 9 gets
// the layout of ten. Seven is the one layout that changes under a half turn, having a single extra
// pip at row 0.25.
std::span<const Pip> pipLayout(int count) {
    static const Pip two[] = {{1, 0}, {1, 1}};
    static const Pip three[] = {{1, 0}, {1, 0.5}, {1, 1}};
    static const Pip four[] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
    static const Pip five[] = {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}};
    static const Pip six[] = {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
    static const Pip seven[] = {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}};
    static const Pip eight[] = {{0, 0},   {2, 0},    {1, 0.25}, {0, 0.5},
                                {2, 0.5}, {1, 0.75}, {0, 1},    {2, 1}};
    static const Pip nine[] = {{0, 0},       {2, 0},       {0, 1.0 / 3}, {2, 1.0 / 3}, {1, 0.5},
                               {0, 2.0 / 3}, {2, 2.0 / 3}, {0, 1},       {2, 1}};
    static const Pip ten[] = {{0, 0},       {2, 0},       {1, 1.0 / 6}, {0, 1.0 / 3}, {2, 1.0 / 3},
                              {0, 2.0 / 3}, {2, 2.0 / 3}, {1, 5.0 / 6}, {0, 1},       {2, 1}};
    switch (count) {
    case 2:
        return two;
    case 3:
        return three;
    case 4:
        return four;
    case 5:
        return five;
    case 6:
        return six;
    case 7:
        return seven;
    case 8:
        return eight;
    case 9:
        return nine;
    default:
        return ten;
    }
}

void paintPips(QPainter& p, int count, int suit) {
    // The columns are 12 apart, less than the 13.52 width of a heart. Layouts therefore keep pips
    // in neighbouring columns on different rows.
    constexpr qreal columns[3] = {23.5, W / 2, W - 23.5};
    constexpr qreal firstRow = 17.5;
    constexpr qreal lastRow = H - 17.5;
    constexpr qreal pipHeight = 13;
    for (const Pip& pip : pipLayout(count)) {
        // Rows share a span of 61, from 17.5 to 78.5: row 0.25 lands at 17.5 + 15.25 = 32.75. A
        // pip at exactly 0.5 counts as upright, since the test below is strict.
        const qreal y = firstRow + pip.row * (lastRow - firstRow);
        // Pips below the middle face the other way, as the card reads from both ends.
        fillSuit(p, suit, QPointF(columns[pip.column], y), pipHeight, pip.row > 0.5);
    }
}

void paintAce(QPainter& p, int suit) {
    if (suit == SpadesSuit) {
        // The ace of spades traditionally carries the largest, framed pip.
        p.setPen(QPen(Black, 0.8));
        p.setBrush(Qt::NoBrush);
        // The ring is 39 by 48, which leaves room round a spade 34 high and about 31 wide.
        p.drawEllipse(CardCentre, 19.5, 24);
        fillSuit(p, suit, CardCentre, 34, false);
        return;
    }
    fillSuit(p, suit, CardCentre, 30, false);
}

struct CourtColours {
    QColor robe;
    QColor trim;
    QColor hair;
};

CourtColours courtColours(int face, int suit) {
    // The parity makes the robe alternate between neighbouring suits and neighbouring ranks: the
    // jack of clubs gives 10 and is red, the jack of diamonds 11 and blue, the queen of clubs 11
    // and blue as well.
    const bool redRobe = (face + suit) % 2 == 0;
    CourtColours c;
    c.robe = redRobe ? CourtRed : CourtBlue;
    c.trim = redRobe ? CourtBlue : CourtRed;
    c.hair = face == KingFace    ? QColor(150, 150, 156) // grey
             : face == QueenFace ? QColor(214, 160, 60)  // golden
                                 : QColor(120, 76, 38);  // brown
    return c;
}

// Half a court figure, upright, in coordinates with the panel's middle line at y = 0 and the
// half reaching up to y = -37. The other half is the same drawing turned round.
void paintCourtHalf(QPainter& p, int face, int suit) {
    const CourtColours c = courtColours(face, suit);
    const QPen outline(Ink, 0.7);
    p.setPen(outline);

    // Queen's long hair lies behind the head and shoulders.
    if (face == QueenFace) {
        QPainterPath hair;
        hair.moveTo(-7.5, -22);
        hair.cubicTo(-8, -30, 8, -30, 7.5, -22);
        hair.cubicTo(7.5, -16, 10, -13, 10.5, -11);
        hair.lineTo(-10.5, -11);
        hair.cubicTo(-10, -13, -7.5, -16, -7.5, -22);
        p.setBrush(c.hair);
        p.drawPath(hair);
    }

    // Robe and shoulders.
    QPainterPath robe;
    // The robe is 36 wide at y = 0, inside the 42 of the panel, and ends on the middle line so
    // that it meets the robe of the turned half.
    robe.moveTo(-18, 0);
    robe.lineTo(-17, -8);
    robe.quadTo(-16, -14, -8.5, -15);
    robe.lineTo(8.5, -15);
    robe.quadTo(16, -14, 17, -8);
    robe.lineTo(18, 0);
    robe.closeSubpath();
    p.setBrush(c.robe);
    p.drawPath(robe);

    // Collar and the ornamented front band.
    QPainterPath band;
    band.moveTo(-3, 0);
    band.lineTo(-3, -9);
    band.lineTo(3, -9);
    band.lineTo(3, 0);
    band.closeSubpath();
    p.setBrush(c.trim);
    p.drawPath(band);
    p.setPen(Qt::NoPen);
    p.setBrush(Gold);
    // Draws three studs, at y = -7, -4 and -1. The last one ends at -0.1, just short of the middle
    // line.
    for (qreal y = -7; y < 0; y += 3)
        p.drawEllipse(QPointF(0, y), 0.9, 0.9);
    p.setPen(outline);
    QPainterPath collar;
    collar.moveTo(-8.5, -15);
    collar.lineTo(0, -8);
    collar.lineTo(8.5, -15);
    collar.quadTo(0, -12, -8.5, -15);
    p.setBrush(Gold);
    p.drawPath(collar);
    // Folds of the sleeves: one arm across the chest, the other holding the emblem.
    p.setPen(QPen(c.robe.darker(150), 0.9));
    p.setBrush(Qt::NoBrush);
    QPainterPath sleeves;
    sleeves.moveTo(-15, -13);
    sleeves.quadTo(-11, -7, -4, -5.5);
    sleeves.moveTo(15.5, -12.5);
    sleeves.quadTo(14.5, -10, 12, -8.5);
    p.drawPath(sleeves);
    p.setPen(outline);
    // Sets its own pen and brush because the emblems leave different ones behind. Call it after
    // the shaft or stem is drawn, or the hand would lie behind what it holds.
    const auto hand = [&](QPointF at) {
        p.setPen(outline);
        p.setBrush(Skin);
        p.drawEllipse(at, 1.8, 1.6);
    };

    // Neck and head.
    p.setBrush(Skin);
    // The neck goes over the robe, whose top is at -15, and under the head, which reaches down to
    // -16.2. Drawing it later would put its outline across the chin.
    p.drawRect(QRectF(-2.2, -18, 4.4, 4));
    if (face == JackFace) {
        // The jack's short hair shows under the cap.
        p.setBrush(c.hair);
        // The hair is 1.2 wider than the head on each side, so a rim remains once the head is
        // painted over it. The brush has to return to skin afterwards because the head uses it.
        p.drawEllipse(QPointF(0, -23), 6.2, 6.2);
        p.setBrush(Skin);
    }
    p.drawEllipse(QPointF(0, -22), 5, 5.8);

    // Face: eyes and mouth.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(-1.9, -23), 0.6, 0.6);
    p.drawEllipse(QPointF(1.9, -23), 0.6, 0.6);
    p.setPen(QPen(CourtRed, 0.7));
    p.drawLine(QPointF(-1.2, -19.4), QPointF(1.2, -19.4));
    p.setPen(outline);

    if (face == KingFace) {
        // King: beard and a pointed crown; a sceptre at his side.
        QPainterPath beard;
        beard.moveTo(-5, -21.5);
        beard.quadTo(-5, -13.5, 0, -12.5);
        beard.quadTo(5, -13.5, 5, -21.5);
        beard.quadTo(0, -18, -5, -21.5);
        p.setBrush(c.hair);
        p.drawPath(beard);
        QPainterPath crown;
        crown.moveTo(-6, -27);
        crown.lineTo(-6.5, -34);
        crown.lineTo(-3.5, -30.5);
        crown.lineTo(0, -35.5);
        crown.lineTo(3.5, -30.5);
        crown.lineTo(6.5, -34);
        crown.lineTo(6, -27);
        crown.closeSubpath();
        p.setBrush(Gold);
        p.drawPath(crown);
        p.setPen(Qt::NoPen);
        p.setBrush(CourtRed);
        p.drawEllipse(QPointF(0, -29), 1, 1);
        p.setPen(QPen(Gold.darker(130), 1.4));
        // The shaft stops at -27 and the orb, drawn after it, covers that end.
        p.drawLine(QPointF(13.5, -3), QPointF(13.5, -27));
        p.setPen(outline);
        p.setBrush(Gold);
        p.drawEllipse(QPointF(13.5, -28.5), 2, 2);
        hand(QPointF(13.5, -9));
    } else if (face == QueenFace) {
        // Queen: a tiara with pearls; a flower in her hand.
        QPainterPath tiara;
        tiara.moveTo(-5.5, -27);
        tiara.lineTo(-6, -31);
        tiara.lineTo(-3, -29.5);
        tiara.lineTo(0, -32.5);
        tiara.lineTo(3, -29.5);
        tiara.lineTo(6, -31);
        tiara.lineTo(5.5, -27);
        tiara.closeSubpath();
        p.setBrush(Gold);
        p.drawPath(tiara);
        p.setBrush(Cream);
        for (const QPointF pt : {QPointF(-6, -31.5), QPointF(0, -33.3), QPointF(6, -31.5)})
            p.drawEllipse(pt, 1, 1);
        p.setPen(QPen(QColor(40, 120, 50), 1));
        p.drawLine(QPointF(12.5, -4), QPointF(13, -15));
        p.setPen(outline);
        p.setBrush(CourtRed);
        for (int i = 0; i < 5; ++i) {
            // Five petals sit 72 degrees apart on a circle of radius 2. Angle 0 points up because
            // the cosine is subtracted, which puts the first petal at (13, -19).
            const qreal a = i * 72.0 * std::numbers::pi / 180;
            p.drawEllipse(QPointF(13 + 2 * std::sin(a), -17 - 2 * std::cos(a)), 1.5, 1.5);
        }
        p.setBrush(Gold);
        p.drawEllipse(QPointF(13, -17), 1, 1);
        hand(QPointF(12.7, -8));
    } else {
        // Jack: a beret with a feather; a halberd at his side.
        p.setBrush(c.trim);
        p.drawEllipse(QPointF(0, -28), 7.5, 3);
        p.setPen(QPen(Cream, 1.6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath feather;
        feather.moveTo(4, -29);
        feather.quadTo(9, -31, 10, -36);
        p.setBrush(Qt::NoBrush);
        p.drawPath(feather);
        p.setPen(QPen(QColor(110, 70, 35), 1.2));
        p.drawLine(QPointF(14, -2), QPointF(14, -28));
        p.setPen(outline);
        QPainterPath blade;
        blade.moveTo(14, -34);
        blade.lineTo(16, -28);
        blade.quadTo(19, -26, 18.5, -23);
        blade.lineTo(14, -26);
        blade.lineTo(11.5, -28);
        blade.closeSubpath();
        p.setBrush(QColor(200, 204, 212));
        p.drawPath(blade);
        hand(QPointF(14, -9));
    }

    // The suit in the panel's corner.
    fillSuit(p, suit, QPointF(-15, -31), 7.5, false);
}

void paintCourt(QPainter& p, int face, int suit) {
    // The panel runs from 14.5 to 56.5 and from 10.5 to 85.5, centred on CardCentre. The turned
    // half fits the lower part only while that holds.
    const QRectF panel(14.5, 10.5, 42, 75);
    const QColor frame = isRedSuit(suit) ? Red : Black;
    p.setPen(Qt::NoPen);
    p.setBrush(Cream);
    p.drawRect(panel);

    for (int half = 0; half < 2; ++half) {
        p.save();
        // The clip is set in card coordinates, before the painter is moved and turned. It stops
        // each half at y = 48, where outlines would otherwise spill into the other one.
        p.setClipRect(half == 0 ? QRectF(panel.left(), panel.top(), panel.width(), H / 2 - 10.5)
                                : QRectF(panel.left(), H / 2, panel.width(), H / 2 - 10.5));
        p.translate(CardCentre);
        if (half == 1)
            p.rotate(180);
        paintCourtHalf(p, face, suit);
        p.restore();
    }

    // Painted after both halves, the middle line covers the seam and the frame tidies the panel's
    // edges.
    p.setPen(QPen(Gold.darker(115), 0.8));
    p.drawLine(QPointF(panel.left(), H / 2), QPointF(panel.right(), H / 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(frame, 1));
    p.drawRect(panel);
}

void highlight(QPainter& p, qreal dpr) {
    p.save();
    // Outside the outline the surface is transparent, and multiplying there would leave plain blue
    // in the corners. The clip prevents that, and the restore below ends both clip and mode before
    // the ring is drawn.
    p.setClipPath(cardOutline(dpr));
    // Multiplying keeps every mark readable while the paper turns blue.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Under multiplication white paper turns into exactly this colour, while dark ink stays dark.
    p.fillRect(QRectF(0, 0, W, H), QColor(120, 150, 235));
    p.restore();
    p.setPen(QPen(QColor(255, 196, 0), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, W - 4, H - 4), CornerRadius - 1.5, CornerRadius - 1.5);
}

// ---- Backs -------------------------------------------------------------------------------

const QRectF BackField(4.5, 4.5, W - 9, H - 9);

// The patterns are laid out from the card's centre, so opposite edges end alike.
void backLattice(QPainter& p) {
    p.fillRect(BackField, QColor(28, 62, 140));
    constexpr qreal step = 7;
    p.setPen(QPen(QColor(140, 178, 240), 0.9));
    // Lines overshoot the field on purpose, relying on the clip set by paintBack. At 45 degrees a
    // corner of the card needs an offset of 83.5 from the centre, and k reaches 140.
    for (int k = -20; k <= 20; ++k) {
        const qreal x = CardCentre.x() + k * step;
        p.drawLine(QPointF(x - H, CardCentre.y() - H), QPointF(x + H, CardCentre.y() + H));
        p.drawLine(QPointF(x + H, CardCentre.y() - H), QPointF(x - H, CardCentre.y() + H));
    }
    // A light dot in every cell of the lattice.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 242, 255));
    // Dots use a half-step grid of 3.5. Where i + j is even the point lies on the lines; where it
    // is odd, as at (3.5, 0), it is midway between them. The test is for non-zero because the
    // remainder of a negative odd number is -1.
    for (int j = -14; j <= 14; ++j)
        for (int i = -11; i <= 11; ++i)
            if ((i + j) % 2 != 0)
                p.drawEllipse(CardCentre + QPointF(i * step / 2, j * step / 2), 0.8, 0.8);
}

void backStripes(QPainter& p) {
    p.fillRect(BackField, QColor(170, 26, 42));
    p.setPen(QPen(QColor(236, 120, 128), 2.4));
    // Stripes 6 apart horizontally are about 4.2 apart across the slant, so the 2.4 pen leaves
    // some ground between them.
    for (int k = -20; k <= 20; ++k) {
        const qreal x = CardCentre.x() + k * 6;
        p.drawLine(QPointF(x - H, CardCentre.y() + H), QPointF(x + H, CardCentre.y() - H));
    }
}

void backDots(QPainter& p) {
    p.fillRect(BackField, QColor(26, 110, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 236, 204));
    constexpr qreal step = 5;
    // Odd rows move half a step to stagger the dots. The remainder counts as true for negative odd
    // rows too, so both halves of the card shift alike.
    for (int j = -10; j <= 10; ++j)
        for (int i = -8; i <= 8; ++i)
            p.drawEllipse(CardCentre + QPointF(i * step + (j % 2 ? step / 2 : 0), j * step), 1.4,
                          1.4);
}

void backFrames(QPainter& p) {
    const QColor colours[2] = {QColor(92, 44, 140), QColor(232, 192, 80)};
    QRectF r = BackField;
    // Each smaller rectangle covers all but a rim 3 wide of the one before. The width falls from
    // 62 by 6 a turn, and the loop ends when it reaches 2, after ten frames.
    for (int i = 0; r.width() > 4 && r.height() > 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i % 2]);
        p.drawRoundedRect(r, 2.5, 2.5);
        r.adjust(3, 3, -3, -3);
    }
}

void backChecks(QPainter& p) {
    p.fillRect(BackField, QColor(122, 50, 14));
    const QColor light(214, 112, 40);
    constexpr qreal s = 6;
    // Squares extend right and down from their corner, so the ranges run one further on the
    // negative side: rows cover -54 to 54 round the centre. Masking with 1 finds the parity of
    // negative sums as well.
    for (int j = -9; j <= 8; ++j)
        for (int i = -7; i <= 6; ++i)
            if (((i + j) & 1) == 0)
                p.fillRect(QRectF(CardCentre.x() + i * s, CardCentre.y() + j * s, s, s), light);
}

void backWaves(QPainter& p) {
    p.fillRect(BackField, QColor(14, 110, 114));
    p.setPen(QPen(QColor(140, 230, 220), 1.1));
    p.setBrush(Qt::NoBrush);
    for (int k = -12; k <= 12; ++k) {
        const qreal y0 = CardCentre.y() + k * 4.5;
        QPainterPath wave;
        // A step of 0.5 is exact in binary, so x meets both 0 and 71 without drift. The sine is
        // measured from the card's centre, which makes the waves look the same after a half turn.
        for (qreal x = 0; x <= W; x += 0.5) {
            const QPointF pt(x,
                             y0 + 1.6 * std::sin((x - CardCentre.x()) * 2 * std::numbers::pi / 12));
            if (x == 0)
                wave.moveTo(pt);
            else
                wave.lineTo(pt);
        }
        p.drawPath(wave);
    }
}

void backArgyle(QPainter& p) {
    p.fillRect(BackField, QColor(118, 28, 66));
    constexpr qreal dw = 12;
    constexpr qreal dh = 16;
    // Light diamonds on a grid centred on the card, the dark ones between them are the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 78, 120));
    for (int m = -4; m <= 4; ++m)
        for (int i = -4; i <= 4; ++i) {
            const QPointF c = CardCentre + QPointF(i * dw, m * dh);
            const QPointF pts[4] = {c + QPointF(0, -dh / 2), c + QPointF(dw / 2, 0),
                                    c + QPointF(0, dh / 2), c + QPointF(-dw / 2, 0)};
            p.drawPolygon(pts, 4);
        }
    // Thin lines through the centres of all diamonds.
    p.setPen(QPen(QColor(246, 210, 222), 0.6, Qt::DashLine));
    for (int k = -12; k <= 12; ++k) {
        const qreal x = CardCentre.x() + k * dw;
        // With a reach of 72 over a height of 96 the lines have the slope of the diamonds' sides,
        // 12 across for 16 down, and so pass from centre to centre.
        const qreal reach = H * dw / dh;
        p.drawLine(QPointF(x - reach, CardCentre.y() - H), QPointF(x + reach, CardCentre.y() + H));
        p.drawLine(QPointF(x + reach, CardCentre.y() - H), QPointF(x - reach, CardCentre.y() + H));
    }
}

QPainterPath star(QPointF c, qreal r) {
    QPainterPath s;
    for (int i = 0; i < 10; ++i) {
        const qreal a = i * std::numbers::pi / 5;
        // Ten points 36 degrees apart alternate between tip and notch; for r = 2.6 the notches lie
        // at about 1.09. Point 0 is a tip facing up.
        const qreal rr = i % 2 ? r * 0.42 : r;
        const QPointF pt(c.x() + rr * std::sin(a), c.y() - rr * std::cos(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    return s;
}

void backStars(QPainter& p) {
    p.fillRect(BackField, QColor(22, 34, 88));
    for (int j = -6; j <= 6; ++j)
        for (int i = -4; i <= 4; ++i)
            p.fillPath(star(CardCentre + QPointF(i * 10 + (j % 2 ? 5 : 0), j * 8), 2.6),
                       QColor(240, 200, 80));
}

void backScales(QPainter& p) {
    p.fillRect(BackField, QColor(150, 112, 20));
    p.setPen(QPen(QColor(246, 226, 150), 0.9));
    p.setBrush(QColor(178, 138, 34));
    // Discs are 2r apart in a row, rows are r apart, and odd rows shift by r. Qt counts arc angles
    // in sixteenths of a degree, anticlockwise from three o'clock, so the chord below takes the
    // lower half of each circle.
    constexpr qreal r = 4.5;
    int row = 0;
    // Later rows overlap earlier ones, which draws the scales.
    for (qreal y = BackField.top() - r; y < BackField.bottom() + r; y += r, ++row)
        for (qreal x = BackField.left() + (row % 2 ? r : 0) - r; x < BackField.right() + r;
             x += 2 * r)
            p.drawChord(QRectF(x - r, y - r, 2 * r, 2 * r), 180 * 16, 180 * 16);
}

void backTartan(QPainter& p) {
    p.fillRect(BackField, QColor(30, 84, 46));
    // The alpha of 150 lets the ground through and makes the squares where two blue bands cross
    // look deeper.
    const QColor blue(26, 46, 120, 150);
    const QColor red(200, 40, 40);
    const QColor yellow(236, 214, 96);
    // Bands across and down, centred on the card: wide blue, a red line, a fine yellow one.
    const auto bands = [&](qreal offset, qreal width, const QColor& colour) {
        for (int k = -4; k <= 4; ++k) {
            const qreal x = CardCentre.x() + offset + k * 16 - width / 2;
            const qreal y = CardCentre.y() + offset + k * 16 - width / 2;
            p.fillRect(QRectF(0, y, W, width), colour);
            p.fillRect(QRectF(x, 0, width, H), colour);
        }
    };
    // Blue goes first so the thin lines stay on top. Round the centre blue covers -3 to 3, the
    // yellow lines sit at 4 and -4, and red at 8, halfway to the next blue band at 16.
    bands(0, 6, blue);
    bands(8, 1, red);
    bands(4, 0.6, yellow);
    bands(-4, 0.6, yellow);
}

} // namespace

bool isRedSuit(int librarySuit) {
    return librarySuit == DiamondsSuit || librarySuit == HeartsSuit;
}

QPainterPath suitPath(int librarySuit, QPointF centre, qreal height) {
    const qreal width = height * SuitAspect[static_cast<std::size_t>(librarySuit)];
    QTransform t;
    // A heart of height 13 is 13.52 wide, so it starts 6.76 left of the centre and 6.5 above it.
    t.translate(centre.x() - width / 2, centre.y() - height / 2);
    t.scale(width / 100, height / 100);
    return t.map(designSuit(librarySuit));
}

void paintFace(QPainter& p, int card, bool highlighted, qreal dpr) {
    // Cards run 0 to 51 with the four suits of a rank together: card 41 gives face 10 and suit 1,
    // the jack of diamonds. A larger number would index past the rank tables.
    const int face = card / 4;
    const int suit = card % 4;
    paintPaper(p, dpr, Paper);
    p.setPen(Qt::NoPen);
    if (face == AceFace)
        paintAce(p, suit);
    else if (face < JackFace)
        paintPips(p, face + 1, suit);
    else
        paintCourt(p, face, suit);

    p.setPen(Qt::NoPen);
    paintIndex(p, face, suit);
    p.save();
    p.translate(CardCentre);
    p.rotate(180);
    // Together the three calls turn the painter round the card's centre: the suit of the index at
    // (7.6, 20.5) lands at (63.4, 75.5).
    p.translate(-CardCentre);
    paintIndex(p, face, suit);
    p.restore();

    // Comes last so that the tint covers the indices and the middle as well as the paper.
    if (highlighted)
        highlight(p, dpr);
}

// The design must be 53 to 62, since it indexes the table unchecked. The order of that table
// decides which number shows which pattern.
void paintBack(QPainter& p, int design, qreal dpr) {
    using Pattern = void (*)(QPainter&);
    static constexpr Pattern patterns[10] = {backLattice, backStripes, backDots,   backFrames,
                                             backChecks,  backWaves,   backArgyle, backStars,
                                             backScales,  backTartan};
    paintPaper(p, dpr, Paper);
    QPainterPath field;
    field.addRoundedRect(BackField, 2.5, 2.5);
    p.save();
    p.setClipPath(field);
    p.setPen(Qt::NoPen);
    patterns[design - FirstBackDesign](p);
    p.restore();
    p.setBrush(Qt::NoBrush);
    // A fine inner line frames the pattern, except where the pattern is itself frames.
    if (design != FirstBackDesign + 3) {
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
        p.drawRoundedRect(BackField.adjusted(3, 3, -3, -3), 1.5, 1.5);
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
    // Drawn after the clip is lifted, so the full width of the line shows and covers the edge of
    // the pattern.
    p.drawPath(field);
}

// Touches each rank once so that later calls of rankGlyphs find it built. The suit outlines need
// no such step: C++ initialises their local static once even if threads arrive together.
void prepareShared() {
    for (int face = 0; face < 13; ++face)
        rankGlyphs(face);
}

} // namespace sabilot::faces
