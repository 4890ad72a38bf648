// SPDX-License-Identifier: MIT
#include "network/gamefiles.h"

#include <gtest/gtest.h>

#include <numeric>

namespace sabilot::gamefiles {
namespace {

// Place p holds card p for 0 to 51. The last place keeps what emptyDeck put there, which the deck
// tests below need to be the end mark 100.
Deck orderedDeck() {
    Deck d = emptyDeck();
    std::iota(d.begin(), d.begin() + 52, CardIndex{0});
    return d;
}

// signedForm puts a blank where a minus sign would stand; printedForm adds a blank after the
// number as well. The file formats below are built on these exact bytes, so a change here changes
// what other programs read.
TEST(GameFiles, NumberForms) {
    EXPECT_EQ(signedForm(15), " 15");
    EXPECT_EQ(signedForm(0), " 0");
    EXPECT_EQ(signedForm(-3), "-3");
    EXPECT_EQ(printedForm(7), " 7 ");
    EXPECT_EQ(printedForm(100), " 100 ");
}

TEST(GameFiles, NumbersParseWithOrWithoutBlanksAndOnlyInRange) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    // All cases use the range 0 to 4. "-0" shows that a minus sign is allowed in itself, so "-1"
    // fails on the range, while "+4" fails on its form. The last number does not fit an int and
    // must be refused, not wrapped into the range.
    const Case cases[] = {{"4", 4},
                          {" 4", 4},
                          {" 4 ", 4},
                          {"\t4", 4},
                          {"-0", 0},
                          {"", std::nullopt},
                          {" ", std::nullopt},
                          {"5", std::nullopt},
                          {"-1", std::nullopt},
                          {"4x", std::nullopt},
                          {"4 4", std::nullopt},
                          {"+4", std::nullopt},
                          {"99999999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parseNumber(c.text, 0, 4), c.want) << '"' << c.text << '"';
}

// Seat 1 is written without a leading blank and the later seats with one; the reader takes either
// form, and a missing line end too.
TEST(GameFiles, JoinFileBytesAndReading) {
    EXPECT_EQ(writeJoinFile(1, "Ann"), "1Ann\r\n");
    EXPECT_EQ(writeJoinFile(2, "Bob"), " 2Bob\r\n");
    EXPECT_EQ(writeJoinFile(3, "You"), " 3You\r\n");
    EXPECT_EQ(readJoinFile(" 2Bob\r\n"), (JoinLine{2, "Bob"}));
    EXPECT_EQ(readJoinFile("1Ann"), (JoinLine{1, "Ann"}));
    // A name from another program is kept as it stands, markup included.
    EXPECT_EQ(readJoinFile(" 4<b>x</b>\r\n"), (JoinLine{4, "<b>x</b>"}));
    // An empty name is still a valid join line; only the seat number is required.
    EXPECT_EQ(readJoinFile("  3\r\n"), (JoinLine{3, ""}));
    // Nothing to read, a seat outside 1 to 4, or a name with no number before it.
    for (const char* bad : {"", "\r\n", "5Eve\r\n", "0Eve\r\n", "Ann\r\n", "-2Bob\r\n"})
        EXPECT_FALSE(readJoinFile(bad)) << bad;
    // One byte over the limit is refused as a whole; the name is not cut to fit.
    EXPECT_FALSE(readJoinFile("2" + std::string(MaxNameBytes + 1, 'x')));
    EXPECT_EQ(readFirstLine("1Ann\r\nrest"), std::nullopt) << "a join file has one line";
}

// The lines already carry their seat numbers in the join file's form; the writer only adds the
// line ends.
TEST(GameFiles, NamesFileBytesAndReading) {
    const std::array<std::string, 4> lines{"1Ann", " 2Bob", " 3Cat", " 4Dan"};
    const std::string bytes = writeNamesFile(lines);
    EXPECT_EQ(bytes, "1Ann\r\n 2Bob\r\n 3Cat\r\n 4Dan\r\n");
    const auto read = readNamesFile(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::vector<std::string>(lines.begin(), lines.end()));
    // Six lines are the most the reader takes, though the writer makes four. A bare line feed ends
    // a line as well as "\r\n" does.
    EXPECT_TRUE(readNamesFile("1a\n2b\n3c\n4d\n5e\n6f\n"));
    EXPECT_FALSE(readNamesFile("1a\n2b\n3c\n4d\n5e\n6f\n7g\n")) << "at most six lines";
    EXPECT_FALSE(readNamesFile(""));
}

TEST(GameFiles, DeckFileBytesAndRoundTrip) {
    Deck deck = orderedDeck();
    // Only the 52 cards are reversed, so the end mark stays last. Card 51 is then the first line
    // and card 0 the one before the mark.
    std::reverse(deck.begin(), deck.begin() + 52);
    const std::string bytes = writeDeckFile(deck);
    EXPECT_TRUE(bytes.starts_with(" 51 \r\n 50 \r\n"));
    EXPECT_TRUE(bytes.ends_with(" 0 \r\n 100 \r\n"));
    // 52 cards and the mark line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 53);
    EXPECT_EQ(readDeckFile(bytes), deck);
}

TEST(GameFiles, DeckReaderTakesOnlyACompletePermutation) {
    const std::string good = writeDeckFile(orderedDeck());
    std::string bare; // numbers without blanks, as another program may write them
    for (int p = 0; p < 52; ++p)
        bare += std::to_string(p) + "\r\n";
    EXPECT_EQ(readDeckFile(bare + "100\r\n"), orderedDeck());
    EXPECT_EQ(readDeckFile(bare + "100"), orderedDeck()) << "last line without its end";

    // The blanks on both sides make the search find card 1's own line and not the digit inside 10
    // or 51. The deck then has 0 twice and no 1, with the line count unchanged.
    std::string duplicate = good;
    duplicate.replace(duplicate.find(" 1 "), 3, " 0 ");
    std::string outOfRange = good;
    // 52 is the first value past the last card, 51.
    outOfRange.replace(outOfRange.find(" 1 "), 3, " 52 ");
    // Still 53 lines, so that only the wrong mark can be the reason for refusing it.
    std::string noMark = good.substr(0, good.rfind(" 100 ")) + " 99 \r\n";
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),     // still being written
        good.substr(0, good.rfind(" 100 ")), // 52 lines
        good + " 100 \r\n",                  // 54 lines
        duplicate,
        outOfRange,
        noMark,
        std::string(MaxFileBytes + 1, ' '),
    };
    // The size identifies a failing case, since a whole deck would flood the output.
    for (const std::string& c : cases)
        EXPECT_FALSE(readDeckFile(c)) << c.size();
}

TEST(GameFiles, MoveFileBytes) {
    EXPECT_EQ(writeMoveFile({3, false, {2, 15}}), " 3\r\n 2\r\n 15\r\n~\r\n");
    EXPECT_EQ(writeMoveFile({4, true, {}}), " 4\r\n100\r\n~\r\n");
    EXPECT_EQ(writeMoveFile({2, true, {}}), " 2\r\n100\r\n~\r\n");
    const std::string five = writeMoveFile({1, false, {2, 3, 4, 5, 6}});
    // One seat line, five cards and the closing "~".
    EXPECT_EQ(std::count(five.begin(), five.end(), '\n'), 7);
}

TEST(GameFiles, MoveReader) {
    struct Case {
        const char* bytes;
        std::optional<MoveRecord> want;
    };
    // The accepted forms differ only in blanks and in the last line end. Each refused one breaks a
    // rule of the format, so a reader that loosens one rule fails on its own case.
    const Case cases[] = {
        {" 3\r\n 2\r\n 15\r\n~\r\n", MoveRecord{3, false, {2, 15}}},
        {"3\r\n2\r\n15\r\n~", MoveRecord{3, false, {2, 15}}},
        {" 4\r\n100\r\n~\r\n", MoveRecord{4, true, {}}},
        {" 4 \r\n 100 \r\n~\r\n", MoveRecord{4, true, {}}},
        {" 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n~\r\n", MoveRecord{1, false, {2, 3, 4, 5, 6}}},
        {" 3\r\n 2\r\n 15\r\n", std::nullopt},                             // incomplete: no "~"
        {" 3\r\n~\r\n", std::nullopt},                                     // no card, no pass
        {" 5\r\n 2\r\n~\r\n", std::nullopt},                               // no such seat
        {" 3\r\n 52\r\n~\r\n", std::nullopt},                              // no such card
        {" 3\r\n 2\r\n 2\r\n~\r\n", std::nullopt},                         // one card twice
        {" 3\r\n 2\r\n100\r\n~\r\n", std::nullopt},                        // a pass among cards
        {" 1\r\n 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n~\r\n", std::nullopt}, // six cards
        {" 1\r\n~\r\n~\r\n~\r\n~\r\n~\r\n~\r\n~\r\n~\r\n~\r\n~\r\n", std::nullopt}, // 11 lines
        {" 3\r\n x\r\n~\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readMoveFile(c.bytes), c.want) << c.bytes;
}

// Same form as the seat number in a join file: no blank before 1, one before the others.
TEST(GameFiles, ReadyFile) {
    EXPECT_EQ(writeReadyFile(1), "1\r\n");
    EXPECT_EQ(writeReadyFile(3), " 3\r\n");
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(readReadyFile(writeReadyFile(s)), s);
    for (const char* bad : {"", "0\r\n", "5\r\n", "x\r\n", "\r\n"})
        EXPECT_FALSE(readReadyFile(bad)) << bad;
}

TEST(GameFiles, SideFilesRoundTrip) {
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so a reader going through a
    // signed int would fail here.
    EXPECT_EQ(readHeartbeat(writeHeartbeat(4000000000u)), 4000000000u);
    EXPECT_FALSE(readHeartbeat(" 12\r\n 13\r\n"));
    EXPECT_EQ(readHeartbeat(" 12\r\n"), 12u);
    EXPECT_FALSE(readHeartbeat("-1\r\n"));
    // The mark pairs a number with the checksum of the deck file's bytes; a line with the number
    // alone is refused below.
    const DeckMark mark{7, checksum(writeDeckFile(orderedDeck()))};
    EXPECT_EQ(readDeckMark(writeDeckMark(mark)), mark);
    EXPECT_FALSE(readDeckMark(" 7\r\n"));
    EXPECT_NE(checksum("a"), checksum("b"));
    const DealEnd end{3, 41, 4000000000u};
    EXPECT_EQ(writeDealEnd(end), " 3 41 4000000000\r\n");
    EXPECT_EQ(readDealEnd(writeDealEnd(end)), end);
    // In turn: a number short, the leading blank missing, a second line, and a field that is not a
    // number.
    for (const char* bad : {" 3 41\r\n", "3 41 7\r\n", " 3 41 7\r\n 1\r\n", " 3 x 7\r\n"})
        EXPECT_FALSE(readDealEnd(bad)) << bad;
}

TEST(GameFiles, MoveRecordsCarryTheirHistoryAndOnlyAWholeMarkIsTaken) {
    const MoveRecord move{3, false, {7, 20}};
    // The chain here stands for a history of one earlier move, a pass by seat 2.
    const RecordMark mark{4000000000u, 2, chainAfter(ChainStart, {2, true, {}})};
    const std::string bytes = writeMoveRecord(move, mark);
    // A record is the move file's bytes, unchanged, with one "#" line of three numbers after the
    // "~".
    EXPECT_EQ(bytes, writeMoveFile(move) + "#4000000000 2 " + std::to_string(mark.chain) + "\r\n");
    const std::optional<MoveRecordFile> back = readMoveRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->move, move);
    EXPECT_EQ(back->mark, mark);
    // The move file's own form is no record: a record planted by a program that knows only it.
    const std::string plain = writeMoveFile(move);
    // After the plain move come marks with two numbers, with four, without "#", with a letter and
    // with a doubled blank. The last has a whole mark, but before the "~" instead of after it.
    for (const std::string& bad :
         {plain, plain + "#1 2\r\n", plain + "#1 2 3 4\r\n", plain + "1 2 3\r\n",
          plain + "#1 x 3\r\n", plain + "#1  3\r\n", std::string(" 3\r\n#1 2 3\r\n~\r\n")})
        EXPECT_FALSE(readMoveRecord(bad)) << bad;
    // The chain tells apart the same moves in another order.
    const MoveRecord a{1, true, {}}, b{2, true, {}};
    // A plain sum over the moves would give the same value for both orders and fail here.
    EXPECT_NE(chainAfter(chainAfter(ChainStart, a), b), chainAfter(chainAfter(ChainStart, b), a));
    EXPECT_NE(chainAfter(ChainStart, a), ChainStart);
}

TEST(GameFiles, NamesSafeInFileNames) {
    struct Case {
        const char* typed;
        NameCheck check;
        const char* name;
    };
    // Changed means that something was dropped and a usable name is left; Refused means that
    // nothing is left or that the name is a Windows device name, in any case and with any
    // extension. COM10 is not such a name. An empty name becomes "You", but "..." does not. Line
    // ends must go because a name is stored in one line: "Ann\r\n2X" would otherwise start a
    // second. "Alexander" is cut to eight characters, and both bytes of the UTF-8 letter in
    // "J\xc3\xb6rg" are dropped.
    const Case cases[] = {
        {"Ann", NameCheck::Accepted, "Ann"},
        {"", NameCheck::Accepted, "You"},
        {"Mary Ann", NameCheck::Accepted, "Mary Ann"},
        {"A.B", NameCheck::Accepted, "A.B"},
        {"../etc", NameCheck::Changed, "etc"},
        {"a/b\\c", NameCheck::Changed, "abc"},
        {"*?<>|\":", NameCheck::Refused, ""},
        {".hidden", NameCheck::Changed, "hidden"},
        {"a..b", NameCheck::Changed, "a.b"},
        {"end.", NameCheck::Changed, "end"},
        {"tab\tx", NameCheck::Changed, "tabx"},
        {"Ann\r\n2X", NameCheck::Changed, "Ann2X"},
        {"NUL", NameCheck::Refused, ""},
        {"com1", NameCheck::Refused, ""},
        {"Con.txt", NameCheck::Refused, ""},
        {"COM10", NameCheck::Accepted, "COM10"},
        {"J\xc3\xb6rg", NameCheck::Changed, "Jrg"},
        {"Alexander", NameCheck::Changed, "Alexande"},
        {"...", NameCheck::Refused, ""},
    };
    for (const Case& c : cases) {
        const SafeName s = fileSafeName(c.typed);
        EXPECT_EQ(s.check, c.check) << c.typed;
        EXPECT_EQ(s.name, c.name) << c.typed;
        // A refused name is empty, so the check for safe names applies only to the other two
        // results.
        if (s.check != NameCheck::Refused) {
            EXPECT_TRUE(isFileSafe(s.name)) << c.typed;
        }
    }
    EXPECT_FALSE(isFileSafe(".."));
    EXPECT_FALSE(isFileSafe("a/b"));
    EXPECT_TRUE(isFileSafe("Bob"));
}

} // namespace
} // namespace sabilot::gamefiles
