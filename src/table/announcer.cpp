// SPDX-License-Identifier: MIT
#include "table/announcer.h"

namespace sabilot {

Announcer::Announcer(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_tasks(scheduler) {
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString& text) {
    m_log.append(text);
    const qint64 since = m_tasks.now() - m_shownAt;
    if (!m_held.isEmpty()) {
        m_held.append(text);
        return;
    }
    if (!m_shownOnce || since >= HoldMs) {
        showText(text);
        return;
    }
    m_held.append(text);
    m_tasks.after(static_cast<int>(HoldMs - since), [this] {
        showText(m_held.join(QStringLiteral(". ")));
        m_held.clear();
    });
}

void Announcer::showText(const QString& text) {
    m_shownAt = m_tasks.now();
    m_shownOnce = true;
    hide();
    setAccessibleName(text);
    show();
    if (m_shown)
        m_shown(text);
}

} // namespace sabilot
