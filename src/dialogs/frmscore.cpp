// SPDX-License-Identifier: MIT
#include "dialogs/frmscore.h"

#include "dialogs/accessibility.h"
#include "dialogs/clicklabel.h"
#include "rules/gamestate.h"
#include "services/linkopener.h"
#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

namespace sabilot {

namespace {

// The board's sizes are overall sizes: the client area is that less the title bar and borders.
constexpr int ClientWidth = 301 - 4;
// 397 pixels hold the submission form and the web link; the short height of 183 ends above the
// form, whose panel starts at y 192.
constexpr int LongClientHeight = 421 - 24;
constexpr int ShortClientHeight = 207 - 24;

// Starts from the widget's own font, so family and size stay as they are and only the weight
// changes.
QFont boldFont(const QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// A label fills no background by default, so the Window colour would not show without
// autoFillBackground.
void setColours(QWidget* w, QColor background, QColor text) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Plain text keeps Qt from guessing at markup in the text. The label belongs to parent, which
// deletes it.
QLabel* label(QWidget* parent, const QString& text, QRect geometry, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (bold)
        l->setFont(boldFont(l));
    l->setAlignment(align);
    // A rectangle without a size, such as the headings' {80, 24, 0, 0}, only gives a position;
    // setGeometry would shrink that label to nothing.
    if (geometry.size().isEmpty())
        l->move(geometry.topLeft());
    else
        l->setGeometry(geometry);
    return l;
}

// The light green panel of the submission form with its solid shadow.
class SubmissionPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The black rectangle goes first, moved 8 to the right and down; the green one then covers all
    // of it but a strip 8 wide at the right and bottom edges.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(8, 8, width() - 8, height() - 8, Qt::black);
        p.fillRect(0, 0, width() - 8, height() - 8, QColor(128, 255, 128));
    }
};

} // namespace

// Builds every control at a fixed place in the long layout, whatever the kind of game; Form_Load
// then fills them in and cuts the board down where the form is not wanted.
frmScore::frmScore(GameState& g, ProgramContext& m, QWidget* mainWindow)
    : DialogWindow(m, mainWindow, TableWhileOpen::Disabled, {ClientWidth, LongClientHeight}) {
    setWindowTitle(QStringLiteral("Score"));

    lblHeadings = label(this, QStringLiteral("     1          2          3          4"),
                        {80, 24, 0, 0}, true);
    // Row i belongs to seat i + 1, at y 40, 64, 88 and 112, level with the cells of that seat.
    for (int i = 0; i < 4; ++i)
        lblPlayer[i] =
            label(this, {}, {0, 40 + 24 * i, 73, 17}, true, Qt::AlignRight | Qt::AlignTop);
    const QColor workspace = palette().color(QPalette::Dark);
    // Cell i stands in row i / 4 and column i % 4: cell 6 is row 1, column 2, at (176, 64). The
    // cells are 25 high but only 24 apart, so the lines of neighbouring rows fall on each other.
    for (int i = 0; i < 16; ++i) {
        auto* cell =
            label(this, {}, {80 + 48 * (i % 4), 40 + 24 * (i / 4), 48, 25}, true, Qt::AlignCenter);
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setLineWidth(1);
        // 0, 5, 10 and 15 are the diagonal, a seat against itself. Text and background share one
        // colour there, because Form_Load writes a figure into these cells too.
        if (i % 5 == 0)
            setColours(cell, workspace, workspace);
        else
            setColours(cell, palette().color(QPalette::Base), palette().color(QPalette::Text));
        lbl11[i] = cell;
    }
    // The fifth label is no seat's row but the line with the local total. It ends at x 225, which
    // leaves room for Close at 232 when the short board puts both at y 152.
    lblPlayer[4] = label(this, {}, {8, 152, 217, 17}, true);

    submission = new SubmissionPanel(this);
    // The extra 8 each way are the room for the shadow; the green part itself is 281 by 161.
    submission->setGeometry(8, 192, 281 + 8, 161 + 8);
    // The form's controls are children of the panel, but their places are given in the board's
    // coordinates. Taking off the origin converts them: the heading at (8, 192) lands at (0, 0) in
    // the panel.
    const QPoint origin(8, 192);
    auto place = [&](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(QRect(QPoint(x, y) - origin, QSize(width, height)));
    };
    lblSubmitHeading = new QLabel(submission);
    lblSubmitHeading->setTextFormat(Qt::PlainText);
    lblSubmitHeading->setAlignment(Qt::AlignCenter);
    lblSubmitHeading->setFont(boldFont(lblSubmitHeading));
    setColours(lblSubmitHeading, QColor(0, 255, 255), QColor(0, 0, 255));
    place(lblSubmitHeading, 8, 192, 281, 49);
    const QString captions[] = {QStringLiteral("Name : "), QStringLiteral("Email : "),
                                QStringLiteral("Your Country :")};
    std::array<QLineEdit*, 3> boxes{};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], submission);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(caption, 8, 248 + 24 * i, 97, 19);
        boxes[i] = new QLineEdit(submission);
        place(boxes[i], 112, 248 + 24 * i, 161, 19);
        // A box never given a text reports its first caret as a move when Tab brings the focus,
        // told before the focus itself: a reader then takes the box as focused already and
        // says nothing of it. Placing the caret now keeps that move out of the Tab.
        boxes[i]->setCursorPosition(0);
        // A reader names the box by its caption.
        caption->setBuddy(boxes[i]);
    }
    // The boxes follow the order of captions: a change to that list must be made here as well.
    txtNameSubmit = boxes[0];
    txtemailSubmit = boxes[1];
    txtCountrySubmit = boxes[2];
    auto* note =
        new QLabel(QStringLiteral("Connect to the Internet before Submitting"), submission);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    note->setPalette(notePalette);
    note->move(QPoint(16, 315) - origin);
    cmdTop20Submit = new QPushButton(QStringLiteral("&Submit my Points to TOP 20"), submission);
    place(cmdTop20Submit, 60, 330, 169, 19);

    cmdPlayAgain = new QPushButton(QStringLiteral("&Close"), this);
    cmdPlayAgain->setGeometry(232, 368, 65, 25);
    txtWeb = new ClickLabel(QStringLiteral("Visit Tesbrook Software  site"), this);
    txtWeb->setTextFormat(Qt::PlainText);
    txtWeb->makeLink();
    txtWeb->takeKeys();
    txtWeb->move(8, 376);

    connect(cmdTop20Submit, &QPushButton::clicked, this, &frmScore::cmdTop20Submit_Click);
    connect(cmdPlayAgain, &QPushButton::clicked, this, &frmScore::cmdPlayAgain_Click);
    // Return in the submission's fields must not close the board: no default button.
    setKeyButtons(nullptr, cmdPlayAgain);
    connect(txtWeb, &ClickLabel::clicked, this, &frmScore::txtWeb_Click);

    // Comes last, since it writes to the labels, the form, the link and the Close button made
    // above.
    Form_Load(g);
}

// Adds up the whole row and takes the diagonal cell off again: for seat 1 with 0, 5, 3 and 1 the
// total is 9 - 0 = 9. Seats count from 1, so row[0] stays out of the sum.
int frmScore::localTotal(const GameState& g) {
    const auto& row = g.scores.aPlayerPoints[g.nYou];
    return row[1] + row[2] + row[3] + row[4] - row[g.nYou];
}

// The local seat is tested first, so it reads "YOU" whatever its kind.
QString frmScore::seatName(const ProgramContext& module, const GameState& g, Seat s) {
    if (s == g.nYou)
        return QStringLiteral("YOU");
    return (module.seatPlayers[s] == SeatKind::Computer ? QStringLiteral("Comp. ")
                                                        : QStringLiteral("Player ")) +
           signedText(s);
}

// Collects the three opponents' parts in seat order and joins them, so no separator is left over
// at the end whichever seat is skipped.
QString frmScore::rowReading(const ProgramContext& module, const GameState& g, Seat s) {
    QStringList against;
    for (Seat c = 1; c <= 4; ++c) {
        if (c != s)
            against << QStringLiteral("against %1, %2")
                           .arg(seatName(module, g, c))
                           .arg(g.scores.aPlayerPoints[s][c]);
    }
    return seatName(module, g, s) + QStringLiteral(": ") + against.join(QStringLiteral("; "));
}

// Besides filling the board this locks the main window and resets the winner in g, so opening the
// board changes the game's state.
void frmScore::Form_Load(GameState& g) {
    lblSubmitHeading->setText(
        QStringLiteral("Submit your Points to \r\nTesbrook Softwares TOP20\r\nComplete this form"));
    disableMainWindow();
    // Seat 1 decides the layout: played by the computer, it means a single-player game and the
    // long board with the form.
    const bool single = m_module.seatPlayers[1] == SeatKind::Computer;
    if (single) {
        cmdPlayAgain->move(cmdPlayAgain->x(), 368);
        setFixedSize(ClientWidth, LongClientHeight);
    } else {
        // Only y changes. The button is 25 high and so ends at 177, inside the 183 of the short
        // board.
        cmdPlayAgain->move(cmdPlayAgain->x(), 152);
        setFixedSize(ClientWidth, ShortClientHeight);
        // Cut off is not enough: the form's keys (Alt+S, Tab) would still reach it.
        submission->hide();
        txtWeb->hide();
    }
    // Seats and points count from 1, the label arrays from 0: the points of seat 2 against seat 3
    // go to lbl11[1 * 4 + 2], cell 6.
    for (int s = 1; s <= 4; ++s) {
        lblPlayer[s - 1]->setText(seatName(m_module, g, s));
        for (int c = 1; c <= 4; ++c)
            lbl11[(s - 1) * 4 + (c - 1)]->setText(QString::number(g.scores.aPlayerPoints[s][c]));
        makeReadable(lblPlayer[s - 1], rowReading(m_module, g, s));
    }
    // Kept in the member because a later submission sends this figure, the one on show, and does
    // not count again.
    myPoints = localTotal(g);
    QPalette pal = lblPlayer[4]->palette();
    // Red is for a total above zero; zero and below are blue.
    pal.setColor(QPalette::WindowText, myPoints > 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    lblPlayer[4]->setPalette(pal);
    lblPlayer[4]->setText(QStringLiteral("Your Points is  ") + signedText(myPoints));
    makeReadable(lblPlayer[4], lblPlayer[4]->text());
    g.nPlayerWinner = 0;
    txtNameSubmit->setText(m_module.playerName);
}

// Checks the fields, builds and checks the record, writes the page and hands it to the browser.
// Each failure tells the player and returns with the board still open, so the entries can be
// corrected and sent again.
void frmScore::cmdTop20Submit_Click() {
    if (txtNameSubmit->text().isEmpty() || txtemailSubmit->text().isEmpty() ||
        txtCountrySubmit->text().isEmpty()) {
        m_module.messages.show(this, MessageIcon::Warning, QStringLiteral("Field Empty"),
                               QStringLiteral("Complete the form"));
        return;
    }
    // The date in the record is the program's startDate, not the moment of the click.
    const QString record =
        submissionRecord(txtNameSubmit->text(), txtemailSubmit->text(), txtCountrySubmit->text(),
                         myPoints, m_module.startDate, systemDateSeparator());
    // Has to come before scrambleText, which relies on a record that passed this check.
    if (const QString problem = recordProblem(record); !problem.isEmpty()) {
        m_module.messages.show(this, MessageIcon::Warning, QStringLiteral("TOP 20"), problem);
        return;
    }
    // The table keeps the page; the board may be closed before a slow browser reads it.
    QObject* owner =
        m_mainWindow ? static_cast<QObject*>(m_mainWindow.data()) : QCoreApplication::instance();
    // Also deletes the folder of an earlier submission, and its page with it.
    SubmissionFolder* folder = SubmissionFolder::replace(owner);
    const QString path = folder->pagePath();
    QFile page(path);
    const QByteArray bytes = submissionPage(scrambleText(record));
    // An empty path means there is no folder, and is tested before the file is opened. QFile
    // buffers its writes, so a full disk may show only at the flush.
    if (path.isEmpty() || !page.open(QIODevice::WriteOnly) || page.write(bytes) != bytes.size() ||
        !page.flush()) {
        delete folder;
        m_module.messages.show(this, MessageIcon::Stop, QStringLiteral("TOP 20"),
                               QStringLiteral("The submission page could not be written."));
        return;
    }
    page.close();
    // The program posts nothing itself: the script in the page sends the form once the browser has
    // loaded it.
    if (!m_module.links.openLink(this, path, 0)) {
        // Nothing will read the page; the opener has said why no browser took it.
        delete folder;
        m_module.messages.show(this, MessageIcon::Warning, QStringLiteral("TOP 20"),
                               QStringLiteral("Your points were not submitted: no browser could "
                                              "open the submission page."));
        return;
    }
    m_module.messages.show(this, MessageIcon::Information, QStringLiteral("TOP 20"),
                           QStringLiteral("Points Submitted"));
}

void frmScore::cmdPlayAgain_Click() {
    close();
}

void frmScore::txtWeb_Click() {
    m_module.links.openLink(this, siteAddress, 0);
}

} // namespace sabilot
