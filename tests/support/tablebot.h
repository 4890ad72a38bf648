// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

namespace sabilot {

class Form1;

// Plays the local seat of a table through the window itself: it picks the move the computer
// player would make, clicks those cards at their pixel positions on the table surface and
// presses Drop, or presses Pass.
class TableBot {
public:
    explicit TableBot(Form1& table)
        : m_table(table) {}

    // The local seat is on turn and the table waits for its move.
    bool myTurn() const;
    // Makes the local move when it is due; true when it did.
    bool playIfMyTurn();

    // A point of the table, in classic pixels, inside the hit zone of a local slot.
    static QPoint cardPoint(const Form1& table, int slot);
    // Clicks a local slot on the surface (the point must lie on the surface).
    void clickSlot(int slot);
    // Clicks a point of the table given in classic pixels, wherever the window's size puts it.
    void clickAt(QPoint at);
    void pressDrop();
    void pressPass();

    int moves() const { return m_moves; }
    // Moves the table refused (a message box); each is also a test failure.
    int refusals() const { return m_refusals; }

private:
    Form1& m_table;
    int m_moves = 0;
    int m_refusals = 0;
};

} // namespace sabilot
