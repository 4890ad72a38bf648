// SPDX-License-Identifier: MIT
#include "dialogs/frmhelp.h"

#include "cards/card.h"
#include "cards/cardfaces.h"
#include "cards/cardfaces_paint.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <vector>

namespace sabilot {

// The help window pairs a list of topics with a content area that shows either a text or a built
// panel of card pictures. The constructor makes both panels at the same place, and Form_Load fills
// the list in the order of this array, so a row number is also the index into topics and the case
// in topicText. Selecting a row, by the user or through showTopic, reaches TheContent, which shows
// the matching panel and hides the other. The pictures and the spoken description of the card
// panel both draw on the table in comboRows. A topic inserted in the middle shifts each later case
// number and perhaps the named topic constants.
const std::array<QString, frmHelp::TopicCount> frmHelp::topics = {
    QStringLiteral("   What is Sabilot?"),
    QStringLiteral("   Card Ranks"),
    QStringLiteral("   How to play the game?"),
    QStringLiteral("   New Game"),
    QStringLiteral("   Score"),
    QStringLiteral("   Drop button"),
    QStringLiteral("   Pass button"),
    QStringLiteral("   Counter"),
    QStringLiteral("   About"),
    QStringLiteral("   Keys"),
    QStringLiteral("   Hint"),
    QStringLiteral("   Undo"),
    QStringLiteral("   Resume"),
    QStringLiteral("   Strong Computer Players"),
    QStringLiteral("   Turn Time"),
    QStringLiteral("   Speak Moves"),
    QStringLiteral("   Last Plays"),
    QStringLiteral("   Statistics"),
    QStringLiteral("   Card Backs"),
    QStringLiteral("   Sounds"),
    QStringLiteral("   Shared Folder"),
};

namespace {

// One Break ends a line and two in a row leave an empty line between paragraphs.
const QString Break = QStringLiteral("\r\n");

// Turns a row of topics into its body text. The numbers are positions in topics counted from zero,
// so 9 is "Keys" and 17 is "Statistics"; nothing ties a case to its title except this order, and
// moving a title without its case puts the wrong text under it.
QString topicText(int position) {
    switch (position) {
    case 0:
        // Adjacent literals are joined with nothing between them, so each piece must carry its own
        // space at the join, or two words run together on screen.
        return QStringLiteral(
                   "Sabilot is a climbing card game for four players and one deck, in which "
                   "every play must beat the one before it with as many cards. It is quick to "
                   "learn, and its passes, leads and doubled wins keep a table of friends "
                   "playing deal after deal, alone against the computer or over a local "
                   "network.  ") +
               Break + Break +
               QStringLiteral("The objectives of this game is to be the first player to drop all "
                              "the cards in their hand while attempting to maximize the number of "
                              "cards remaining in the other players deck.");
    // There is no case 1: "Card Ranks" is shown by the picture panel, and TheContent returns
    // before asking for its text.
    case 2:
        return QStringLiteral("The game is played in a clockwise fashion beginning with the player "
                              "that holds the lowest card the 3 of clubs. ") +
               Break +
               QStringLiteral("The player with the 3 of clubs may drop as a single card or with a "
                              "combination of cards that includes the 3 of clubs.") +
               Break + Break +
               QStringLiteral("The next player and so on must drop a card higher in rank and with "
                              "the same number of cards and the game will continue with that.") +
               Break +
               QStringLiteral("Click the Pass button if you don't have the higher card rank.") +
               Break + QStringLiteral(" (see Card Rank for more info.)") + Break + Break +
               QStringLiteral("If everyone passed, the last player who drop the last set of cards "
                              "is now in control, called \"BUENA MANO\" has the choice to drop "
                              "single or any combination depends on the best way to rid your "
                              "cards.") +
               Break + Break +
               QStringLiteral("The score will depend on the number of remaining cards in their "
                              "deck.  Score is considered doubled if the last player drop the "
                              "highest card, the \"2\" in any suit, either single or any "
                              "combination.");
    case 3:
        return QStringLiteral("To start a game click Game -> New Game or press F2") + Break +
               Break + QStringLiteral("Your Name - Type your name") + Break + Break +
               QStringLiteral("Single Player - to play as single player with 3 computer opponents "
                              "click this button then click Play Now button.") +
               Break + Break +
               QStringLiteral(
                   "Multi Players - Required 4 players connected to Local Area Network.  ");
    case 4:
        return QStringLiteral("The score will depend on the remaining cards of the player.") +
               Break + Break +
               QStringLiteral("Each player counts the remaining cards, then the total will be sum "
                              "up to the points of the winner player.");
    case 5:
        return QStringLiteral(
            "Select a card or combination of cards, then click Drop to hit the selected cards");
    case 6:
        return QStringLiteral("If you don't have higher card to drop or just want to skip your "
                              "turn, press this button");
    case 7:
        return QStringLiteral("You have 20 seconds to drop your card, otherwise it will "
                              "automatically PASS your turn");
    case 8:
        return QStringLiteral("Sabilot Info.");
    // The shortcuts are repeated in the prose of other topics, so a changed key has to be edited
    // there too: F2 under New Game, Resume and Shared Folder, H under Hint, Ctrl+Z and Ctrl+N
    // under Undo.
    case 9:
        return QStringLiteral("Your hand takes the keys when your turn begins:") + Break +
               QStringLiteral("Left and Right (Home and End) - move the yellow frame over your "
                              "cards") +
               Break + QStringLiteral("Space - mark or unmark the framed card") + Break +
               QStringLiteral("Return - drop the marked cards") + Break +
               QStringLiteral("Alt+P - pass") + Break +
               QStringLiteral("Tab - go on to the buttons") + Break + Break +
               QStringLiteral("F2 - New Game") + Break + QStringLiteral("H - Hint") + Break +
               QStringLiteral("Ctrl+Z - Undo Move in single play") + Break +
               QStringLiteral("Ctrl+N - New Deal in single play") + Break +
               QStringLiteral("F11 - full screen and back") + Break +
               QStringLiteral("F1 - this help") + Break + QStringLiteral("Ctrl+Q - Exit") + Break +
               Break + QStringLiteral("Escape closes every window that has a Close button.");
    case 10:
        return QStringLiteral("Game -> Hint (H) marks, on your turn in single play, the cards the "
                              "strong computer player would play from your seat, seeing only what "
                              "you see; then click Drop. When it would pass, the status line says "
                              "so.");
    // How a deal with Undo or an abandoned deal is counted is told here and again under
    // Statistics, and Resume also speaks of a deal left under way. Keep the three texts in step
    // when the counting changes.
    case 11:
        return QStringLiteral("Game -> Undo Move (Ctrl+Z) takes back, in single play, your last "
                              "move and the computer moves made since, and gives you the turn "
                              "again. Use it as often as you like; there is none in a network "
                              "game.") +
               Break + Break +
               QStringLiteral("A deal in which you used Undo does not count as won or lost in "
                              "Statistics: it counts only under Deals with Undo.") +
               Break + Break +
               QStringLiteral("Game -> New Deal (Ctrl+N) deals anew in single play, the scores as "
                              "they are. It asks first while a deal is under way: the deal you "
                              "leave scores nothing and counts as lost in Statistics (or under "
                              "Deals with Undo, when you used Undo in it).");
    case 12:
        return QStringLiteral("An unfinished single player game is not lost on Exit or when the "
                              "window is closed: at the next start its deal comes back, dealt as "
                              "it was, with the scores, your name and the clock. It is kept at "
                              "every move, so even a crash loses at most the move being made.") +
               Break + Break +
               QStringLiteral("It is kept in the program's own settings folder, never in the "
                              "shared folder; a network game is not kept. A kept game that "
                              "cannot be read is put aside with a message, and F2 starts a new "
                              "game.") +
               Break + Break +
               QStringLiteral("To leave a kept game for another, single or network, press F2: "
                              "after a question every score starts again at zero, and a deal "
                              "under way counts as lost in Statistics.");
    case 13:
        return QStringLiteral(
                   "Game -> Strong Computer Players makes the computer seats think: from "
                   "the next deal each one tries every move it may make against many "
                   "guesses of the cards it has not seen, and plays the best. It sees "
                   "only what a player in its seat would.") +
               Break + Break +
               QStringLiteral("The choice is remembered and applies to single play only.");
    case 14:
        return QStringLiteral("Game -> Turn Time gives you 20 seconds for each turn, 60 seconds or "
                              "no limit. The choice is remembered and applies to single play "
                              "only; a network game always has 20 seconds.");
    case 15:
        return QStringLiteral("Game -> Speak Moves reads every move, your turn and the result of a "
                              "deal aloud, for a player without a screen reader; a screen reader "
                              "hears them anyway. It is off at first and remembered, and is there "
                              "when the program was built with speech.") +
               Break + Break +
               QStringLiteral("Game -> Pace sets how fast the computer seats move. Normal keeps "
                              "the table's usual rhythm; Relaxed lets each move wait until what "
                              "was said of the move before has been heard. With Speak Moves every "
                              "move waits for its words. When a screen reader is running the first "
                              "deal chooses Relaxed, and Turn Time No Limit, unless you chose "
                              "otherwise; the choice is remembered.");
    case 16:
        return QStringLiteral("View -> Last Plays opens a panel at the right of the table with "
                              "every move of the deal and each Buena Mano in order. The choice is "
                              "remembered.");
    case 17:
        return QStringLiteral("Game -> Statistics shows the deals you finished, single play and "
                              "network games apart: deals played and won, the share won, points in "
                              "total and per deal, wins doubled by a 2, and the best and the worst "
                              "deal.") +
               Break + Break +
               QStringLiteral("A deal in which you used Undo counts only under Deals with Undo, "
                              "apart from the other figures. A deal you leave for a new one with "
                              "New Deal counts as played and lost, with no points.") +
               Break + Break +
               QStringLiteral("The record is kept between runs; Reset clears it after you "
                              "confirm.");
    case 18:
        return QStringLiteral("View -> Card Back chooses the back of the cards: Any gives a new "
                              "back at random each deal, as at first; or choose the one back you "
                              "like. The choice is remembered.");
    case 19:
        return QStringLiteral("Game -> Sounds plays a sound when a card is laid, for a pass, when "
                              "your turn begins and at the end of a deal. It is off at first, and "
                              "the choice is remembered.");
    // The constant has to equal the place of "Shared Folder" in topics, which is 20 counted from
    // zero. The compiler refuses a value that another case already uses, but no other mismatch
    // with the title.
    case frmHelp::SharedFolderTopic:
        return QStringLiteral("Four players on a local network play through one folder that all "
                              "four computers reach: a Windows share, a Samba or NFS folder, or a "
                              "folder kept in step by a sync program such as Syncthing. No server "
                              "is needed.") +
               Break + Break +
               QStringLiteral("1. Each player presses F2, types a name and chooses Multi "
                              "Players.") +
               Break +
               QStringLiteral("2. All four type the same folder as the Shared Path, as their own "
                              "computer reaches it.") +
               Break + QStringLiteral("3. One player clicks Create: the game is there.") + Break +
               QStringLiteral(
                   "4. The other three need not press anything: the lobby finds the game "
                   "and takes a seat. The first deal starts when the fourth player "
                   "is seated.") +
               Break + Break +
               QStringLiteral("Every player needs to read and write the folder. Under Folder, "
                              "choose Synced folder when the folder is kept in step by a sync "
                              "program; the lobby also knows a Syncthing or Dropbox folder by "
                              "itself. A synced folder is slower: a move may take some seconds "
                              "to arrive, and a player is only reported lost after 40 seconds.") +
               Break + Break +
               QStringLiteral("Four friends in different places can share a folder with "
                              "Syncthing (syncthing.net), free on every system:") +
               Break +
               QStringLiteral("1. Each installs Syncthing and makes an empty folder, for example "
                              "Sabilot.") +
               Break +
               QStringLiteral("2. One of them adds that folder in Syncthing and shares it with "
                              "the other three, whose device IDs they send each other (Actions, "
                              "Show ID).") +
               Break +
               QStringLiteral("3. The other three accept the folder on their own Sabilot "
                              "folder. Wait until Syncthing shows every device Up to Date.") +
               Break +
               QStringLiteral("4. Then all four type their own copy of the folder as the Shared "
                              "Path, choose Synced folder, and play as above. Leave Syncthing "
                              "running for the whole game.");
    // A null string makes an empty label. A title added to topics without a case here therefore
    // shows its heading over a blank page and raises no error.
    default:
        return {};
    }
}

// The size is in points, so it follows the screen's font resolution while the label that uses it
// has a fixed pixel height. Where the family is not installed, Qt substitutes another one.
QFont titleFont() {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    return f;
}

// Serves both panels, which share one geometry, so the heading stays at the same spot when they
// are swapped. The label belongs to its parent, and the returned pointer is needed only by a
// caller that changes the text later.
QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(titleFont());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    l->setPalette(pal);
    l->setGeometry(0, 0, 297, 33);
    return l;
}

void whiteBackground(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    // A plain child widget does not paint its palette's Window colour by itself; without this flag
    // the white set above would not show and the parent's background would come through.
    w->setAutoFillBackground(true);
}

// One of the four suits, 32 x 32.
class SuitPicture final : public QWidget {
public:
    // The suit number is the card library's own, not the rank order of the game; buildRanksPanel
    // translates between the two.
    SuitPicture(int librarySuit, QWidget* parent)
        : QWidget(parent)
        , m_suit(librarySuit) {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The path is centred on (16, 16), the middle of the fixed 32 by 32 widget, so a changed
        // widget size needs a changed centre as well.
        p.fillPath(faces::suitPath(m_suit, QPointF(16, 16), 28),
                   faces::isRedSuit(m_suit) ? QColor(220, 0, 0) : Qt::black);
    }

private:
    int m_suit;
};

// An example play in our own faces at full size, fanned from the right edge like a hand: the
// row shows each card's corner index, which reads as on the table.
class PlayPicture final : public QWidget {
public:
    // The cards are taken by value and moved in, so the picture keeps its own copy and does not
    // depend on the row it was made from.
    PlayPicture(std::vector<CardIndex> cards, QWidget* parent)
        : QWidget(parent)
        , m_cards(std::move(cards)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int Step = 13;
        constexpr int LastShows = 14;
        const int n = static_cast<int>(m_cards.size());
        // Works back from the right edge: the last card shows 14 pixels and each one before it 13.
        // In the 70 pixel wide picture, five cards start at 70 - 14 - 52 = 4, three at 30 and two
        // at 43, so all rows end flush right however many cards they hold.
        const int left = width() - LastShows - Step * (n - 1);
        QPainter p(this);
        // Painting runs from left to right, so each card covers the one before it except for its
        // first 13 pixels. Whatever of a card lies beyond the widget is clipped, which is how a
        // full-size face fits a low row. The device pixel ratio is passed on so that the face can
        // be rendered for high-density screens.
        for (int i = 0; i < n; ++i)
            p.drawPixmap(left + Step * i, 0,
                         cardPixmap(faceIndex(m_cards[i]), ModeFace, devicePixelRatioF()));
    }

private:
    std::vector<CardIndex> m_cards;
};

// Makes a one-line coloured label at a given point. A points value of zero or less keeps the
// default font size, as Qt accepts only positive sizes.
QLabel* text(const QString& t, QWidget* parent, QPoint at, QColor colour, bool bold = false,
             qreal points = 0) {
    auto* l = new QLabel(t, parent);
    QFont f = l->font();
    f.setBold(bold);
    if (points > 0)
        f.setPointSizeF(points);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(at);
    // The size is taken after the font is set, because callers read width() straight away to
    // centre or right-align the label.
    l->adjustSize();
    return l;
}

// The line runs from x = 4 to 341, a little past both margins of the text it separates, which lies
// between 8 and 337.
QFrame* rule(QWidget* parent, int y) {
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(4, y, 337, 2);
    return line;
}

// One row of the combination table. The name and description point at string literals, which live
// as long as the program, and are read as Latin-1, so other characters would come out wrong.
struct ComboRow {
    const char* name;
    const char* description;
    QColor colour;
    std::vector<CardIndex> example;
};

// Highest first, as the panel shows them.
const std::vector<ComboRow>& comboRows() {
    // Built once, on the first call, and then shared by reference. In the examples, numbers 13
    // apart have the same rank in another suit: 6, 19, 32 and 45 are the four of a kind, with 2 as
    // the single card. The straight 3, 43, 18, 32, 7 reduces to 3, 4, 5, 6, 7 when multiples of 13
    // are taken off, so its ranks follow on although the suits are mixed.
    static const std::vector<ComboRow> rows = {
        {"Royal",
         "consists of 5 cards of the same suit in sequential",
         QColor(0, 0, 64),
         {21, 22, 23, 24, 25}},
        {"Quadro",
         "Four cards of the same rank with any single",
         QColor(0, 0, 128),
         {6, 19, 32, 45, 2}},
        {"Full House",
         "Three cards of the same rank with a pair",
         QColor(0, 0, 192),
         {12, 25, 38, 3, 42}},
        {"Flushes", "Any 5 cards of the same suit", QColor(0, 0, 255), {27, 30, 33, 36, 38}},
        {"Straight", "Any 5 cards in sequential order", QColor(0, 0, 255), {3, 43, 18, 32, 7}},
        {"Trio", "Three matching rank cards", QColor(128, 128, 255), {8, 34, 47}},
        {"Pairs", "Two matching rank cards", QColor(128, 128, 255), {24, 50}},
    };
    return rows;
}

// Puts the picture panel into words for a screen reader. The combinations come from comboRows, but
// the suit and rank orders are written out here a second time, so a change to those in
// buildRanksPanel must be repeated here.
QString ranksReading() {
    QString out =
        QStringLiteral("Suit Ranks, lowest to highest: clubs, spades, hearts, diamonds. "
                       "Card Ranks, lowest to highest: 3, 4, 5, 6, 7, 8, 9, 10, Jack, Queen, "
                       "King, Ace, 2. "
                       "Combination, highest first:");
    // Each row adds a sentence such as " Trio, Three matching rank cards." Both values go into one
    // arg call, so a percent sign in the name could not be taken for a placeholder.
    for (const ComboRow& row : comboRows())
        out += QStringLiteral(" %1, %2.")
                   .arg(QString::fromLatin1(row.name), QString::fromLatin1(row.description));
    return out;
}

// Lays out the panel from top to bottom at fixed pixel positions: suits, ranks, then combinations.
// The widgets are children of the panel and are deleted with it, so the pointers kept here serve
// only for placing them.
QWidget* buildRanksPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    whiteBackground(panel);
    const QColor red(255, 0, 0);
    titleLabel(QStringLiteral("Card Ranks"), panel);

    text(QStringLiteral("Suit Ranks"), panel, {8, 60}, red, true);
    // Clubs, spades, hearts, diamonds in the library's numbering.
    const int suits[] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
        (new SuitPicture(suits[i], panel))->move(120 + 56 * i, 52);
    auto* lowest = text(QStringLiteral("Lowest"), panel, {0, 38}, Qt::black, false, 7);
    // The label's width depends on the font, so it is made at x = 0 first and then centred. 136 is
    // the middle of the first suit picture (120 + 16), and 304 below is that of the last (288 +
    // 16).
    lowest->move(136 - lowest->width() / 2, 38);
    auto* highest = text(QStringLiteral("Highest"), panel, {0, 38}, Qt::black, false, 7);
    highest->move(304 - highest->width() / 2, 38);

    rule(panel, 92);
    text(QStringLiteral("Lowest"), panel, {96, 98}, Qt::black, false, 7);
    auto* ranksHighest = text(QStringLiteral("Highest"), panel, {0, 98}, Qt::black, false, 7);
    // 337 is the common right edge of the panel: this label, the one in the combination part, the
    // row of ranks (96 + 241) and the example pictures (267 + 70) all end there.
    ranksHighest->move(337 - ranksHighest->width(), 98);
    text(QStringLiteral("Card Ranks"), panel, {8, 116}, red, true);
    auto* ranks =
        text(QStringLiteral("3 4 5 6 7 8 9 10 J Q K A 2"), panel, {96, 110}, Qt::black, true, 12);
    // The label is widened beyond its natural size so that justified alignment has room to spread
    // the ranks between "Lowest" on the left and "Highest" on the right. The height stays as
    // adjustSize found it.
    ranks->setGeometry(96, 110, 241, ranks->height());
    ranks->setAlignment(Qt::AlignJustify);

    rule(panel, 138);
    text(QStringLiteral("Combination"), panel, {8, 144}, red, true);
    auto* comboHighest = text(QStringLiteral("Highest"), panel, {0, 146}, Qt::black, false, 7);
    comboHighest->move(337 - comboHighest->width(), 146);

    // Each row takes 32 pixels: the name, the description 14 lower, and a picture 30 high, which
    // leaves a gap of 2. The seven rows start at 162 to 354 and the last picture ends at 384,
    // within the panel's height of 393; an eighth row would not fit.
    int y = 162;
    for (const ComboRow& row : comboRows()) {
        text(QString::fromLatin1(row.name), panel, {8, y}, row.colour, true);
        auto* description =
            text(QString::fromLatin1(row.description), panel, {8, y + 14}, row.colour, false, 7.5);
        // From x = 8 this width ends at 266, just before the picture at 267, so the two do not
        // overlap.
        description->setFixedWidth(258);
        auto* picture = new PlayPicture(row.example, panel);
        picture->setGeometry(267, y, 70, 30);
        y += 32;
    }
    return panel;
}

} // namespace

// Builds the widgets first, then loads the list, and connects the selection signal last. The order
// matters because TheContent uses both panels and their labels without checking that they exist.
frmHelp::frmHelp(ProgramContext& m, QWidget* mainWindow)
    : DialogWindow(m, mainWindow, TableWhileOpen::Disabled, {545, 451}) {
    setWindowTitle(QStringLiteral("Sabilot Help"));

    auto* icon = new QLabel(this);
    icon->setGeometry(0, 0, 48, 48);
    // If the application has no window icon, the pixmap is null and the label stays blank.
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));

    auto* contents = new QGroupBox(QStringLiteral("Contents"), this);
    contents->setGeometry(8, 56, 161, 257);
    lstContents = new QListWidget(contents);
    lstContents->setGeometry(8, 16, 145, 225);
    lstContents->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the scroll bar off, an entry wider than the list cannot be scrolled into view. A new
    // title has to fit the 145 pixels, three leading spaces included.
    lstContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The longest entry fits the list's width in a condensed face.
    QFont listFont = lstContents->font();
    listFont.setStretch(QFont::SemiCondensed);
    lstContents->setFont(listFont);

    contentArea = new QFrame(this);
    contentArea->setGeometry(176, 8, 361, 407);
    contentArea->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    whiteBackground(contentArea);

    // Same geometry as ranksPanel below. Both lie on one another in contentArea, so just one of
    // them may be visible at a time; TheContent sees to that.
    textPanel = new QWidget(contentArea);
    textPanel->setGeometry(8, 8, 345, 393);
    whiteBackground(textPanel);
    // Made empty, as TheContent sets the title for the topic chosen. The picture panel needs a
    // title of its own because this one is hidden together with textPanel.
    lblTitle = titleLabel({}, textPanel);
    lblContent = new QLabel(textPanel);
    lblContent->setGeometry(8, 32, 329, 345);
    // Plain text keeps Qt from guessing at markup in the topics, which contain signs such as "->",
    // and lets the line breaks stand as written.
    lblContent->setTextFormat(Qt::PlainText);
    lblContent->setWordWrap(true);
    lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tab reaches the text, which a reader then says whole; the keys move a caret through it.
    lblContent->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblContent->setFocusPolicy(Qt::StrongFocus);

    ranksPanel = buildRanksPanel(contentArea);
    ranksPanel->setGeometry(8, 8, 345, 393);
    // The panel is pictures and short labels: a reader gets it as one text.
    ranksPanel->setFocusPolicy(Qt::StrongFocus);
    ranksPanel->setAccessibleName(QStringLiteral("Card Ranks"));
    // The reading is set once, which is enough because the panel's content does not change after
    // it is built.
    ranksPanel->setAccessibleDescription(ranksReading());

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    // Ends at x = 537, level with the right edge of contentArea (176 + 361), and sits below its
    // bottom edge at 415.
    cmdClose->setGeometry(464, 424, 73, 25);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setKeyButtons(cmdClose, cmdClose);

    Form_Load();
    // Connected after Form_Load, so choosing the first row there does not also run TheContent
    // through the signal.
    connect(lstContents, &QListWidget::currentRowChanged, this, &frmHelp::TheContent);
}

// Fills the list from topics in order, which makes the row number valid as an index into topics.
// It is meant to run once: a second call would add the titles again and break that match.
void frmHelp::Form_Load() {
    disableMainWindow();
    for (const QString& topic : topics)
        lstContents->addItem(topic);
    lstContents->setCurrentRow(0);
    // Called directly because the signal is not connected yet at this point; without it the window
    // would open with an empty title and both panels unsettled.
    TheContent(0);
}

// Opens the help at a given topic by moving the list's selection; the signal then brings up the
// content, so list and content agree. Asking for the row already selected sends no signal, and
// none is needed, since its content is showing.
void frmHelp::showTopic(int position) {
    lstContents->setCurrentRow(position);
}

// Shows the topic at a row of the list. The title loses the leading spaces that indent it there.
void frmHelp::TheContent(int position) {
    // The list reports row -1 when no item is current. Such a call leaves the present content
    // alone and keeps the index into topics within bounds.
    if (position < 0 || position >= static_cast<int>(topics.size()))
        return;
    // Starts from the text panel for each topic, so that leaving Card Ranks brings the text back;
    // the branch below swaps the panels again for that one topic.
    ranksPanel->hide();
    textPanel->show();
    lblTitle->setText(topics[position].trimmed());
    if (position == CardRanksTopic) {
        textPanel->hide();
        ranksPanel->show();
        // Leaves before the body text is set: lblContent keeps the previous topic's text, unseen
        // until the next text topic replaces it.
        return;
    }
    lblContent->setText(topicText(position));
}

} // namespace sabilot
