// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace sabilot {

// A label that reports a click: pressed and released over it with the left button.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Blue, underlined, with the hand pointer: the look of the program's address labels.
    void makeLink();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace sabilot
