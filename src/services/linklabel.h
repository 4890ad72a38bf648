// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace sabilot {

// A rich-text label whose link Tab reaches, as QLabel's own does, and which tells a screen
// reader when that link takes the keys: Qt moves among a label's links without any event.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text of the label's first link, or nothing when it has none.
    QString linkText() const;
    // Whether Tab has put the keys on the link.
    bool linkFocused() const { return hasFocus() && hasSelectedText(); }
    // What Return on the link does, for a reader's Press.
    void followLink();

protected:
    bool focusNextPrevChild(bool next) override;
};

} // namespace sabilot
