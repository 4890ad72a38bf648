// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

namespace sabilot {

// Alt held for one of the table's own buttons (Alt+P, Alt+D) leaves the menu bar alone. A
// screen reader's bridge hands each key back only once the reader has seen it, so the Alt
// press can come again after the button's shortcut and arm the menu bar's Alt navigation anew;
// its release would then take the keys away from the hand. The menu bar's keyboard focus that
// follows such a chord goes back to the hand; any other key, or a mouse press, ends the chord.
class AltChordGuard final : public QObject {
public:
    AltChordGuard(QMenuBar& bar, QWidget& hand);
    ~AltChordGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isTableButton(const QObject* o) const;

    QMenuBar& m_bar;
    QWidget& m_hand;
    bool m_chord = false;
};

} // namespace sabilot
