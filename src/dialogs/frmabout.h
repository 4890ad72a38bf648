// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/dialogwindow.h"

class QLabel;
class QPushButton;

namespace sabilot {

class ClickLabel;

// The about window: version, credit and the maker's addresses. The little figure behind the
// logo is shy: clicked, it steps out and says so for half a second.
class frmAbout final : public DialogWindow {
    Q_OBJECT
public:
    frmAbout(ProgramContext& m, QWidget* mainWindow);

    static constexpr int ImageHomeX = 56;
    static constexpr int ImageShyX = 136;

    QWidget* logo = nullptr;
    ClickLabel* Image2 = nullptr;
    QWidget* bubble = nullptr; // the oval, its pointer line and the text
    QLabel* lblBubble = nullptr;
    ClickLabel* lblEmail = nullptr;
    ClickLabel* lblSiteURL = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void Form_Load();
    void Image2_Click();
    void lblEmail_Click();
    void lblSiteURL_Click();
    int m_shyClicks = 0;
};

} // namespace sabilot
