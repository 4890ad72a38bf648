// SPDX-License-Identifier: MIT
#include "dialogs/frmabout.h"

#include "cards/card.h"
#include "cards/cardfaces.h"
#include "dialogs/clicklabel.h"
#include "services/linkopener.h"
#include "services/programcontext.h"
#include "services/settings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace sabilot {

namespace {

// A fan of four of our own cards, the low 3 of clubs to the high 2 of spades.
class Logo final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const CardIndex fan[] = {2, 39, 26, 14}; // 3 clubs, A diamonds, A hearts, 2 spades
        const QSizeF card(CardPixelWidth * 0.62, CardPixelHeight * 0.62);
        const QPointF pivot(width() / 2.0, 92);
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(pivot);
            p.rotate(-33 + 22 * i);
            const QRectF target(-card.width() / 2, -card.height() - 8, card.width(), card.height());
            p.drawPixmap(target, cardPixmap(faceIndex(fan[i]), ModeFace, devicePixelRatioF()),
                         QRectF());
            p.restore();
        }
    }
};

// A small figure peeking out, drawn on a 77 x 105 design and stretched to the label.
class ShyFigure final : public ClickLabel {
public:
    using ClickLabel::ClickLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(width() / 77.0, height() / 105.0);
        const QColor skin(255, 214, 170), outline(90, 60, 40);
        p.setPen(QPen(outline, 1.5));
        // Body
        p.setBrush(QColor(60, 120, 220));
        p.drawRoundedRect(QRectF(16, 62, 45, 42), 14, 14);
        // Head and hair
        p.setBrush(skin);
        p.drawEllipse(QRectF(12, 12, 53, 53));
        QPainterPath hair;
        hair.moveTo(12, 36);
        hair.cubicTo(10, 4, 66, 2, 65, 36);
        hair.cubicTo(54, 22, 26, 20, 12, 36);
        p.setBrush(QColor(70, 40, 20));
        p.drawPath(hair);
        // Eyes glancing aside, blushing cheeks, a small smile
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(24, 36, 10, 11));
        p.drawEllipse(QRectF(43, 36, 10, 11));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(29, 40, 5, 6));
        p.drawEllipse(QRectF(48, 40, 5, 6));
        p.setBrush(QColor(255, 120, 130, 160));
        p.drawEllipse(QRectF(18, 48, 10, 6));
        p.drawEllipse(QRectF(49, 48, 10, 6));
        p.setPen(QPen(outline, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(33, 48, 11, 8), 200 * 16, 140 * 16);
        // Hands held together in front
        p.setBrush(skin);
        p.drawEllipse(QRectF(30, 74, 9, 9));
        p.drawEllipse(QRectF(38, 74, 9, 9));
    }
};

// The speech bubble: an oval at 0,0 89 x 33 and its pointer line, in window pixels 223,20 on.
// The speech bubble's oval, and the text that fits in its middle band.
constexpr QRect BubbleOval(0, 0, 89, 33);
constexpr int BubbleTextWidth = 70;
constexpr int BubbleTextHeight = 19;

class Bubble final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(BubbleOval).adjusted(0.5, 0.5, -0.5, -0.5));
        p.drawLine(QPointF(240 - 223, 48 - 20), QPointF(224 - 223, 56 - 20));
    }
};

// The credit panel: light yellow rounded rectangle over its solid shadow.
class CreditPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel(0.5, 0.5, width() - 9, height() - 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(64, 64, 64));
        p.drawRoundedRect(panel.translated(8, 8), 12, 12);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 128));
        p.drawRoundedRect(panel, 12, 12);
    }
};

QLabel* label(const QString& text, QWidget* parent, QPoint at, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    l->move(at);
    l->adjustSize();
    return l;
}

QFont comic(qreal points) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

frmAbout::frmAbout(ProgramContext& m, QWidget* mainWindow)
    : DialogWindow(m, mainWindow, TableWhileOpen::Enabled, {370, 283}) {
    setWindowTitle(QStringLiteral("About.."));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image2 = new ShyFigure(this);
    Image2->setGeometry(ImageHomeX, 32, 77, 105);
    logo = new Logo(this);
    logo->setGeometry(8, 8, 118, 108);
    // Pictures and plain texts take no clicks, so the shy figure can be clicked wherever it shows.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* version = label(QStringLiteral("Version 1.0"), this, {8, 104});
    version->setFont(comic(9));
    QPalette red = version->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    version->setPalette(red);
    version->adjustSize();
    auto* platform = label(QStringLiteral("for Linux, with Qt 6"), this, {8, 120});
    platform->setFont(comic(9.75));
    platform->adjustSize();
    for (QWidget* w : {static_cast<QWidget*>(version), static_cast<QWidget*>(platform)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* credit = new CreditPanel(this);
    credit->setGeometry(8, 136, 345 + 8, 97 + 8);
    label(QStringLiteral("Developed by "), this, {24, 144});
    label(developerName, this, {56, 160}, true);
    auto* emailCaption = label(QStringLiteral("Email :"), this, {24, 184});
    lblEmail = new ClickLabel(contactAddress, this);
    lblEmail->setTextFormat(Qt::PlainText);
    auto* siteCaption = label(QStringLiteral("Web Site:"), this, {24, 208});
    lblSiteURL = new ClickLabel(siteAddress, this);
    lblSiteURL->setTextFormat(Qt::PlainText);
    for (ClickLabel* link : {lblEmail, lblSiteURL}) {
        QFont f = font();
        f.setBold(true);
        link->setFont(f);
        link->makeLink();
        link->takeKeys();
        link->adjustSize();
    }
    lblEmail->setAccessibleName(QStringLiteral("Email: ") + contactAddress);
    lblSiteURL->setAccessibleName(QStringLiteral("Web Site: ") + siteAddress);
    // Where the dialog font is wider than the classic one, an address moves clear of its caption.
    lblEmail->move(std::max(56, emailCaption->geometry().right() + 4), 184);
    lblSiteURL->move(std::max(80, siteCaption->geometry().right() + 4), 208);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setGeometry(288, 248, 73, 25);

    bubble = new Bubble(this);
    bubble->setGeometry(223, 20, 89, 37);
    lblBubble = new QLabel(QStringLiteral("I'm shy..."), bubble);
    // 12 points where the face is narrow enough; smaller where it would run over the oval.
    QFont bubbleFont = lblBubble->font();
    bubbleFont.setPointSizeF(12);
    const QString shy = lblBubble->text();
    while (bubbleFont.pointSizeF() > 7 &&
           (QFontMetrics(bubbleFont).horizontalAdvance(shy) > BubbleTextWidth ||
            QFontMetrics(bubbleFont).height() > BubbleTextHeight))
        bubbleFont.setPointSizeF(bubbleFont.pointSizeF() - 0.5);
    lblBubble->setFont(bubbleFont);
    lblBubble->adjustSize();
    // Centred in the oval, whose middle band is the widest.
    lblBubble->move((BubbleOval.width() - lblBubble->width()) / 2,
                    (BubbleOval.height() - lblBubble->height()) / 2);

    connect(Image2, &ClickLabel::clicked, this, &frmAbout::Image2_Click);
    connect(lblEmail, &ClickLabel::clicked, this, &frmAbout::lblEmail_Click);
    connect(lblSiteURL, &ClickLabel::clicked, this, &frmAbout::lblSiteURL_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setKeyButtons(cmdClose, cmdClose);
    // Tab goes on to the links; the window opens on Close, so Return closes it.
    cmdClose->setFocus();

    Form_Load();
}

void frmAbout::Form_Load() {
    bubble->hide();
    Image2->move(ImageHomeX, Image2->y());
}

void frmAbout::lblEmail_Click() {
    m_module.links.openLink(this, contactAddress, 0);
}

void frmAbout::lblSiteURL_Click() {
    m_module.links.openLink(this, siteAddress, 0);
}

void frmAbout::Image2_Click() {
    bubble->show();
    Image2->move(ImageShyX, Image2->y());
    // Only the last click's pause puts things back, so every click is shy for a full half second.
    const int click = ++m_shyClicks;
    m_module.pause([self = QPointer<frmAbout>(this), click] {
        if (!self || click != self->m_shyClicks)
            return;
        self->Image2->move(ImageHomeX, self->Image2->y());
        self->bubble->hide();
    });
}

} // namespace sabilot
