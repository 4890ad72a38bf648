// SPDX-License-Identifier: MIT
#include "dialogs/frmstatistics.h"

#include "dialogs/accessibility.h"

#include "services/messageboxes.h"
#include "services/programcontext.h"
#include "services/statistics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sabilot {

namespace {

// Shows the stored results of single play and network games as two columns of figures and lets the
// player clear them. The constructor builds the grid with empty figure labels and ends with
// Form_Load, which loads both records and writes the texts. Reset asks first; after a Yes it
// clears the stored statistics and runs Form_Load again, so the window shows what is now stored.
// In Kinds, in figures and in the loops over k, index 0 is single play and 1 is network games.
const QString Title = QStringLiteral("Statistics");
const QString Kinds[2] = {QStringLiteral("Single play"), QStringLiteral("Network games")};

const QString HowCounted =
    QStringLiteral("A deal in which you used Undo counts only under Deals with Undo. A deal you "
                   "leave for a new one with New Deal counts as played and lost, with no points.");

// Fixed notation with a decimal point whatever the system's language: figure(37.5, 1, "%") gives
// "37.5%".
QString figure(double value, int decimals, const QString& unit = {}) {
    return QString::number(value, 'f', decimals) + unit;
}

} // namespace

frmStatistics::frmStatistics(ProgramContext& m, QWidget* mainWindow)
    : DialogWindow(m, mainWindow, TableWhileOpen::Disabled, {300, 300}) {
    setWindowTitle(Title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Row 0 and column 0 of the grid hold the headings, so the figure of kind k in row r sits at
    // (r + 1, k + 1).
    for (int k = 0; k < 2; ++k) {
        auto* heading = new QLabel(Kinds[k]);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(Qt::AlignRight);
        grid->addWidget(heading, 0, k + 1);
    }
    // The order must match that of texts in Form_Load: only the index ties a caption to its
    // figure. A new row needs an entry in both lists and a higher Rows.
    const QString rows[Rows] = {
        QStringLiteral("Deals played"),    QStringLiteral("Deals won"),
        QStringLiteral("Win share"),       QStringLiteral("Points in total"),
        QStringLiteral("Points per deal"), QStringLiteral("Doubled wins"),
        QStringLiteral("Best deal"),       QStringLiteral("Worst deal"),
        QStringLiteral("Deals with Undo")};
    for (int r = 0; r < Rows; ++r) {
        rowNames[r] = new QLabel(rows[r]);
        grid->addWidget(rowNames[r], r + 1, 0);
        for (int k = 0; k < 2; ++k) {
            auto* l = new QLabel;
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignRight);
            // The kind comes first, then the row: lblFigure1_2 is the win share in network games.
            l->setObjectName(QStringLiteral("lblFigure%1_%2").arg(k).arg(r));
            grid->addWidget(l, r + 1, k + 1);
            figures[k][r] = l;
        }
    }
    cmdReset = new QPushButton(QStringLiteral("&Reset"));
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    cmdClose = new QPushButton(QStringLiteral("&Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    lblHowCounted = new QLabel(HowCounted);
    lblHowCounted->setObjectName(QStringLiteral("lblHowCounted"));
    lblHowCounted->setWordWrap(true);
    // The labels and buttons were made without a parent; joining the layout of this window makes
    // them its children, which it deletes.
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(lblHowCounted);
    all->addStretch();
    all->addLayout(buttons);
    // Close is the default button, so Return can never start a reset.
    setKeyButtons(cmdClose, cmdClose);
    Form_Load();
}

// Runs when the window is built and again after a reset, so each step here must bear being
// repeated.
void frmStatistics::Form_Load() {
    disableMainWindow();
    for (int k = 0; k < 2; ++k) {
        const Statistics s = Statistics::load(k == 0 ? GameKind::Single : GameKind::Network);
        // Without a deal there is no share, average, best or worst to show, so these read "-" and
        // winShare and pointsPerDeal are not called. Plain counts still show 0.
        const bool any = s.played > 0;
        const QString none = QStringLiteral("-");
        const QString texts[Rows] = {QString::number(s.played),
                                     QString::number(s.won),
                                     any ? figure(100.0 * s.winShare(), 1, QStringLiteral("%"))
                                         : none,
                                     QString::number(s.points),
                                     any ? figure(s.pointsPerDeal(), 2) : none,
                                     QString::number(s.doubledWins),
                                     any ? QString::number(s.best) : none,
                                     any ? QString::number(s.worst) : none,
                                     QString::number(s.undoDeals)};
        // The loop below builds each row's reading from these labels, such as "Deals won: single
        // play 12, network games 3", so both columns must be filled before it runs.
        for (int r = 0; r < Rows; ++r)
            figures[k][r]->setText(texts[r]);
    }
    // Tab goes down the rows, and a reader says each with its figures.
    for (int r = 0; r < Rows; ++r)
        makeReadable(rowNames[r], rowNames[r]->text() + QStringLiteral(": ") + Kinds[0].toLower() +
                                      u' ' + figures[0][r]->text() + QStringLiteral(", ") +
                                      Kinds[1].toLower() + u' ' + figures[1][r]->text());
}

// The answer comes through a callback, and the window may be gone by then; the QPointer turns null
// in that case, where a captured this would dangle.
void frmStatistics::cmdReset_Click() {
    m_module.messages.ask(this, Title,
                          QStringLiteral("Reset the statistics of single play and network games?"),
                          [self = QPointer<frmStatistics>(this)](bool yes) {
                              // A Yes that arrives after the window has gone resets nothing.
                              if (!self || !yes)
                                  return;
                              Statistics::resetAll();
                              self->Form_Load();
                          });
}

} // namespace sabilot
