// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "dialogs/dialogwindow.h"
#include "dialogs/submission.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sabilot {

struct GameState;
class ClickLabel;

// The score board: the running points of seat against seat as they stood when it opened, the
// local total and, after a single-player game, the form that submits it to the Top 20.
class frmScore final : public DialogWindow {
    Q_OBJECT
public:
    frmScore(GameState& g, ProgramContext& m, QWidget* mainWindow);

    // The local seat's total without its own diagonal cell.
    static int localTotal(const GameState& g);
    // A seat's row name: "YOU" for the local seat, "Comp.  2" for a computer seat, else
    // "Player  3". The table names its seats the same way.
    static QString seatName(const ProgramContext& module, const GameState& g, Seat s);
    // A row as a reader says it, the grid's headers with each figure: "YOU: against Comp.  2,
    // 5; against Comp.  3, 3; against Comp.  4, 1". The diagonal is left out.
    static QString rowReading(const ProgramContext& module, const GameState& g, Seat s);

    int myPoints = 0;

    // Controls by their layout names, for the table's tests and ours.
    std::array<QLabel*, 5> lblPlayer{};
    std::array<QLabel*, 16> lbl11{};
    QLabel* lblHeadings = nullptr;
    QWidget* submission = nullptr;
    QLabel* lblSubmitHeading = nullptr;
    QLineEdit* txtNameSubmit = nullptr;
    QLineEdit* txtemailSubmit = nullptr;
    QLineEdit* txtCountrySubmit = nullptr;
    QPushButton* cmdTop20Submit = nullptr;
    QPushButton* cmdPlayAgain = nullptr;
    ClickLabel* txtWeb = nullptr;

private:
    void Form_Load(GameState& g);
    void cmdTop20Submit_Click();
    void cmdPlayAgain_Click();
    void txtWeb_Click();
};

} // namespace sabilot
