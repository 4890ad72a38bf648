// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

namespace sabilot {

// A seat's speech bubble: a white rounded box with a tail and a centred text. It covers the
// box and the tail, is transparent elsewhere and lets clicks through to the table. Given in
// classic pixels, it draws itself and its text at whatever size the table makes it.
class SpeechBox final : public QWidget {
    Q_OBJECT
public:
    // Rectangles and points in the parent's pixels.
    SpeechBox(QWidget* parent, const QRect& box, QPoint tailFrom, QPoint tailTo, const QRect& label,
              const QString& labelName);

    void say(const QString& text, qreal pointSize);
    void clear();
    QLabel* label() const { return m_label; }
    // The box itself in the parent's classic pixels.
    QRect boxRect() const { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal factor() const;
    void fitLabel();

    QRect m_classic;
    QRect m_labelRect;
    qreal m_points = 0;
    QRect m_box;
    QPoint m_tailFrom;
    QPoint m_tailTo;
    QLabel* m_label = nullptr;
};

} // namespace sabilot
