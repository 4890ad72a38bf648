// SPDX-License-Identifier: MIT
#include "table/spokenmoves.h"

#include "services/settings.h"
#include "table/announcer.h"
#include "tablefixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace sabilot::test {
namespace {

class FakeSpeaker final : public Speaker {
public:
    explicit FakeSpeaker(QStringList& said)
        : m_said(said) {}
    void say(const QString& text) override { m_said.append(text); }
    bool speaking() const override { return false; }

private:
    QStringList& m_said;
};

// Speak Moves on an announcer of its own, with a speaker that writes down what it is told.
class SpokenMovesTest : public testing::Test {
protected:
    // A tick left in the settings by one test would switch speech on in the next.
    void SetUp() override { programSettings().clear(); }
    void TearDown() override { programSettings().clear(); }

    std::unique_ptr<SpokenMoves> makeItem() {
        auto item = std::make_unique<SpokenMoves>(
            &menu,
            [this] {
                // Counting here shows when a speaker is really made, not just whether anything was
                // said.
                ++speakersMade;
                return std::make_unique<FakeSpeaker>(said);
            },
            nullptr);
        // The listener keeps a bare pointer to the item. Once that item is destroyed, nothing may
        // be announced until another makeItem has set a new listener.
        announcer->setShownListener([i = item.get()](const QString& t) { i->announced(t); });
        return item;
    }

    ManualScheduler clock;
    QWidget window;
    // Built from the window and the clock, so both must be declared above it.
    Announcer* announcer = new Announcer(&window, clock);
    QMenu menu;
    QStringList said;
    int speakersMade = 0;
};

TEST_F(SpokenMovesTest, OffByDefaultSaysNothingAndLoadsNoEngine) {
    auto item = makeItem();
    EXPECT_EQ(item->action()->text(), QStringLiteral("Spea&k Moves"));
    EXPECT_TRUE(item->action()->isCheckable());
    EXPECT_FALSE(item->action()->isChecked());
    announcer->announce(QStringLiteral("Player 2 passed"));
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(speakersMade, 0);
}

TEST_F(SpokenMovesTest, TickedSaysWhatIsAnnouncedAsItIsShownThenStops) {
    auto item = makeItem();
    item->action()->trigger();
    announcer->announce(QStringLiteral("Player 4 passed"));
    // Texts of one step are shown, and said, together.
    announcer->announce(QStringLiteral("Buena Mano: You lead"));
    announcer->announce(QStringLiteral("Your turn: lead; 20 seconds"));
    // The first text was said at once; the two after it wait until HoldMs has passed and then come
    // as one, joined by a full stop.
    EXPECT_EQ(said, QStringList{QStringLiteral("Player 4 passed")});
    clock.advance(Announcer::HoldMs);
    EXPECT_EQ(said,
              (QStringList{QStringLiteral("Player 4 passed"),
                           QStringLiteral("Buena Mano: You lead. Your turn: lead; 20 seconds")}));
    item->action()->trigger();
    clock.advance(1000);
    announcer->announce(QStringLiteral("You played the 3 of clubs"));
    EXPECT_EQ(said.size(), 2);
    // One speaker serves both utterances, and unticking makes no other.
    EXPECT_EQ(speakersMade, 1);
}

TEST_F(SpokenMovesTest, TheChoiceIsRemembered) {
    // This item is gone at the end of the statement, so the next can know of the tick only from
    // the settings.
    makeItem()->action()->trigger();
    auto next = makeItem();
    EXPECT_TRUE(next->action()->isChecked());
    announcer->announce(QStringLiteral("Player 3 passed"));
    EXPECT_EQ(said, QStringList{QStringLiteral("Player 3 passed")});
    next->action()->trigger();
    // A third item reads the change while the second still exists, so unticking is stored at once
    // and not on destruction.
    EXPECT_FALSE(makeItem()->action()->isChecked());
}

// The Game menu has the item exactly where speech was built in.
TEST_F(TableTest, SpeakMovesInTheGameMenuOnlyWithSpeech) {
    QMenu* game = table->menuBar()->findChild<QMenu*>();
    ASSERT_TRUE(game);
    QAction* found = nullptr;
    // The pointer stays null when no action has this text, which is the expected result in a build
    // without speech.
    for (QAction* a : game->actions())
        if (a->text() == QStringLiteral("Spea&k Moves"))
            found = a;
#ifdef SABILOT_SPEECH
    ASSERT_TRUE(found);
    EXPECT_EQ(found, table->mnuSpeak);
    EXPECT_FALSE(found->isChecked());
#else
    EXPECT_FALSE(found);
    EXPECT_FALSE(table->mnuSpeak);
#endif
}

} // namespace
} // namespace sabilot::test
