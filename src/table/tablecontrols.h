// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/clicklabel.h"

#include <array>

class QLabel;
class QPushButton;

namespace sabilot {

class SpeechBox;
class TableSurface;

// The controls laid over the table, under the names the game gives them (also their object
// names), at their classic places.
struct TableControls {
    QPushButton* cmdPass = nullptr;
    QPushButton* cmdHit = nullptr;
    std::array<QLabel*, 4> lblPName{};
    QLabel* lblCountDown = nullptr;
    QLabel* lblMano = nullptr;
    ClickLabel* txtWeb = nullptr;
    ClickLabel* Label1 = nullptr;
    QLabel* lblMsg = nullptr;
    // Speech boxes: top, left, right, bottom.
    std::array<SpeechBox*, 4> speech{};

    // Builds them on the surface, in the order the keyboard walks them after the hand.
    void buildControls(TableSurface& surface);
};

// The Comic Sans MS and MS Sans Serif the table names, mapped to fonts this system has.
void installFontSubstitutions();

} // namespace sabilot
