// SPDX-License-Identifier: MIT
#pragma once

#include "services/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace sabilot {

// Says the table's events to a screen reader: each text is a new notification widget shown over
// the parent, since readers speak such a widget as it appears and not a new text while it stays
// shown. The newest is named "announcer". Keeps every text of the deal as its log.
class Announcer final : public QObject {
public:
    // A reader fetches the text some milliseconds after the widget shows: a text that came
    // sooner would replace the one it was told about. Texts within this time after a show are
    // held and shown together once it has passed.
    static constexpr int HoldMs = 40;

    // The pace at which a reader is reckoned to speak: a normal speech rate, and the role
    // name it says before each notification.
    static constexpr int ReaderWordsPerMinute = 180;

    Announcer(QWidget* parent, Scheduler& scheduler);

    void announce(const QString& text);
    // A text a screen reader reads from a box of its own: logged and told the listener, not
    // shown again as a notification.
    void announceInBox(const QString& text);
    // A reader says text of its own accord (a window that became active): what is shown next
    // is heard after it.
    void readerSays(const QString& text);
    // A reader at ReaderWordsPerMinute would still be saying what was shown.
    bool speaking() const { return m_tasks.now() < m_speechEnds; }
    // The deal's texts so far, oldest first; a new deal starts a new log.
    const QStringList& log() const { return m_log; }
    void newDeal() { m_log.clear(); }
    // Told each text as it is shown, texts held together as one.
    void setShownListener(std::function<void(const QString&)> listener) {
        m_shown = std::move(listener);
    }

private:
    void showText(const QString& text);

    QWidget* m_parent;
    ScheduledTasks m_tasks;
    // The newest last; older ones stay a while for a reader that is behind.
    std::deque<QPointer<QWidget>> m_shownNotices;
    QStringList m_log;
    QStringList m_held;
    std::function<void(const QString&)> m_shown;
    qint64 m_shownAt = 0;
    qint64 m_speechEnds = 0;
    bool m_shownOnce = false;
};

} // namespace sabilot
