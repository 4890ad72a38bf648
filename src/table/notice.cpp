// SPDX-License-Identifier: MIT
#include "table/notice.h"

namespace sabilot {

// Makes a one-pixel widget that takes neither mouse nor focus and carries its text as its
// accessible name.
Notice::Notice(QWidget* parent, const QString& text)
    : QWidget(parent) {
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    setAccessibleName(text);
}

} // namespace sabilot
