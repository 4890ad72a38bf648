// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace sabilot {

// A label that reports a click: pressed and released over it with the left button, or, once it
// takes keys, Return or Space while it has the focus.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Blue, underlined, with the hand pointer: the look of the program's address labels.
    void makeLink();
    bool isLink() const { return m_link; }
    // Tab reaches it and Return or Space follows it, as a button; the focus shows as a frame.
    void takeKeys();
    // What a click does, for the keys and a screen reader's Press.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    bool m_link = false;
};

} // namespace sabilot
