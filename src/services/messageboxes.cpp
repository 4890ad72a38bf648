// SPDX-License-Identifier: MIT
#include "services/messageboxes.h"

#include "services/scheduler.h"

#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <array>
#include <utility>

namespace sabilot {

namespace {
// Shows message boxes without blocking the caller, or records them and answers them through a
// scheduler. In QtMessageBoxes every box is built by make and started by open, which files it
// under an id and passes its result to the caller's function. RecordingMessageBoxes sends each
// request through record and each reply through answer. In both classes the id leaves the map
// before the caller's function runs, so closing the same box again from there does nothing.
QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Keeps r on the screen where it fits; a box larger than the screen starts at its corner.
QRect keptOn(QRect r, const QRect& screen) {
    // QRect's right() is the last column inside, hence the + 1. On a screen of columns 0 to 1919 a
    // box 300 wide may start at 1620 at most; one 2000 wide would get -80, which the outer max
    // raises to 0.
    r.moveLeft(std::max(screen.left(), std::min(r.left(), screen.right() + 1 - r.width())));
    r.moveTop(std::max(screen.top(), std::min(r.top(), screen.bottom() + 1 - r.height())));
    return r;
}
} // namespace

std::optional<QPoint> placeBeside(const QRect& frame, const QSize& box, const QRect& screen,
                                  const QRect& keepClear) {
    constexpr int Gap = 8;
    const int top = keptOn(QRect(frame.topLeft(), box), screen).top();
    // With a frame from 100 to 499 and a box 300 wide, the right side gives x = 499 + 1 + 8 = 508
    // and the left side 100 - 8 - 300 = -208, which a screen starting at 0 rejects.
    for (const int x : {frame.right() + 1 + Gap, frame.left() - Gap - box.width()}) {
        const QRect beside(QPoint(x, top), box);
        if (screen.contains(beside))
            return beside.topLeft();
    }
    // No room beside the window: over it, below the cards first, where the player's eye goes
    // after them.
    const QPoint c = keepClear.center();
    const std::array<QPoint, 4> tries = {
        QPoint(c.x() - box.width() / 2, keepClear.bottom() + 1 + Gap),
        QPoint(c.x() - box.width() / 2, keepClear.top() - Gap - box.height()),
        QPoint(keepClear.right() + 1 + Gap, c.y() - box.height() / 2),
        QPoint(keepClear.left() - Gap - box.width(), c.y() - box.height() / 2)};
    // Moving a candidate onto the screen can push it back over keepClear, so the overlap is tested
    // after the move.
    for (const QPoint& at : tries) {
        const QRect r = keptOn(QRect(at, box), screen);
        if (screen.contains(r) && !r.intersects(keepClear))
            return r.topLeft();
    }
    return std::nullopt;
}

QMessageBox* QtMessageBoxes::make(QWidget* parent, MessageIcon icon, const QString& title,
                                  const QString& text) {
    auto* box = new QMessageBox(toQt(icon), title, text, QMessageBox::Ok, parent);
    // The box deletes itself once closed, which is why m_boxes holds a QPointer and not a plain
    // pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Names and texts come from players and files: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

MessageBoxes::BoxId QtMessageBoxes::open(QMessageBox* box, std::function<void(int)> finished) {
    const BoxId id = m_next++;
    m_boxes.insert(id, box);
    // The handler captures this, so the QtMessageBoxes object must outlive its open boxes.
    QObject::connect(box, &QMessageBox::finished, box,
                     [this, id, finished = std::move(finished)](int result) {
                         m_boxes.remove(id);
                         finished(result);
                     });
    box->open();
    return id;
}

MessageBoxes::BoxId QtMessageBoxes::show(QWidget* parent, MessageIcon icon, const QString& title,
                                         const QString& text, std::function<void()> closed) {
    return open(make(parent, icon, title, text), [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
}

MessageBoxes::BoxId QtMessageBoxes::showBeside(QWidget* parent, const QRect& keepClear,
                                               MessageIcon icon, const QString& title,
                                               const QString& text, std::function<void()> closed) {
    QMessageBox* box = make(parent, icon, title, text);
    const BoxId id = open(box, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    // The box knows its size once shown; the window system has not placed it yet.
    QWidget* window = parent ? parent->window() : nullptr;
    QScreen* screen = window ? window->screen() : box->screen();
    if (window && screen) {
        // The box's own frame is not known yet, so the parent's is used as the measure. If the
        // parent's frame adds 16 by 39, a box of 300 by 120 is placed as 316 by 159.
        const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
        // Without a place that misses keepClear the box is not moved.
        if (const auto at = placeBeside(window->frameGeometry(), box->size() + frameExtra,
                                        screen->availableGeometry(), keepClear))
            box->move(*at);
    }
    return id;
}

MessageBoxes::BoxId QtMessageBoxes::ask(QWidget* parent, const QString& title, const QString& text,
                                        std::function<void(bool yes)> answered) {
    QMessageBox* box = make(parent, MessageIcon::Question, title, text);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    return open(box, [answered = std::move(answered)](int result) {
        // Any result other than Yes counts as No.
        if (answered)
            answered(result == QMessageBox::Yes);
    });
}

void QtMessageBoxes::close(BoxId id) {
    // An unknown id and a box already destroyed both give a null pointer here, so neither is
    // touched.
    if (QPointer<QMessageBox> box = m_boxes.take(id); box)
        box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
}

MessageBoxes::BoxId RecordingMessageBoxes::record(Shown box, std::function<void(bool)> answer) {
    shown.append(std::move(box));
    const BoxId id = m_next++;
    m_open.emplace(id, std::move(answer));
    // Counted after the insertion, so the new box is included.
    mostOpen = std::max(mostOpen, openCount());
    if (answerDelayMs >= 0) {
        // The reply is fixed now; a later change of answerYes affects only answerNewest, answerAll
        // and boxes yet to be recorded.
        const bool yes = answerYes;
        m_scheduler.after(answerDelayMs, [this, id, yes] { this->answer(id, yes); });
    }
    return id;
}

void RecordingMessageBoxes::answer(BoxId id, bool yes) {
    const auto it = m_open.find(id);
    // A scheduled reply may arrive after the box was closed or answered by hand; it then finds no
    // entry and does nothing.
    if (it == m_open.end())
        return;
    // Moved out and erased before the call, because the function may open or answer other boxes
    // and so change the map.
    std::function<void(bool)> f = std::move(it->second);
    m_open.erase(it);
    if (f)
        f(yes);
}

MessageBoxes::BoxId RecordingMessageBoxes::show(QWidget*, MessageIcon icon, const QString& title,
                                                const QString& text, std::function<void()> closed) {
    return record({icon, title, text, m_scheduler.now()}, [closed = std::move(closed)](bool) {
        if (closed)
            closed();
    });
}

MessageBoxes::BoxId RecordingMessageBoxes::showBeside(QWidget*, const QRect& keepClear,
                                                      MessageIcon icon, const QString& title,
                                                      const QString& text,
                                                      std::function<void()> closed) {
    return record({icon, title, text, m_scheduler.now(), keepClear},
                  [closed = std::move(closed)](bool) {
                      if (closed)
                          closed();
                  });
}

MessageBoxes::BoxId RecordingMessageBoxes::ask(QWidget*, const QString& title, const QString& text,
                                               std::function<void(bool yes)> answered) {
    return record({MessageIcon::Question, title, text, m_scheduler.now()}, std::move(answered));
}

void RecordingMessageBoxes::close(BoxId id) {
    answer(id, false);
}

void RecordingMessageBoxes::answerNewest() {
    if (!m_open.empty())
        answer(m_open.rbegin()->first, answerYes);
}

void RecordingMessageBoxes::answerAll() {
    // Ids grow, so the first entry is the oldest. It is looked up afresh each round, and boxes
    // opened by the functions called here are answered too.
    while (!m_open.empty())
        answer(m_open.begin()->first, answerYes);
}

} // namespace sabilot
