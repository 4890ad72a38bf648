// SPDX-License-Identifier: MIT
#include "dialogs/clicklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace sabilot {

void ClickLabel::makeLink() {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    // The screen reader's role for this label depends on this flag, not on the colours.
    m_link = true;
}

void ClickLabel::takeKeys() {
    setFocusPolicy(Qt::StrongFocus);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the mark, so its release cannot count as a click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, with the press already forgotten and the base class done, because a handler
    // may close the window.
    if (click)
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the number pad carries the keypad modifier, so that one is ignored; Ctrl+Return
    // goes to the base class.
    if (focusPolicy() != Qt::NoFocus &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // Accepted, so the key does not travel on to the dialog and press its default button as
        // well.
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    // The text goes first, so the focus frame lies over it.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace sabilot
