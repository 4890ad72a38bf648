// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/dialogwindow.h"

#include <array>

class QLabel;
class QPushButton;

namespace sabilot {

// The local player's record of finished deals, single play and network games side by side,
// as kept between runs; Reset clears both after a Yes.
class frmStatistics final : public DialogWindow {
    Q_OBJECT
public:
    frmStatistics(ProgramContext& m, QWidget* mainWindow);

    static constexpr int Rows = 9;
    // The figures by row (deals played, deals won, win share, points in total, points per
    // deal, doubled wins, best deal, worst deal, deals with Undo), single play first.
    std::array<std::array<QLabel*, Rows>, 2> figures{};
    std::array<QLabel*, Rows> rowNames{};
    // How a deal with Undo and a deal left for a new one count.
    QLabel* lblHowCounted = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void Form_Load();
    void cmdReset_Click();
};

} // namespace sabilot
