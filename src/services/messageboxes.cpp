// SPDX-License-Identifier: MIT
#include "services/messageboxes.h"

#include "services/scheduler.h"

#include <QMessageBox>

namespace sabilot {

namespace {
QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessageBoxes::show(QWidget* parent, MessageIcon icon, const QString& title,
                          const QString& text, std::function<void()> closed) {
    auto* box = new QMessageBox(toQt(icon), title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Names and texts come from players and files: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    box->open();
}

void RecordingMessageBoxes::show(QWidget*, MessageIcon icon, const QString& title,
                                 const QString& text, std::function<void()> closed) {
    shown.append({icon, title, text, m_scheduler.now()});
    if (closed)
        m_scheduler.after(answerDelayMs, std::move(closed));
}

} // namespace sabilot
