// SPDX-License-Identifier: MIT
#include "dialogs/frmhelp.h"

#include "dialogfixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

namespace sabilot {
namespace {

// Checks the help window's list of topics, its two interchangeable panels and its hold on the
// table. SetUp opens the window afresh for each test. Topics are reached either through choose,
// which clicks the list as a user would, or through showTopic, which the program can call
// directly. Both must end in the same state: the title, the text and the visible panel belong to
// the chosen topic. Closing enables the table again and deletes the window later, so help is a
// QPointer that TearDown tests first.
class HelpTest : public test::DialogTest {
protected:
    void SetUp() override {
        help = new frmHelp(module, &table);
        help->show();
    }
    void TearDown() override {
        if (help)
            help->close();
    }
    void choose(int position) {
        QListWidget* list = help->lstContents;
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect item = list->visualItemRect(list->item(position));
        // A click outside the visible part would choose nothing. The assertion leaves only this
        // helper, so the calling test goes on and reports its own failures as well.
        ASSERT_TRUE(list->viewport()->rect().contains(item.center())) << position;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }
    bool showsText() const {
        // Both halves are needed, since either panel could be left visible when they are swapped.
        return help->textPanel->isVisible() && !help->ranksPanel->isVisible();
    }

    QPointer<frmHelp> help;
};

TEST_F(HelpTest, OpensOnTheFirstTopicAndHoldsTheTable) {
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Sabilot Help"));
    EXPECT_EQ(help->size(), QSize(545, 451));
    ASSERT_EQ(help->lstContents->count(), frmHelp::TopicCount);
    EXPECT_EQ(help->lstContents->currentRow(), 0);
    EXPECT_EQ(help->lblTitle->text(), QStringLiteral("What is Sabilot?"));
    EXPECT_TRUE(showsText());
    // The table is blocked while help is open, but the window that has it as parent must stay
    // usable itself.
    EXPECT_FALSE(table.isEnabled());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(help->rect().contains(help->cmdClose->geometry()));

    // The introduction is two sentences of our own, then a blank line and the objective.
    const QString text = help->lblContent->text();
    const QString objective = QStringLiteral(
        "The objectives of this game is to be the first player to drop all the cards in their "
        "hand while attempting to maximize the number of cards remaining in the other players "
        "deck.");
    // Splitting at the two line breaks gives the introduction, an empty part for the blank line,
    // and the objective.
    const QStringList parts = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral(".  ")));
    // One match falls between the two sentences and one at the end, where the first of the two
    // closing blanks completes it.
    EXPECT_EQ(parts[0].count(QStringLiteral(". ")), 2);
    EXPECT_TRUE(parts[1].isEmpty());
    EXPECT_EQ(parts[2], objective);
}

TEST_F(HelpTest, EveryTopicShowsItsTitleAndExactText) {
    const QString br = QStringLiteral("\r\n");
    // Starts at position 2: topic 0 has a test of its own and topic 1 shows the ranks panel
    // instead of a text. Their list entries are checked after the loop.
    const struct {
        int position;
        QString entry;
        QString text;
    } cases[] = {
        {2, QStringLiteral("   How to play the game?"),
         QStringLiteral(
             "The game is played in a clockwise fashion beginning with the player that holds the "
             "lowest card the 3 of clubs. ") +
             br +
             QStringLiteral("The player with the 3 of clubs may drop as a single card or with a "
                            "combination of "
                            "cards that includes the 3 of clubs.") +
             br + br +
             QStringLiteral("The next player and so on must drop a card higher in rank and with "
                            "the same number "
                            "of cards and the game will continue with that.") +
             br + QStringLiteral("Click the Pass button if you don't have the higher card rank.") +
             br + QStringLiteral(" (see Card Rank for more info.)") + br + br +
             QStringLiteral(
                 "If everyone passed, the last player who drop the last set of cards is now in "
                 "control, called \"BUENA MANO\" has the choice to drop single or any combination "
                 "depends on the best way to rid your cards.") +
             br + br +
             QStringLiteral(
                 "The score will depend on the number of remaining cards in their deck.  Score is "
                 "considered doubled if the last player drop the highest card, the \"2\" in any "
                 "suit, either single or any combination.")},
        {3, QStringLiteral("   New Game"),
         QStringLiteral("To start a game click Game -> New Game or press F2") + br + br +
             QStringLiteral("Your Name - Type your name") + br + br +
             QStringLiteral(
                 "Single Player - to play as single player with 3 computer opponents click this "
                 "button then click Play Now button.") +
             br + br +
             QStringLiteral(
                 "Multi Players - Required 4 players connected to Local Area Network.  ")},
        {4, QStringLiteral("   Score"),
         QStringLiteral("The score will depend on the remaining cards of the player.") + br + br +
             QStringLiteral(
                 "Each player counts the remaining cards, then the total will be sum up to the "
                 "points of the winner player.")},
        {5, QStringLiteral("   Drop button"),
         QStringLiteral(
             "Select a card or combination of cards, then click Drop to hit the selected cards")},
        {6, QStringLiteral("   Pass button"),
         QStringLiteral(
             "If you don't have higher card to drop or just want to skip your turn, press this "
             "button")},
        {7, QStringLiteral("   Counter"),
         QStringLiteral(
             "You have 20 seconds to drop your card, otherwise it will automatically PASS your "
             "turn")},
        {8, QStringLiteral("   About"), QStringLiteral("Sabilot Info.")},
    };
    for (const auto& c : cases) {
        choose(c.position);
        EXPECT_EQ(help->lstContents->item(c.position)->text(), c.entry);
        // The three leading blanks only indent the entry in the list; the title is shown without
        // them.
        EXPECT_EQ(help->lblTitle->text(), c.entry.trimmed());
        // An exact match, so trailing blanks and double blanks inside the texts count too.
        EXPECT_EQ(help->lblContent->text(), c.text) << c.entry.toStdString();
        EXPECT_TRUE(showsText());
    }
    EXPECT_EQ(help->lstContents->item(0)->text(), QStringLiteral("   What is Sabilot?"));
    EXPECT_EQ(help->lstContents->item(1)->text(), QStringLiteral("   Card Ranks"));
}

TEST_F(HelpTest, CardRanksSwapsThePanelsAndAnyOtherTopicSwapsThemBack) {
    choose(frmHelp::CardRanksTopic);
    EXPECT_FALSE(help->textPanel->isVisible());
    EXPECT_TRUE(help->ranksPanel->isVisible());
    choose(4);
    EXPECT_TRUE(showsText());
    EXPECT_EQ(help->lblTitle->text(), QStringLiteral("Score"));
    // Goes back a second time and leaves by the first topic, so the swap is shown to work
    // repeatedly and for more than one target.
    choose(frmHelp::CardRanksTopic);
    choose(0);
    EXPECT_TRUE(showsText());
}

TEST_F(HelpTest, TheCombinationsStandHighestFirstInTheirColours) {
    // Listed from the strongest combination down, the order in which the panel must show them.
    // Some neighbours share a colour, so colour alone does not tell the rows apart.
    const struct {
        QString name, description;
        QColor colour;
    } rows[] = {
        {QStringLiteral("Royal"),
         QStringLiteral("consists of 5 cards of the same suit in sequential"), QColor(0, 0, 64)},
        {QStringLiteral("Quadro"), QStringLiteral("Four cards of the same rank with any single"),
         QColor(0, 0, 128)},
        {QStringLiteral("Full House"), QStringLiteral("Three cards of the same rank with a pair"),
         QColor(0, 0, 192)},
        {QStringLiteral("Flushes"), QStringLiteral("Any 5 cards of the same suit"),
         QColor(0, 0, 255)},
        {QStringLiteral("Straight"), QStringLiteral("Any 5 cards in sequential order"),
         QColor(0, 0, 255)},
        {QStringLiteral("Trio"), QStringLiteral("Three matching rank cards"),
         QColor(128, 128, 255)},
        {QStringLiteral("Pairs"), QStringLiteral("Two matching rank cards"), QColor(128, 128, 255)},
    };
    // Matches the whole text of a label in the ranks panel and gives null if there is none, so a
    // changed wording shows up as a missing label.
    auto find = [&](const QString& text) -> QLabel* {
        for (QLabel* l : help->ranksPanel->findChildren<QLabel*>())
            if (l->text() == text)
                return l;
        return nullptr;
    };
    // Below any valid position, so a first row at y = 0 still passes the strict comparison.
    int lastY = -1;
    for (const auto& r : rows) {
        QLabel* name = find(r.name);
        QLabel* description = find(r.description);
        // Both labels are used right after this, so a missing one has to end the test here.
        ASSERT_TRUE(name && description) << r.name.toStdString();
        EXPECT_TRUE(name->font().bold());
        EXPECT_EQ(name->palette().color(QPalette::WindowText), r.colour);
        EXPECT_EQ(description->palette().color(QPalette::WindowText), r.colour);
        // Strictly greater: two names on the same line would fail as well as two in the wrong
        // order.
        EXPECT_GT(name->y(), lastY) << r.name.toStdString();
        lastY = name->y();
        // Inside the panel, clear of the example on the right.
        EXPECT_LE(description->geometry().right(), 266);
    }
    ASSERT_TRUE(find(QStringLiteral("3 4 5 6 7 8 9 10 J Q K A 2")));
    for (const char* red : {"Suit Ranks", "Combination"})
        EXPECT_EQ(find(QString::fromLatin1(red))->palette().color(QPalette::WindowText),
                  QColor(255, 0, 0))
            << red;
}

TEST_F(HelpTest, EveryFeatureHasATopicThatSaysHowToUseIt) {
    // Holds fragments and not whole texts, so a topic can be reworded as long as these menu paths,
    // keys and terms stay in it.
    const struct {
        const char* title;
        std::vector<const char*> says;
    } cases[] = {
        {"Keys",
         {"Left and Right", "Home and End", "Space", "Return", "Alt+P", "Tab", "F2", "H - Hint",
          "Ctrl+Z", "Ctrl+N", "F11", "F1", "Ctrl+Q"}},
        {"Hint", {"Game -> Hint", "single play"}},
        {"Undo", {"Game -> Undo Move", "Ctrl+Z", "computer moves", "Deals with Undo", "Ctrl+N"}},
        {"Resume", {"next start", "Exit", "crash", "shared folder"}},
        {"Strong Computer Players", {"Game -> Strong Computer Players", "single play"}},
        {"Turn Time", {"60 seconds", "no limit"}},
        {"Speak Moves", {"Game -> Speak Moves", "off at first"}},
        {"Last Plays", {"View -> Last Plays"}},
        {"Statistics", {"Game -> Statistics", "Reset", "Deals with Undo", "New Deal"}},
        {"Card Backs", {"View -> Card Back", "Any"}},
        {"Sounds", {"Game -> Sounds", "off at first"}},
        {"Shared Folder",
         {"Windows share", "Samba", "NFS", "Syncthing", "same folder", "Create", "three",
          "choose Synced folder", "device IDs"}},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromLatin1(c.title);
        // Looks the topic up by its title, so topics can change places without a change here. The
        // indent of three blanks is part of the stored entry.
        const auto entry = std::find(frmHelp::topics.begin(), frmHelp::topics.end(),
                                     QStringLiteral("   ") + title);
        ASSERT_NE(entry, frmHelp::topics.end()) << c.title;
        // The distance from the start of the array is the topic's number. showTopic is used
        // because choose would need the entry to be in view.
        help->showTopic(static_cast<int>(entry - frmHelp::topics.begin()));
        EXPECT_EQ(help->lblTitle->text(), title);
        EXPECT_TRUE(showsText());
        for (const char* part : c.says)
            EXPECT_TRUE(help->lblContent->text().contains(QString::fromLatin1(part)))
                << c.title << ": " << part;
    }
    // The lobby's "Read help for more info" opens here.
    help->showTopic(frmHelp::SharedFolderTopic);
    // showTopic must move the list's selection along with the text, or the list would point at
    // another topic.
    EXPECT_EQ(help->lstContents->currentRow(), frmHelp::SharedFolderTopic);
    EXPECT_EQ(help->lblTitle->text(), QStringLiteral("Shared Folder"));
}

TEST_F(HelpTest, CloseReleasesTheTable) {
    // Checked before the click, so that the false afterwards is known to come from closing.
    EXPECT_TRUE(module.windows.dialogOpen());
    QTest::mouseClick(help->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(module.windows.dialogOpen());
    EXPECT_TRUE(table.isEnabled());
    // Closing only schedules the deletion. Without this the pointer would not be null yet.
    flushDeletes();
    EXPECT_TRUE(help.isNull());
}

} // namespace
} // namespace sabilot
