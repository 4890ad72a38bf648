// SPDX-License-Identifier: MIT
#include "tablefixture.h"

#include "rules/replay.h"
#include "table/savedgame.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace sabilot::test {
namespace {

// A game two deals in: scores of a deal won, and a deal under way after a few moves.
SavedGame someGame() {
    SavedGame game;
    // The accented letter, the quotes and the angle brackets put the text encoding and the JSON
    // escaping to the test along with the plain fields.
    game.playerName = QStringLiteral("Zoë \"Z\" <zed>");
    // Each score has its opposite under the swapped indices, 7 with -7 and -26 with 26, because a
    // text whose scores are not zero-sum is refused.
    game.points[1][2] = 7;
    game.points[2][1] = -7;
    game.points[3][4] = -26;
    game.points[4][3] = 26;
    SavedGame::DealUnderWay& d = game.deal.emplace();
    d.deck = deckWithOpener(5, 2);
    // The moves are really played from the same deck, since the parser refuses a list that does
    // not replay; one made up by hand could fail for that alone.
    Deal deal(d.deck);
    deal.sortHand(1);
    for (int i = 0; i < 6; ++i)
        deal.apply(deal.legalMoves().back());
    d.moves = movesOf(deal);
    d.backDesign = 61;
    d.strong = true;
    // In decimal this is 18364758544493064720, too large for a signed 64-bit integer and for a
    // double to hold in general without rounding. The text therefore carries it as a quoted
    // string, which a case below replaces.
    d.strongSeed = 0xfedcba9876543210u;
    d.undoUsed = true;
    d.countdown = 17;
    d.remarkIndex = 4;
    return game;
}

TEST(SavedGame, ReadsBackWhatItWrote) {
    const SavedGame game = someGame();
    // Without a pass among the moves the round trip would leave that kind of move untried.
    ASSERT_TRUE(std::any_of(game.deal->moves.begin(), game.deal->moves.end(),
                            [](const Move& m) { return m.isPass(); }));
    EXPECT_EQ(parseSavedGame(savedGameText(game)), game);
    SavedGame between = game;
    // Between deals there are scores but no deal, and that must read back as no deal rather than
    // an empty one.
    between.deal.reset();
    EXPECT_EQ(parseSavedGame(savedGameText(between)), between);
}

TEST(SavedGame, ATextThatIsNotAGameThatAddsUpIsNone) {
    const QString good = QString::fromUtf8(savedGameText(someGame()));
    // Swaps every occurrence of one piece of the good text, so each case has one thing wrong. The
    // check names a pattern that no longer occurs, for instance after a change of indentation.
    auto with = [&](const char* from, const char* to) {
        QString text = good;
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        EXPECT_NE(text, good) << from;
        return text.toUtf8();
    };
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.left(good.size() / 2).toUtf8()},
        {"another program's JSON", "{\"kind\": \"notes\", \"version\": 1}"},
        {"a later version", with("\"version\": 1", "\"version\": 2")},
        {"scores that are not zero-sum", with("-26", "-25")},
        {"a fraction", with("-26", "-26.5")},
        {"a back that is none", with("\"back\": 61", "\"back\": 63")},
        {"a clock past its range", with("\"countdown\": 17", "\"countdown\": 101")},
        {"a seed that is no number", with("\"18364758544493064720\"", "\"x\"")},
        {"a card dealt twice", with("\"deck\": [\n", "\"deck\": [\n            2,\n")},
        {"a move that does not replay",
         with("\"moves\": [\n", "\"moves\": [\n            null,\n")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseSavedGame(c.text)) << c.what;
}

TEST(SavedGame, OnlyAPlainFileIsReadAndAnythingElseIsPutAside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("game.json"));
    const QString aside = path + QStringLiteral(".unreadable");
    // A missing file is a status of its own, apart from one that is there but cannot be used.
    EXPECT_EQ(readSavedGame(path).status, SavedGameRead::Status::None);

    ASSERT_TRUE(writeSavedGame(path, someGame()));
    const SavedGameRead read = readSavedGame(path);
    EXPECT_EQ(read.status, SavedGameRead::Status::Read);
    EXPECT_EQ(read.game, someGame());

    // A FIFO in its place must not freeze the start; a link is not followed.
    QFile::remove(path);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(readSavedGame(path).status, SavedGameRead::Status::Unreadable);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFileInfo(aside).exists());
    const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
    ASSERT_TRUE(writeSavedGame(target, someGame()));
    // The link can be made because the FIFO was moved off this path. Its target is a valid game,
    // so only its being a link can make the read fail, and the target must stay where it is.
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_EQ(readSavedGame(path).status, SavedGameRead::Status::Unreadable);
    EXPECT_TRUE(QFile::exists(target));
}

} // namespace
} // namespace sabilot::test
