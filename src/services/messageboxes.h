// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace sabilot {

class Scheduler;

enum class MessageIcon { None, Information, Warning, Stop };

// Every message box of the program goes through here: the real box in the game, an answering
// recorder in tests. Boxes have one OK button; closed runs once the player has dismissed it.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
                      std::function<void()> closed = {}) = 0;
};

// Window-modal boxes that do not block the caller: the turn chain goes on in closed.
class QtMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
              std::function<void()> closed) override;
};

// Records each box and answers it on the scheduler after answerDelayMs (0 by default), so the
// caller has returned before closed runs, as with a real box.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        MessageIcon icon;
        QString title;
        QString text;
        qint64 at;
    };
    explicit RecordingMessageBoxes(Scheduler& scheduler)
        : m_scheduler(scheduler) {}
    void show(QWidget* parent, MessageIcon icon, const QString& title, const QString& text,
              std::function<void()> closed) override;

    QList<Shown> shown;
    int answerDelayMs = 0;

private:
    Scheduler& m_scheduler;
};

} // namespace sabilot
