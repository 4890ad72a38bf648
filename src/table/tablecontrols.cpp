// SPDX-License-Identifier: MIT
#include "table/tablecontrols.h"

#include "dialogs/clicklabel.h"
#include "services/twips.h"
#include "table/speechbox.h"
#include "table/tablelayout.h"
#include "table/tablesurface.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace sabilot {

namespace {

const QString ComicSans = QStringLiteral("Comic Sans MS");
const QString SansSerif = QStringLiteral("MS Sans Serif");

QFont tableFont(const QString& family, qreal points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A clickable label on the table: its clicks are its own and never reach the hand below.
class TableClickLabel final : public ClickLabel {
public:
    using ClickLabel::ClickLabel;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ClickLabel::mousePressEvent(e);
        // Set after the base class has run, so its choice does not count. A press left ignored
        // would go on to the parent, which is the table surface.
        e->accept();
    }
};

// A label that only shows something. Presses pass through it to the surface, and plain text keeps
// a player's name containing markup from being formatted.
QLabel* passiveLabel(QWidget* parent, const QString& name, const QRect& rect) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(rect);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

void setTextColour(QWidget* w, const QColor& c) {
    // Works on a copy of the widget's palette and changes one role, so colours set earlier stay.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

void installFontSubstitutions() {
    // Qt turns to these names, in this order, when the family itself is not installed.
    QFont::insertSubstitutions(ComicSans,
                               {QStringLiteral("Comic Neue"), QStringLiteral("Comic Sans"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(SansSerif,
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")});
}

// To be called once for a surface. The widgets belong to the surface as their parent, and the
// members are plain pointers to them, null before this call.
void TableControls::buildControls(TableSurface& surface) {
    QWidget* s = &surface;

    // The ampersand makes P the button's shortcut letter, as it makes D the one for Drop.
    cmdPass = new QPushButton(QStringLiteral("&Pass"), s);
    cmdPass->setObjectName(QStringLiteral("cmdPass"));
    cmdPass->setGeometry(twips(3240, 4080, 1455, 375));
    cmdPass->setFont(tableFont(ComicSans, 11.25, true));

    cmdHit = new QPushButton(QStringLiteral("&Drop"), s);
    cmdHit->setObjectName(QStringLiteral("cmdHit"));
    cmdHit->setGeometry(twips(3240, 4680, 1455, 495));
    cmdHit->setFont(tableFont(ComicSans, 14.25, true));

    // Places run local, left, top, right, the order SurfaceAccessible also counts seats in. Index
    // 0 is the plate at the bottom.
    const QRect names[4] = {twips(3120, 6720, 1695, 255), twips(0, 600, 1695, 255),
                            twips(2880, 0, 1695, 255), twips(6480, 600, 1695, 255)};
    const QString captions[4] = {QStringLiteral("YOU"), QStringLiteral("Player 2"),
                                 QStringLiteral("Player 3"), QStringLiteral("Player 4")};
    for (int i = 0; i < 4; ++i) {
        QLabel* l = passiveLabel(s, QStringLiteral("lblPName%1").arg(i), names[i]);
        l->setText(captions[i]);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(tableFont(SansSerif, 8.25, true));
        setTextColour(l, Qt::white);
        lblPName[i] = l;
    }

    // Sits left of the buttons: it ends at 1920 + 1095 = 3015, and they begin at 3240. Its lower
    // edge, 4440 + 735 = 5175, is level with that of Drop, 4680 + 495.
    lblCountDown = passiveLabel(s, QStringLiteral("lblCountDown"), twips(1920, 4440, 1095, 735));
    lblCountDown->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCountDown->setFont(tableFont(SansSerif, 18, true));
    // Red on a dark plate: pure red on the green read at 1.3:1, this at 5.6:1.
    setTextColour(lblCountDown, ClockRed);
    {
        // Read back after the text colour was set, so the red survives when the plate colour is
        // added. The plate shows only because the label fills its background.
        QPalette pal = lblCountDown->palette();
        pal.setColor(QPalette::Window, ClockPlate);
        lblCountDown->setPalette(pal);
        lblCountDown->setAutoFillBackground(true);
    }

    // Overlaps Pass, from 3960 to 4335 against 4080 to 4455. The two do not compete, as TableFlow
    // offers no Pass to a local player who leads.
    lblMano = passiveLabel(s, QStringLiteral("lblMano"), twips(2880, 3960, 2175, 375));
    lblMano->setText(QStringLiteral("Buena Mano"));
    lblMano->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMano->setFont(tableFont(ComicSans, 14.25));
    setTextColour(lblMano, QColor(0, 255, 255));

    auto* web = new TableClickLabel(s);
    web->makeLink();
    web->setObjectName(QStringLiteral("txtWeb"));
    web->setGeometry(twips(180, 6735, 975, 255));
    web->setText(QStringLiteral("Visit my site"));
    QFont webFont = tableFont(ComicSans, 8.25);
    webFont.setUnderline(true);
    web->setFont(webFont);
    // Pale yellow reads on the green at 4.9:1; the classic blue read at 1.7:1.
    setTextColour(web, LinkYellow);
    web->setCursor(Qt::PointingHandCursor);
    txtWeb = web;

    // Has no text, so nothing is seen of it, yet it takes clicks in the strip from 0 to 165, just
    // left of the link at 180.
    auto* reveal = new TableClickLabel(s);
    reveal->setObjectName(QStringLiteral("Label1"));
    reveal->setGeometry(twips(0, 6735, 165, 240));
    Label1 = reveal;

    lblMsg = new QLabel(QStringLiteral("Sabilot"), s);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(twips(0, 6990, 8175, 285));
    lblMsg->setFrameShape(QFrame::Box);
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setAutoFillBackground(true);
    // An opaque status line in the system's colours, not the table's green.
    QPalette msgPal = lblMsg->palette();
    // Background and text come from the same pair of system roles, so they stay readable together
    // under a dark or a light theme.
    msgPal.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
    msgPal.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::ButtonText));
    lblMsg->setPalette(msgPal);
    lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface.tableLayout().spanBottom(lblMsg);

    // The bubbles stand clear of the name plates, the local hand and Drop and Pass: the top,
    // left and right ones below their plates, the bottom one above the hand.
    speech[0] =
        new SpeechBox(s, twips(3240, 330, 2055, 855), twipPoint(3285, 1095), twipPoint(3135, 1155),
                      twips(3360, 450, 1815, 615), QStringLiteral("lblMsgTop"));
    speech[1] =
        new SpeechBox(s, twips(840, 930, 2055, 855), twipPoint(960, 1695), twipPoint(720, 1800),
                      twips(960, 1050, 1815, 615), QStringLiteral("lblMsgLeft"));
    speech[2] =
        new SpeechBox(s, twips(4920, 930, 2055, 855), twipPoint(7035, 1770), twipPoint(6795, 1710),
                      twips(5040, 1050, 1815, 615), QStringLiteral("lblMsgRight"));
    speech[3] =
        new SpeechBox(s, twips(6000, 4200, 2055, 855), twipPoint(6090, 4965), twipPoint(5865, 5100),
                      twips(6120, 4320, 1815, 615), QStringLiteral("lblMsgBottom"));
    speech[0]->setObjectName(QStringLiteral("BoxTop"));
    speech[1]->setObjectName(QStringLiteral("BoxLeft"));
    speech[2]->setObjectName(QStringLiteral("boxRight"));
    speech[3]->setObjectName(QStringLiteral("BoxBottom"));

    // Tab goes from the hand to Drop and Pass.
    QWidget::setTabOrder(s, cmdHit);
    QWidget::setTabOrder(cmdHit, cmdPass);
}

} // namespace sabilot
