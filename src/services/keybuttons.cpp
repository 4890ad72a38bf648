// SPDX-License-Identifier: MIT
#include "services/keybuttons.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace sabilot {

// Maps Return, Enter and Escape to button clicks, trying the candidates in turn until one can be
// pressed; the event is accepted only after a click.
bool pressButtonForKey(QKeyEvent* event, const QWidget* window, QPushButton* defaultButton,
                       QPushButton* closeButton) {
    auto press = [event](QPushButton* b) {
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        event->accept();
        return true;
    };
    // The keypad's Enter carries KeypadModifier, so that one is let through; Ctrl, Shift or Alt
    // with the key presses nothing.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A widget's buttons take no Return of their own outside a QDialog.
        return press(qobject_cast<QPushButton*>(window->focusWidget())) || press(defaultButton);
    case Qt::Key_Escape:
        return press(closeButton);
    default:
        return false;
    }
}

} // namespace sabilot
