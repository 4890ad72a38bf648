// SPDX-License-Identifier: MIT
#include "services/windowpause.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace sabilot::test {
namespace {

TEST(WindowPauseTest, TheClockGoesOnOnceTheLastPauseEnds) {
    WindowPauses windows;
    int resumed = 0;
    QObject::connect(&windows, &WindowPauses::resumed, [&] { ++resumed; });
    WindowPause about = windows.hold();
    WindowPause help = windows.hold();
    EXPECT_TRUE(windows.dialogOpen());

    // Handed on, a pause is still one pause; ending it twice ends it once.
    WindowPause handedOn = std::move(about);
    EXPECT_FALSE(about.held());
    handedOn.release();
    handedOn.release();
    about.release();
    EXPECT_TRUE(windows.dialogOpen());
    EXPECT_EQ(resumed, 0);

    // A pause put in the place of a held one ends that one.
    help = windows.hold();
    EXPECT_TRUE(windows.dialogOpen());
    EXPECT_EQ(resumed, 0);
    help.release();
    EXPECT_FALSE(windows.dialogOpen());
    EXPECT_EQ(resumed, 1);

    // Each stretch of open windows ends with its own resume.
    { WindowPause box = windows.hold(); }
    EXPECT_EQ(resumed, 2);
}

TEST(WindowPauseTest, APauseOutlivingItsOwnerEndsQuietly) {
    auto windows = std::make_unique<WindowPauses>();
    WindowPause dialog = windows->hold();
    windows.reset();
    EXPECT_FALSE(dialog.held());
    dialog.release();
}

} // namespace
} // namespace sabilot::test
