// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

namespace sabilot {

// Says the table's events to a screen reader: an invisible widget whose accessible role is a
// notification, shown anew with each text, since readers speak such a widget as it appears and
// not a new text while it stays shown. Keeps every text of the deal as its log.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& text);
    // The deal's texts so far, oldest first; a new deal starts a new log.
    const QStringList& log() const { return m_log; }
    void newDeal() { m_log.clear(); }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    QStringList m_log;
};

} // namespace sabilot
