// SPDX-License-Identifier: MIT
#include "table/tablesounds.h"

#include "services/settings.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace sabilot::test {
namespace {

class RecordedPlayer final : public SoundPlayer {
public:
    explicit RecordedPlayer(std::vector<Sound>& played)
        : m_played(played) {}
    void play(Sound sound) override { m_played.push_back(sound); }

private:
    std::vector<Sound>& m_played;
};

// Sounds on a menu of its own, with a player that writes down what it is told, or none where
// the test has no device.
class TableSoundsTest : public testing::Test {
protected:
    void SetUp() override { programSettings().clear(); }
    void TearDown() override { programSettings().clear(); }

    std::unique_ptr<TableSounds> makeItem() {
        auto item = std::make_unique<TableSounds>(
            &menu,
            [this]() -> std::unique_ptr<SoundPlayer> {
                ++playersMade;
                if (!device)
                    return nullptr;
                return std::make_unique<RecordedPlayer>(played);
            },
            nullptr);
        item->setNoticeListener([this](const QString& text) { notices.append(text); });
        return item;
    }

    QMenu menu;
    bool device = true;
    std::vector<Sound> played;
    int playersMade = 0;
    QStringList notices;
};

TEST_F(TableSoundsTest, OffByDefaultPlaysNothingAndHoldsNoDevice) {
    auto item = makeItem();
    EXPECT_EQ(item->action()->text(), QStringLiteral("Sounds"));
    EXPECT_TRUE(item->action()->isCheckable());
    EXPECT_FALSE(item->action()->isChecked());
    item->play(Sound::CardLaid);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(playersMade, 0);
}

TEST_F(TableSoundsTest, TickedPlaysWhatItIsAskedThenStopsAndLetsTheDeviceGo) {
    auto item = makeItem();
    item->action()->trigger();
    for (Sound s : {Sound::YourTurn, Sound::CardLaid, Sound::Pass, Sound::DealEnd})
        item->play(s);
    EXPECT_EQ(played,
              (std::vector<Sound>{Sound::YourTurn, Sound::CardLaid, Sound::Pass, Sound::DealEnd}));
    item->action()->trigger();
    item->play(Sound::Pass);
    EXPECT_EQ(played.size(), 4u);
    // Ticked again, it takes a device anew.
    item->setEnabled(true);
    EXPECT_TRUE(item->action()->isChecked());
    item->play(Sound::Pass);
    EXPECT_EQ(played.size(), 5u);
    EXPECT_EQ(playersMade, 2);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(TableSoundsTest, TheChoiceIsRemembered) {
    makeItem()->setEnabled(true);
    auto next = makeItem();
    EXPECT_TRUE(next->action()->isChecked());
    next->play(Sound::YourTurn);
    EXPECT_EQ(played, std::vector<Sound>{Sound::YourTurn});
    next->action()->trigger();
    EXPECT_FALSE(makeItem()->action()->isChecked());
}

// Without a device the item still ticks; the table stays silent and says why once.
TEST_F(TableSoundsTest, WithoutADeviceOneStatusLineAndSilence) {
    device = false;
    auto item = makeItem();
    item->action()->trigger();
    item->play(Sound::CardLaid);
    item->action()->trigger();
    item->action()->trigger();
    EXPECT_TRUE(item->action()->isChecked());
    EXPECT_EQ(notices, QStringList{QStringLiteral("No sound device: the table stays silent")});
    // A device that appears later is taken when sounds are next turned on.
    device = true;
    item->setEnabled(false);
    item->setEnabled(true);
    item->play(Sound::DealEnd);
    EXPECT_EQ(played, std::vector<Sound>{Sound::DealEnd});
}

} // namespace
} // namespace sabilot::test
