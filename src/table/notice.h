// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace sabilot {

// One announcement: an invisible widget whose accessible role is a notification, with its text
// fixed from the start. A screen reader fetches the text of the object it was told about some
// time after the show, and drops an earlier show of an object for a later one; one object per
// text keeps every text as it was when it was said.
class Notice final : public QWidget {
public:
    Notice(QWidget* parent, const QString& text);

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace sabilot
