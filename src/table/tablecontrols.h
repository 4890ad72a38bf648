// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/clicklabel.h"

#include <QColor>

#include <array>

class QLabel;
class QPushButton;

namespace sabilot {

class SpeechBox;
class TableSurface;

// The controls laid over the table, under the names the game gives them (also their object
// names), at their classic places.
struct TableControls {
    // Colours of the clock and the link, chosen to read on the table's green.
    static inline const QColor ClockRed{255, 96, 96};
    static inline const QColor ClockPlate{32, 32, 32};
    static inline const QColor LinkYellow{255, 255, 170};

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
