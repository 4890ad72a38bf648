// SPDX-License-Identifier: MIT
#include "dialogs/frmscore.h"

#include "dialogfixture.h"
#include "dialogs/clicklabel.h"
#include "services/settings.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace sabilot {
namespace {

// Opens the score board on a prepared game and checks what it shows: the sixteen cells, the row
// names, the coloured total, the layout and the link. Tests write g.scores and module first and
// call open afterwards, because the board copies the figures when it is built and does not follow
// later changes. The scores are indexed from 1 by seat, row against column, while the labels count
// from 0. A board deletes itself after closing, so tests that look at it beyond that point hold it
// in a QPointer.
class ScoreTest : public test::DialogTest {
protected:
    frmScore* open() {
        // Gives each board an enabled table to start from, whatever an earlier board in the same
        // test did to it.
        table.setEnabled(true);
        auto* board = new frmScore(g, module, &table);
        board->show();
        return board;
    }
    static QStringList cells(const frmScore& b) {
        QStringList out;
        for (const QLabel* l : b.lbl11)
            out << l->text();
        return out;
    }
    static QStringList rowNames(const frmScore& b) {
        return {b.lblPlayer[0]->text(), b.lblPlayer[1]->text(), b.lblPlayer[2]->text(),
                b.lblPlayer[3]->text()};
    }
    static QColor textColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
};

// Seat 1 won one deal in which seats 2, 3 and 4 kept 5, 3 and 1 cards.
void scoreWinOfSeat1(GameState& g) {
    // Indexed by seat, so entries 0 and 1 are not used. Each figure is entered twice with opposite
    // signs: for seat 2, row 1 gains 5 and row 2 loses 5 against seat 1.
    const int left[5] = {0, 0, 5, 3, 1};
    for (int s = 2; s <= 4; ++s) {
        g.scores.aPlayerPoints[1][s] += left[s];
        g.scores.aPlayerPoints[s][1] -= left[s];
    }
}

TEST_F(ScoreTest, BeforeAnyDealEverythingIsZeroAndTheTotalBlue) {
    // Starts away from zero, so the 0 expected below has to come from opening the board.
    g.nPlayerWinner = 3;
    QPointer<frmScore> b = open();

    EXPECT_EQ(b->windowTitle(), QStringLiteral("Score"));
    EXPECT_EQ(cells(*b), QStringList(16, QStringLiteral("0")));
    EXPECT_EQ(rowNames(*b), (QStringList{QStringLiteral("YOU"), QStringLiteral("Comp.  2"),
                                         QStringLiteral("Comp.  3"), QStringLiteral("Comp.  4")}));
    EXPECT_EQ(b->lblPlayer[4]->text(), QStringLiteral("Your Points is   0"));
    EXPECT_EQ(textColour(b->lblPlayer[4]), QColor(0, 0, 255));
    EXPECT_EQ(b->myPoints, 0);
    EXPECT_EQ(g.nPlayerWinner, 0);
    EXPECT_EQ(
        b->lblSubmitHeading->text(),
        QStringLiteral("Submit your Points to \r\nTesbrook Softwares TOP20\r\nComplete this form"));

    // The table is held disabled, the board is not.
    EXPECT_FALSE(table.isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(b->cmdTop20Submit->isEnabled());
    EXPECT_TRUE(b->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(b->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ScoreTest, AWonDealShowsInTheRowsAndTheRedTotal) {
    scoreWinOfSeat1(g);
    module.playerName = QStringLiteral("Ana");
    frmScore* b = open();

    // clang-format off
    const QStringList expected = {
        QStringLiteral("0"),  QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("1"),
        QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("-3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // clang-format on
    EXPECT_EQ(cells(*b), expected);
    // The total is the sum of the local player's row: 5 + 3 + 1 = 9.
    EXPECT_EQ(b->myPoints, 9);
    EXPECT_EQ(b->lblPlayer[4]->text(), QStringLiteral("Your Points is   9"));
    EXPECT_EQ(textColour(b->lblPlayer[4]), QColor(255, 0, 0));
    EXPECT_EQ(b->txtNameSubmit->text(), QStringLiteral("Ana"));
    EXPECT_TRUE(b->txtemailSubmit->text().isEmpty());
    EXPECT_TRUE(b->txtCountrySubmit->text().isEmpty());
    b->close();
}

TEST_F(ScoreTest, TheTotalIsTheLocalRowWithItsSignAndColour) {
    const struct {
        // Points of seat 1 against the other three. The sums are -5 + 0 + 1 = -4, -5 + 2 + 3 = 0
        // and 12 + 0 - 11 = 1, so the cases lie on both sides of the colour change: blue up to and
        // including zero, red from 1.
        int vs2, vs3, vs4;
        QString text;
        QColor colour;
    } cases[] = {
        {-5, 0, 1, QStringLiteral("Your Points is  -4"), QColor(0, 0, 255)},
        {-5, 2, 3, QStringLiteral("Your Points is   0"), QColor(0, 0, 255)},
        {12, 0, -11, QStringLiteral("Your Points is   1"), QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        // Clears the whole table, so nothing from the case before is added in.
        g.scores.aPlayerPoints = {};
        g.scores.aPlayerPoints[1][2] = c.vs2;
        g.scores.aPlayerPoints[1][3] = c.vs3;
        g.scores.aPlayerPoints[1][4] = c.vs4;
        frmScore* b = open();
        // The place before the digits belongs to the sign: -4 follows two blanks, while 0 and 1
        // have a third blank where the minus would be.
        EXPECT_EQ(b->lblPlayer[4]->text(), c.text);
        EXPECT_EQ(textColour(b->lblPlayer[4]), c.colour) << c.text.toStdString();
        b->close();
    }
}

TEST_F(ScoreTest, ANetworkGameNamesPlayersAndShowsTheShortBoard) {
    module.seatPlayers = {SeatKind::Computer, SeatKind::Person, SeatKind::Person, SeatKind::Person,
                          SeatKind::Person};
    // The local player sits in seat 3, so the third row is called YOU and the total comes from row
    // 3: 4 - 1 = 3.
    g.nYou = 3;
    g.scores.aPlayerPoints[3][1] = 4;
    g.scores.aPlayerPoints[1][3] = -4;
    g.scores.aPlayerPoints[3][4] = -1;
    g.scores.aPlayerPoints[4][3] = 1;
    frmScore* b = open();

    EXPECT_EQ(rowNames(*b), (QStringList{QStringLiteral("Player  1"), QStringLiteral("Player  2"),
                                         QStringLiteral("YOU"), QStringLiteral("Player  4")}));
    EXPECT_EQ(b->myPoints, 3);
    EXPECT_EQ(b->cmdPlayAgain->geometry(), QRect(232, 152, 65, 25));
    // Only the grid, the total and Close lie inside the window.
    const QRect client = b->rect();
    EXPECT_TRUE(client.contains(b->cmdPlayAgain->geometry()));
    EXPECT_TRUE(client.contains(b->lblPlayer[4]->geometry()));
    // Widget coordinates start at 0, so a y equal to the height is already the first line below
    // the window.
    EXPECT_GE(b->submission->y(), client.height());
    EXPECT_GE(b->txtWeb->y(), client.height());
    EXPECT_FALSE(b->submission->isVisible()) << "its keys would still reach the form";
    EXPECT_FALSE(b->txtWeb->isVisible());
    b->close();
}

TEST_F(ScoreTest, TheSinglePlayerBoardShowsTheFormAndTheLink) {
    frmScore* b = open();
    const QRect client = b->rect();
    EXPECT_EQ(client.width(), 297);
    // The button has the same place and size as on the short board except for y, 368 instead of
    // 152, which leaves room for the form above it.
    EXPECT_EQ(b->cmdPlayAgain->geometry(), QRect(232, 368, 65, 25));
    for (const QWidget* w :
         std::initializer_list<const QWidget*>{b->submission, b->cmdPlayAgain, b->txtWeb})
        EXPECT_TRUE(client.contains(w->geometry())) << w->metaObject()->className();
    EXPECT_EQ(b->txtWeb->text(), QStringLiteral("Visit Tesbrook Software  site"));
    EXPECT_EQ(b->txtWeb->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(b->txtWeb->font().underline());
    EXPECT_EQ(b->cmdTop20Submit->text(), QStringLiteral("&Submit my Points to TOP 20"));
    EXPECT_EQ(b->cmdPlayAgain->text(), QStringLiteral("&Close"));
    b->close();
}

TEST_F(ScoreTest, CellsSitOnTheGridAndTheDiagonalCannotBeRead) {
    // Puts an 8 into cell 1, the readable cell that the diagonal is compared with at the end.
    g.scores.aPlayerPoints[1][2] = 8;
    frmScore* b = open();
    for (int i = 0; i < 16; ++i) {
        // Cells run row by row. Cell 6 is row 1, column 2, and so sits at x = 80 + 96 = 176 and y
        // = 40 + 24 = 64.
        const int r = i / 4, c = i % 4;
        // A cell is 25 high on a step of 24, so neighbouring rows share one line of pixels.
        EXPECT_EQ(b->lbl11[i]->geometry(), QRect(80 + 48 * c, 40 + 24 * r, 48, 25)) << i;
    }
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(b->lblPlayer[r]->geometry(), QRect(0, 40 + 24 * r, 73, 17));
    EXPECT_EQ(b->lblPlayer[4]->geometry(), QRect(8, 152, 217, 17));

    const QImage image = b->grab().toImage();
    auto colours = [&](const QLabel* cell) {
        QSet<QRgb> seen;
        // Leaves out two pixels on each side, and with them the line shared with the next row, so
        // that a border does not count as a second colour.
        const QRect inside = cell->geometry().adjusted(2, 2, -2, -2);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    };
    // These are the cells whose row and column are equal, a seat against itself.
    for (int d : {0, 5, 10, 15}) {
        const QSet<QRgb> seen = colours(b->lbl11[d]);
        // One colour means that the figure cannot be told from its background. The test stops here
        // on any other count, as the next line takes the first colour of the set.
        ASSERT_EQ(seen.size(), 1) << "diagonal cell " << d << " shows its figure";
        const QColor grey(*seen.begin());
        EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue());
        EXPECT_NE(grey, b->palette().color(QPalette::Base));
    }
    // A readable cell shows its figure: more than one colour.
    EXPECT_GT(colours(b->lbl11[1]).size(), 1);
    b->close();
}

TEST_F(ScoreTest, CloseReleasesTheTableAndReopeningShowsTheNewScores) {
    QPointer<frmScore> b = open();
    g.scores.aPlayerPoints[1][2] = 6;
    EXPECT_EQ(b->lbl11[1]->text(), QStringLiteral("0")) << "the board is a snapshot";

    // The table is free as soon as the click returns. The widget itself goes later, which is why
    // the pointer is tested only after flushDeletes.
    QTest::mouseClick(b->cmdPlayAgain, Qt::LeftButton);
    EXPECT_FALSE(module.windows.dialogOpen());
    EXPECT_TRUE(table.isEnabled());
    flushDeletes();
    EXPECT_TRUE(b.isNull());

    // A new board is built from the current scores, so the 6 entered while the old one was open
    // now shows.
    b = open();
    EXPECT_EQ(b->lbl11[1]->text(), QStringLiteral("6"));
    // Closed by the window system rather than the button: the table is released all the same.
    b->close();
    EXPECT_FALSE(module.windows.dialogOpen());
    EXPECT_TRUE(table.isEnabled());
}

TEST_F(ScoreTest, TheSiteLinkOpensTheMakersSite) {
    frmScore* b = open();
    // mouseClick aims at the middle of the widget, so that point has to lie inside the window for
    // the click to mean what a player could do.
    ASSERT_TRUE(b->rect().contains(b->txtWeb->geometry().center()));
    QTest::mouseClick(b->txtWeb, Qt::LeftButton);
    EXPECT_EQ(links.opened, QStringList{siteAddress});
    EXPECT_EQ(links.owners, QList<QWidget*>{b});
    EXPECT_EQ(links.showStates, QList<int>{0});
    b->close();
}

} // namespace
} // namespace sabilot
