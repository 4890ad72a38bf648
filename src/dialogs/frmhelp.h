// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/dialogwindow.h"

#include <QString>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace sabilot {

// The help window: topics on the left, the chosen topic's text or the card ranks on the right.
class frmHelp final : public DialogWindow {
    Q_OBJECT
public:
    frmHelp(ProgramContext& m, QWidget* mainWindow);

    static constexpr int TopicCount = 21;
    // The list entries, indented by three blanks.
    static const std::array<QString, TopicCount> topics;
    static constexpr int CardRanksTopic = 1;
    // How four players set up the folder they share; the lobby's "Read help" leads here.
    static constexpr int SharedFolderTopic = 20;

    // Chooses the topic at position in the list, as a click on it does.
    void showTopic(int position);
    // Shows the topic at position.
    void TheContent(int position);

    QListWidget* lstContents = nullptr;
    QFrame* contentArea = nullptr;
    QWidget* textPanel = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblContent = nullptr;
    QWidget* ranksPanel = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void Form_Load();
};

} // namespace sabilot
