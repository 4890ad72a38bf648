// SPDX-License-Identifier: MIT
#include "dialogs/dialogwindow.h"

#include "dialogs/accessibility.h"

#include "services/keybuttons.h"
#include "services/programcontext.h"

#include <QCloseEvent>
#include <QFont>
#include <QPushButton>
#include <QShowEvent>

namespace sabilot {

DialogWindow::DialogWindow(ProgramContext& module, QWidget* mainWindow, TableWhileOpen table,
                           QSize clientSize)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_module(module)
    , m_mainWindow(mainWindow)
    , m_table(table)
    , m_pause(module.windows.hold()) {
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
    if (m_table == TableWhileOpen::Disabled && m_mainWindow)
        m_mainWindow->setEnabled(true);
    // The table is usable again before its clock goes on.
    m_pause.release();
    event->accept();
}

} // namespace sabilot
