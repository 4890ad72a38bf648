// SPDX-License-Identifier: MIT
#pragma once

#include "services/windowpause.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace sabilot {

class ProgramContext;

// What the program's dialogs share: a fixed window over the table with only a title bar,
// deleted when closed. It holds the table's clock while it is open; closing, however the
// window was closed, enables a table it held disabled and lets the clock go on.
class DialogWindow : public QWidget {
    Q_OBJECT
public:
    enum class TableWhileOpen { Enabled, Disabled };

protected:
    DialogWindow(ProgramContext& module, QWidget* mainWindow, TableWhileOpen table,
                 QSize clientSize);
    // The load handlers disable the table through here: the dialog itself stays usable.
    void disableMainWindow();
    // Return presses the focused button, else defaultButton; Escape presses closeButton.
    void setKeyButtons(QPushButton* defaultButton, QPushButton* closeButton);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    ProgramContext& m_module;
    QPointer<QWidget> m_mainWindow;

private:
    TableWhileOpen m_table;
    WindowPause m_pause;
    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_closeButton;
};

} // namespace sabilot
