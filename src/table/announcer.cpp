// SPDX-License-Identifier: MIT
#include "table/announcer.h"

#include "table/notice.h"

#include <algorithm>

namespace sabilot {

namespace {

// About three seconds of play.
constexpr std::size_t KeptNotices = 8;

// How long a reader takes to say text, with the role name it says first.
qint64 sayingMs(const QString& text) {
    // The extra word stands for the role name: "Your turn" counts as 3 words, 3 * 60000 / 180 =
    // 1000 ms.
    const qint64 words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() + 1;
    return words * 60000 / Announcer::ReaderWordsPerMinute;
}

} // namespace

Announcer::Announcer(QWidget* parent, Scheduler& scheduler)
    : QObject(parent)
    , m_parent(parent)
    , m_tasks(scheduler) {}

void Announcer::announce(const QString& text) {
    m_log.append(text);
    const qint64 since = m_tasks.now() - m_shownAt;
    // A held text means a task is already set to show it, so this one joins it instead of setting
    // another.
    if (!m_held.isEmpty()) {
        m_held.append(text);
        return;
    }
    // m_shownAt starts at 0, so without m_shownOnce a first text early on the clock would be held.
    if (!m_shownOnce || since >= HoldMs) {
        showText(text);
        return;
    }
    m_held.append(text);
    // Waits out the rest of the hold: 15 ms after a show, the task runs in 25 ms.
    m_tasks.after(static_cast<int>(HoldMs - since), [this] {
        showText(m_held.join(QStringLiteral(". ")));
        m_held.clear();
    });
}

void Announcer::announceInBox(const QString& text) {
    m_log.append(text);
    if (m_shown)
        m_shown(text);
}

void Announcer::readerSays(const QString& text) {
    m_speechEnds = std::max(m_speechEnds, m_tasks.now()) + sayingMs(text);
}

void Announcer::showText(const QString& text) {
    m_shownAt = m_tasks.now();
    // Speech queues: with speech reckoned to end at 2000, a two-word text shown at 500 ends at
    // 3000, not 1500.
    m_speechEnds = std::max(m_speechEnds, m_shownAt) + sayingMs(text);
    m_shownOnce = true;
    if (!m_shownNotices.empty() && m_shownNotices.back()) {
        m_shownNotices.back()->hide();
        m_shownNotices.back()->setObjectName(QStringLiteral("announced"));
    }
    auto* notice = new Notice(m_parent, text);
    m_shownNotices.push_back(notice);
    notice->show();
    if (m_shownNotices.size() > KeptNotices) {
        if (QWidget* old = m_shownNotices.front())
            old->deleteLater();
        m_shownNotices.pop_front();
    }
    if (m_shown)
        m_shown(text);
}

} // namespace sabilot
