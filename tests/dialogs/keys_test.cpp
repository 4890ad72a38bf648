// SPDX-License-Identifier: MIT
#include "dialogs/frmabout.h"
#include "dialogs/frmhelp.h"
#include "dialogs/frmscore.h"

#include "dialogfixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace sabilot {
namespace {

// Presses Escape and Return in the help, about and score windows and checks which of them close.
// The windows function gives factories rather than widgets, so each pass of a loop opens a fresh
// window through show. A closed window is deleted later, not at once, so flushDeletes has to run
// before its pointer is tested for null.
class KeysTest : public test::DialogTest {
protected:
    struct Window {
        const char* name;
        std::function<DialogWindow*()> open;
    };
    std::vector<Window> windows() {
        return {{"help", [this] { return new frmHelp(module, &table); }},
                {"about", [this] { return new frmAbout(module, &table); }},
                {"score", [this] { return new frmScore(g, module, &table); }}};
    }
    QPointer<QWidget> show(const Window& w) {
        QPointer<QWidget> d = w.open();
        d->show();
        EXPECT_TRUE(module.windows.dialogOpen()) << w.name;
        return d;
    }
};

TEST_F(KeysTest, EscapeClosesEveryWindowWithACloseButton) {
    for (const Window& w : windows()) {
        QPointer<QWidget> d = show(w);
        QTest::keyClick(d, Qt::Key_Escape);
        flushDeletes();
        EXPECT_TRUE(d.isNull()) << w.name;
        EXPECT_FALSE(module.windows.dialogOpen()) << w.name;
        EXPECT_TRUE(table.isEnabled()) << w.name;
    }
}

TEST_F(KeysTest, ReturnClosesHelpAndAboutButNotTheScoreBoardFromItsFields) {
    for (const Window& w : windows()) {
        QPointer<QWidget> d = show(w);
        const bool isScore = std::string(w.name) == "score";
        QWidget* target = d;
        // Return goes to the name field here, as it would while a player types; the board has to
        // stay open.
        if (isScore) {
            target = qobject_cast<frmScore*>(d.data())->txtNameSubmit;
        }
        QTest::keyClick(target, Qt::Key_Return);
        flushDeletes();
        EXPECT_EQ(d.isNull(), !isScore) << w.name;
        // Whatever is still open is closed, so that the next window starts without a dialog before
        // it.
        if (d)
            d->close();
        flushDeletes();
    }
}

} // namespace
} // namespace sabilot
