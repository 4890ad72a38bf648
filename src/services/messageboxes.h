// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QMessageBox;
class QWidget;

namespace sabilot {

class Scheduler;

enum class MessageIcon { None, Information, Warning, Stop, Question };

// Every message box of the program goes through here: the real box in the game, an answering
// recorder in tests. Boxes have one OK button; closed runs once the player has dismissed it.
class MessageBoxes {
public:
    using BoxId = quint64;
    virtual ~MessageBoxes() = default;
    virtual BoxId show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
                       std::function<void()> closed = {}) = 0;
    // The same box, placed so that it leaves keepClear (global coordinates) in sight.
    virtual BoxId showBeside(QWidget* parent, const QRect& keepClear, MessageIcon icon,
                             const QString& title, const QString& text,
                             std::function<void()> closed = {}) {
        (void)keepClear;
        return show(parent, icon, title, text, std::move(closed));
    }
    // A question with Yes and No; answered runs with the choice (No when closed otherwise).
    virtual BoxId ask(QWidget* parent, const QString& title, const QString& text,
                      std::function<void(bool yes)> answered) = 0;
    // Takes a box away as if OK (or No) was pressed; a box already closed is left alone.
    virtual void close(BoxId id) = 0;
};

// Where a box of size box goes so that it hides none of keepClear: beside the window frame
// when the screen has room (right, then left), else inside the screen wherever it misses
// keepClear. Nothing when no place misses it.
std::optional<QPoint> placeBeside(const QRect& frame, const QSize& box, const QRect& screen,
                                  const QRect& keepClear);

// Window-modal boxes that do not block the caller: the turn chain goes on in closed.
class QtMessageBoxes final : public MessageBoxes {
public:
    BoxId show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
               std::function<void()> closed) override;
    BoxId showBeside(QWidget* parent, const QRect& keepClear, MessageIcon icon,
                     const QString& title, const QString& text,
                     std::function<void()> closed) override;
    BoxId ask(QWidget* parent, const QString& title, const QString& text,
              std::function<void(bool yes)> answered) override;
    void close(BoxId id) override;

private:
    QMessageBox* make(QWidget* parent, MessageIcon icon, const QString& title, const QString& text);
    BoxId open(QMessageBox* box, std::function<void(int)> finished);

    QHash<BoxId, QPointer<QMessageBox>> m_boxes;
    BoxId m_next = 1;
};

// Records each box and answers it on the scheduler after answerDelayMs (0 by default), so the
// caller has returned before closed runs, as with a real box. A negative delay leaves boxes
// open until close(). Questions are answered with answerYes.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        MessageIcon icon;
        QString title;
        QString text;
        qint64 at;
        // Where the box was asked to leave the table in sight; empty for a plain box.
        QRect keepClear = {};
    };
    explicit RecordingMessageBoxes(Scheduler& scheduler)
        : m_scheduler(scheduler) {}
    BoxId show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
               std::function<void()> closed) override;
    BoxId showBeside(QWidget* parent, const QRect& keepClear, MessageIcon icon,
                     const QString& title, const QString& text,
                     std::function<void()> closed) override;
    BoxId ask(QWidget* parent, const QString& title, const QString& text,
              std::function<void(bool yes)> answered) override;
    void close(BoxId id) override;

    int openCount() const { return static_cast<int>(m_open.size()); }
    // Answers every box still open, oldest first.
    void answerAll();
    // Answers the box opened last of those still open.
    void answerNewest();

    QList<Shown> shown;
    int answerDelayMs = 0;
    bool answerYes = true;
    // The most boxes that were ever open at once.
    int mostOpen = 0;

private:
    BoxId record(Shown box, std::function<void(bool)> answer);
    void answer(BoxId id, bool yes);

    Scheduler& m_scheduler;
    std::map<BoxId, std::function<void(bool)>> m_open;
    BoxId m_next = 1;
};

} // namespace sabilot
