// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QString;
class QWidget;

namespace sabilot {

// What a screen reader needs of the dialogs beyond Qt's own: a dialog role for every
// DialogWindow (so the reader says its texts as it opens), links that have the link role and a
// Press action, a LinkLabel's link as a child a reader focuses, and text boxes that a reader reads
// whole. Safe to call more than once; the dialogs call it as they are made, before any of their
// parts is asked for.
void installDialogAccessibility();

// A label that Tab reaches and that a reader says as spoken, for a row of figures whose
// labels alone say nothing (a bare "5"). It shows the focus with the highlight colours.
void makeReadable(QLabel* label, const QString& spoken);

} // namespace sabilot
