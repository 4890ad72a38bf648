// SPDX-License-Identifier: MIT
#pragma once

class QKeyEvent;
class QPushButton;
class QWidget;

namespace sabilot {

// Return and Escape in a window that is no QDialog: Return presses the focused button, else
// defaultButton; Escape presses closeButton. Only a shown, enabled button is pressed. True
// when the key pressed one, which then takes the event.
bool pressButtonForKey(QKeyEvent* event, const QWidget* window, QPushButton* defaultButton,
                       QPushButton* closeButton);

} // namespace sabilot
