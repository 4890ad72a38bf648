// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace sabilot {

class CardModule;

// What the program's dialogs share: a fixed window over the table with only a title bar,
// deleted when closed. Closing clears dialogOpen and, for a window that holds the table
// disabled, enables the table again, however the window was closed.
class DialogWindow : public QWidget {
    Q_OBJECT
public:
    enum class TableWhileOpen { Enabled, Disabled };

protected:
    DialogWindow(CardModule& module, QWidget* mainWindow, TableWhileOpen table, QSize clientSize);
    // The load handlers disable the table through here: the dialog itself stays usable.
    void disableMainWindow();
    // Return presses the focused button, else defaultButton; Escape presses closeButton.
    void setKeyButtons(QPushButton* defaultButton, QPushButton* closeButton);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    CardModule& m_module;
    QPointer<QWidget> m_mainWindow;

private:
    TableWhileOpen m_table;
    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_closeButton;
};

} // namespace sabilot
