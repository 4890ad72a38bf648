// SPDX-License-Identifier: MIT
#include "table/speechbox.h"

#include <QLabel>
#include <QPainter>

namespace sabilot {

namespace {
// Draws a speech bubble laid out in classic pixels at whatever width the widget has now. The
// constructor unites box and tail into the rectangle that counts as scale 1. Text and shape take
// their scale from the same factor, so they stay together when the table resizes the bubble.
constexpr int TailWidth = 10;
constexpr qreal CornerRadius = 14;
} // namespace

SpeechBox::SpeechBox(QWidget* parent, const QRect& box, QPoint tailFrom, QPoint tailTo,
                     const QRect& label, const QString& labelName)
    : QWidget(parent)
    , m_box(box)
    , m_tailFrom(tailFrom)
    , m_tailTo(tailTo) {
    // Half the tail's pen plus a spare pixel, 10 / 2 + 1 = 6 on each side, so the thick line and
    // its round ends fit inside the widget.
    const int m = TailWidth / 2 + 1;
    const QRect tail = QRect(tailFrom, tailTo).normalized().adjusted(-m, -m, m, m);
    m_classic = box.united(tail);
    m_labelRect = label.translated(-m_classic.topLeft());
    setGeometry(m_classic);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label = new QLabel(this);
    m_label->setObjectName(labelName);
    m_label->setGeometry(m_labelRect);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(pal);
    hide();
}

void SpeechBox::say(const QString& text, qreal pointSize) {
    // Stored before fitLabel reads it, and kept so that later resizes can scale the font again.
    m_points = pointSize;
    fitLabel();
    m_label->setText(text);
    show();
    raise();
}

void SpeechBox::clear() {
    m_label->clear();
    hide();
}

qreal SpeechBox::factor() const {
    // Only the width counts: 300 pixels over a classic 200 gives 1.5. An empty width gives 1
    // instead of a division by zero.
    return m_classic.width() > 0 ? static_cast<qreal>(width()) / m_classic.width() : 1.0;
}

void SpeechBox::fitLabel() {
    const qreal f = factor();
    m_label->setGeometry(QRect(qRound(m_labelRect.x() * f), qRound(m_labelRect.y() * f),
                               qRound(m_labelRect.width() * f), qRound(m_labelRect.height() * f)));
    // Until the first say there is no size, and a font needs one above zero.
    if (m_points > 0) {
        QFont font = m_label->font();
        font.setPointSizeF(m_points * f);
        m_label->setFont(font);
    }
}

void SpeechBox::resizeEvent(QResizeEvent*) {
    fitLabel();
}

void SpeechBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter applies the later call first: points move to the widget's origin, then scale.
    p.scale(factor(), factor());
    p.translate(-m_classic.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(m_box), CornerRadius, CornerRadius);
    p.setPen(QPen(Qt::white, TailWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_tailFrom, m_tailTo);
}

} // namespace sabilot
