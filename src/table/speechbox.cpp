// SPDX-License-Identifier: MIT
#include "table/speechbox.h"

#include <QLabel>
#include <QPainter>

namespace sabilot {

namespace {
constexpr int TailWidth = 10;
constexpr qreal CornerRadius = 14;
} // namespace

SpeechBox::SpeechBox(QWidget* parent, const QRect& box, QPoint tailFrom, QPoint tailTo,
                     const QRect& label, const QString& labelName)
    : QWidget(parent)
    , m_box(box)
    , m_tailFrom(tailFrom)
    , m_tailTo(tailTo) {
    const int m = TailWidth / 2 + 1;
    const QRect tail = QRect(tailFrom, tailTo).normalized().adjusted(-m, -m, m, m);
    setGeometry(box.united(tail));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label = new QLabel(this);
    m_label->setObjectName(labelName);
    m_label->setGeometry(label.translated(-pos()));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(pal);
    hide();
}

void SpeechBox::say(const QString& text, qreal pointSize) {
    QFont f = m_label->font();
    f.setPointSizeF(pointSize);
    m_label->setFont(f);
    m_label->setText(text);
    show();
    raise();
}

void SpeechBox::clear() {
    m_label->clear();
    hide();
}

void SpeechBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-pos());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(m_box), CornerRadius, CornerRadius);
    p.setPen(QPen(Qt::white, TailWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_tailFrom, m_tailTo);
}

} // namespace sabilot
