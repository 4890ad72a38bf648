// SPDX-License-Identifier: MIT
#include "table/announcer.h"

namespace sabilot {

Announcer::Announcer(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString& text) {
    m_log.append(text);
    hide();
    setAccessibleName(text);
    show();
}

} // namespace sabilot
