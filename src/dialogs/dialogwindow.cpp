// SPDX-License-Identifier: MIT
#include "dialogs/dialogwindow.h"

#include "dialogs/accessibility.h"

#include "services/cardmodule.h"
#include "services/keybuttons.h"

#include <QCloseEvent>
#include <QFont>
#include <QPushButton>
#include <QShowEvent>

namespace sabilot {

DialogWindow::DialogWindow(CardModule& module, QWidget* mainWindow, TableWhileOpen table,
                           QSize clientSize)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_module(module)
    , m_mainWindow(mainWindow)
    , m_table(table) {
    installDialogAccessibility();
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientSize);
    // The layouts are in pixels, made for the classic dialog font.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

void DialogWindow::disableMainWindow() {
    if (m_table != TableWhileOpen::Disabled || !m_mainWindow)
        return;
    m_mainWindow->setEnabled(false);
    // A child window is disabled with its parent unless it is enabled explicitly.
    setEnabled(true);
}

void DialogWindow::setKeyButtons(QPushButton* defaultButton, QPushButton* closeButton) {
    m_defaultButton = defaultButton;
    m_closeButton = closeButton;
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (pressButtonForKey(event, this, m_defaultButton, m_closeButton))
        return;
    QWidget::keyPressEvent(event);
}

void DialogWindow::showEvent(QShowEvent* event) {
    // Over the middle of the table, unless the window was placed already.
    if (m_mainWindow && !testAttribute(Qt::WA_Moved)) {
        QRect frame = frameGeometry();
        frame.moveCenter(m_mainWindow->frameGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The about box leaves the table usable, so another window may still be open over it.
    bool othersOpen = false;
    if (m_mainWindow) {
        for (const DialogWindow* w :
             m_mainWindow->findChildren<DialogWindow*>(Qt::FindDirectChildrenOnly))
            othersOpen = othersOpen || (w != this && w->isVisible());
    }
    if (!othersOpen)
        m_module.dialogOpen = false;
    if (m_table == TableWhileOpen::Disabled && m_mainWindow)
        m_mainWindow->setEnabled(true);
    event->accept();
}

} // namespace sabilot
