// SPDX-License-Identifier: MIT
#include "table/altchord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcutEvent>

namespace sabilot {

// Watches the application's events for a table button's Alt shortcut and, if the menu bar then
// takes the focus, passes it to the hand. m_chord carries that state from one event to the next.
// The filter only observes: it returns false throughout, so events still reach their targets.
AltChordGuard::AltChordGuard(QMenuBar& bar, QWidget& hand)
    : QObject(&bar)
    , m_bar(bar)
    , m_hand(hand) {
    qApp->installEventFilter(this);
    bar.installEventFilter(this);
}

AltChordGuard::~AltChordGuard() {
    qApp->removeEventFilter(this);
}

bool AltChordGuard::isTableButton(const QObject* o) const {
    const auto* button = qobject_cast<const QAbstractButton*>(o);
    // A button in a dialog has another window, so its shortcut starts no chord.
    return button && button->window() == m_hand.window();
}

bool AltChordGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        if (isTableButton(watched) &&
            static_cast<QShortcutEvent*>(event)->key()[0].keyboardModifiers() & Qt::AltModifier)
            m_chord = true;
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            m_chord = false;
        break;
    case QEvent::MouseButtonPress:
        m_chord = false;
        break;
    case QEvent::FocusIn:
        if (watched == &m_bar && m_chord &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason) {
            // Cleared first: the bar's own filter sees this same event after the application's and
            // must find no chord.
            m_chord = false;
            m_hand.setFocus(Qt::OtherFocusReason);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace sabilot
