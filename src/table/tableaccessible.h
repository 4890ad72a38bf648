// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace sabilot {

// Gives the painted table surface and the announcer their accessible interfaces: the surface
// shows the local hand as a list of cards with their marks, the table play and each seat's
// card count, beside its real child widgets. Installed once per program; safe to call again.
void installTableAccessibility();

// Tell a screen reader that the keyboard moved to the card on slot, or that its mark changed.
void notifyHandFocus(QWidget* surface, int slot);
void notifyHandMark(QWidget* surface, int slot);

} // namespace sabilot
