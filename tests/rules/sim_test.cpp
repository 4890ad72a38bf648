// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "simtool.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace sabilot;
using namespace sabilot::sim;

// Checks the simulator from the inside out: single batch requests, a stream of them, option
// parsing, whole runs and the command line. Most checks compare text, so a changed space or line
// break in an answer can fail here. Where no fixed text is possible, one run is the yardstick for
// another: the same seed on more threads, or a trace against the batch answers for the same decks.
// Runs write to string streams of their own, so the tests share no state.
TEST(BatchProtocol, AnswersTheDocumentedExamples) {
    struct Case {
        const char* request;
        const char* answer;
    };
    // A card is a number from 0 to 51, thirteen to a suit, with 2 as the 3 of clubs and 100 as an
    // empty slot; answers name positions in the list, not cards. In the first choose case the
    // table shows 47, a nine. The hand's 21 is a nine of a lower suit and 48 is a ten, which wins
    // more cheaply than the 2 at the end. The ten sits at position 2, hence play 2.
    const Case cases[] = {
        {"validate 0 1 | 7 20 | 4 17 | 4 17 30 1 100 100 100 100 100 100 100 100 100",
         "refused Your card is lower\n"},
        {"validate 1 1 | - | 15 28 | 2 15 28 5 9 100 100 100 100 100 100 100 100",
         "refused Drop your lowest card the 3 of clubs\n"},
        {"search 0 8 3 16 29 42", "found 801 1 2 3 4 0\n"},
        {"choose 3 | 47 | 3 21 48 1 100 100 100 100 100 100 100 100 100", "play 2\n"},
        // More of each kind of answer.
        {"validate 0 0 | 7 20 | 4 17 30 | 100 100 100 100 100 100 100 100 100 100 100 100 100",
         "refused Drop  2 Card/s\n"},
        {"validate 0 1 | - | 4 17 | 4 17 30 1 100 100 100 100 100 100 100 100 100", "ok\n"},
        {"validate 0 1 | 100 100 | 4 17 | 4 17 30 1 100 100 100 100 100 100 100 100 100", "ok\n"},
        {"search 1 2 4 17 30 43", "found 802 1 2 3 4 0\n"},
        {"search 2 2 4 17 30 43", "none\n"},
        {"search 0 4 17 30 43", "found 802 0 1 2 3 -\n"},
        {"search 0 100 7 100 8 9 10 11", "found 1007 1 3 4 5 6\n"},
        {"choose 12 | - | 2 28 100 100 100 100 100 100 100 100 100 100 100", "play 0 1\n"},
        {"choose 12 | 40 | 2 28 100 100 100 100 100 100 100 100 100 100 100", "pass\n"},
        // A topIndex that claims more cards than the hand shows lets four of a kind go out
        // without a fifth card.
        {"choose 12 | - | 4 17 30 43 100 100 100 100 100 100 100 100 100", "play 0 1 2 3 -\n"},
        {"", ""},
        {"   \r", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(answerRequest(c.request), c.answer);
    }
}

TEST(BatchProtocol, AnswersMalformedRequestsWithOneErrorLine) {
    const std::string hand = " 2 15 28 5 9 100 100 100 100 100 100 100 100";
    // The first number of search must fit a byte, so 256 is refused, and a topIndex runs from 0 to
    // 12. The empty card 100 may stand on a validate table, as above, but is refused as a
    // candidate and as the choose table. The last deal has the right count of 52 numbers but names
    // 0 twice and 1 not at all, so counting alone would not catch it.
    const std::vector<std::string> requests = {
        "play 1 2",
        "search",
        "search 0",
        "search x 1 2",
        "search 256 1 2",
        "search 0 52",
        "search 0 1 -3",
        "validate 2 1 | - | 2 |" + hand,
        "validate 0 | - | 2 |" + hand,
        "validate 0 0 | - | 2",
        "validate 0 0 | - | |" + hand,
        "validate 0 0 | - | 1 2 3 4 5 6 |" + hand,
        "validate 0 0 | - | 100 |" + hand,
        "validate 0 0 | - | 2 2 |" + hand,
        "validate 0 0 | 1 2 3 4 5 6 | 2 |" + hand,
        "validate 0 0 | - | 2 | 2 15 28",
        "validate 0 0 | - | 2 |" + hand + " 100",
        "validate 0 0 | - | 2 | 2 2 28 5 9 100 100 100 100 100 100 100 100",
        "choose 13 | - |" + hand,
        "choose -1 | - |" + hand,
        "choose 3 | - | 100 100 100 100 100 100 100 100 100 100 100 100 100",
        "choose 3 | 100 |" + hand,
        "choose 3 |" + hand,
        "deal 0 1 2",
        "deal 0 0 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
        "30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51",
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r);
        const std::string answer = answerRequest(r);
        // The word error, its space and the line break make 7 characters, so a longer answer has a
        // message in it. Stopping here also keeps size() - 1 below from wrapping on an empty
        // string.
        ASSERT_GT(answer.size(), 7u);
        EXPECT_EQ(answer.rfind("error ", 0), 0u);
        EXPECT_EQ(answer.find('\n'), answer.size() - 1);
    }
}

TEST(BatchProtocol, GoesOnAfterAnErrorAndSkipsBlankLines) {
    std::istringstream in("search 0 8 3 16 29 42\n\nbogus\n\nsearch 2 2 4 17 30 43\n");
    std::ostringstream out;
    runBatch(in, out);
    EXPECT_EQ(out.str(), "found 801 1 2 3 4 0\n"
                         "error unknown request 'bogus' (expected search, validate, choose or "
                         "deal)\n"
                         "none\n");
}

TEST(BatchProtocol, PlaysGoldenDeals) {
    for (const char* name : {"deal_ordered.txt", "deal_shuffled7.txt", "deal_shuffled2026.txt"}) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(SABILOT_GOLDEN_DIR) + "/" + name);
        ASSERT_TRUE(file) << "missing golden file";
        std::string request;
        // The first line of a golden file is the request and all that follows is its answer.
        // Reading that line first leaves the stream at the start of the answer, which rdbuf() then
        // copies unchanged, line breaks included.
        std::getline(file, request);
        std::stringstream expected;
        expected << file.rdbuf();
        EXPECT_EQ(answerRequest(request), expected.str());
    }
}

TEST(PlayOptions, RefusesMalformedOptions) {
    // --deals is required, so an empty list and a lone --trace both fail. Counts of deals and
    // threads start at 1. Strong seats run from 1 to 4, so 5 is refused, as is a comma with no
    // seat beside it.
    const std::vector<std::vector<std::string_view>> bad = {
        {},
        {"--deals"},
        {"--deals", "0"},
        {"--deals", "x"},
        {"--deals", "-4"},
        {"--deals", "3", "--seed"},
        {"--deals", "3", "--fast"},
        {"--trace"},
        {"--deals", "3", "--strong"},
        {"--deals", "3", "--strong", "5"},
        {"--deals", "3", "--strong", "x"},
        {"--deals", "3", "--strong", ","},
        {"--deals", "3", "--threads", "0"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parsePlayOptions(args, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    const std::vector<std::string_view> good = {"--seed", "9", "--trace", "--deals", "3"};
    const auto o = parsePlayOptions(good, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->deals, 3u);
    EXPECT_EQ(o->seed, 9u);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_TRUE(o->trace);
    EXPECT_FALSE(o->rotate);
    EXPECT_EQ(o->strong, (std::array<bool, 5>{}));

    const std::vector<std::string_view> strong = {"--deals",  "3",         "--strong", "1,3",
                                                  "--rotate", "--threads", "2"};
    const auto s = parsePlayOptions(strong, error);
    ASSERT_TRUE(s);
    // The array is indexed by seat number, so element 0 belongs to no seat and 1,3 sets elements 1
    // and 3.
    EXPECT_EQ(s->strong, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_TRUE(s->rotate);
    EXPECT_EQ(s->threads, 2u);
}

TEST(PlayCommand, StrongSeatsGiveTheSameResultsOnAnyNumberOfThreads) {
    auto summary = [](unsigned threads) {
        PlayOptions o;
        o.deals = 4;
        o.seed = 3;
        o.seedGiven = true;
        o.strong[2] = true;
        o.rotate = true;
        o.threads = threads;
        std::ostringstream out;
        runPlay(o, out);
        // Everything but the clock's figures.
        std::istringstream lines(out.str());
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("deals per second", 0) != 0 && line.rfind("strong decisions", 0) != 0)
                kept += line + "\n";
        return kept;
    };
    const std::string one = summary(1);
    // Results must depend on the seed alone, not on which thread played a deal or in what order
    // the threads finished.
    EXPECT_EQ(summary(3), one);
    for (const char* line : {"strong seats: 2 (moved on by one seat each deal)\n", "seat 1: ",
                             "seat 4: ", "strong: ", "computer: ", " points per deal (95% CI "})
        EXPECT_NE(one.find(line), std::string::npos) << line;
}

TEST(PlayCommand, ComputerSeatsGiveTheSameResultsOnAnyNumberOfThreads) {
    auto summary = [](unsigned threads, std::ostream* progress) {
        PlayOptions o;
        // 3000 deals do not divide evenly among the 7 threads used below: 7 times 428 is 2996,
        // which leaves 4 over, so the threads cannot all play the same number.
        o.deals = 3000;
        o.seed = 5;
        o.seedGiven = true;
        o.threads = threads;
        std::ostringstream out;
        runPlay(o, out, progress);
        std::istringstream lines(out.str());
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("deals per second", 0) != 0)
                kept += line + "\n";
        return kept;
    };
    const std::string one = summary(1, nullptr);
    std::ostringstream progress;
    EXPECT_EQ(summary(2, &progress), one);
    EXPECT_EQ(summary(7, nullptr), one);
    // A progress line, if one was due, is cleared again at the end.
    const std::string shown = progress.str();
    if (!shown.empty()) {
        // These four characters return to the start of the line and erase to its end. The test for
        // an empty string has to come first, because substr throws when size() - 4 wraps round.
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");
    }

    // Standard error here is no terminal: only the summary is written.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string_view> args = {"play", "--deals", "50", "--threads", "2"};
    EXPECT_EQ(runSim(args, in, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("deals: 50\n"), std::string::npos);
}

TEST(PlayCommand, TracesEachDealAsTheBatchAnswerAndSummarises) {
    PlayOptions o;
    o.deals = 3;
    o.seed = 11;
    o.seedGiven = true;
    o.trace = true;
    std::ostringstream out;
    runPlay(o, out);

    // One generator serves all three decks, as the trace expects; a new one with the same seed for
    // each deal would shuffle the same deck three times.
    SeededRandom random(11);
    std::string expected;
    for (int d = 0; d < 3; ++d) {
        const Deck deck = shuffleDeck(random);
        std::string request = "deal";
        for (int i = 0; i < CardCount; ++i) {
            request += ' ';
            request += std::to_string(deck[i]);
        }
        expected += answerRequest(request);
    }
    const std::string text = out.str();
    // This has to stop the test on a mismatch: if the text were shorter than expected, the substr
    // below would throw.
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    const std::string summary = text.substr(expected.size());
    for (const char* line :
         {"deals: 3\n", "seed: 11\n", "deals per second: ", "wins per seat: 1: ",
          "average cards left per losing seat: ", "doubled deals: ", "average moves per deal: "})
        EXPECT_NE(summary.find(line), std::string::npos) << line;
}

TEST(SimCommandLine, HelpsAndRefusesUnknownCommands) {
    struct Case {
        std::vector<std::string_view> args;
        int status;
        bool help;
    };
    // batch takes no options, so --deals is refused there though play knows it. An empty command
    // line is an error with status 2, not a request for help.
    const Case cases[] = {
        {{"--help"}, 0, true},
        {{}, 2, false},
        {{"simulate"}, 2, false},
        {{"batch", "--deals", "3"}, 2, false},
        {{"play", "--deals", "zero"}, 2, false},
    };
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runSim(c.args, in, out, err), c.status);
        if (c.help) {
            EXPECT_EQ(out.str(), helpText());
            EXPECT_NE(out.str().find("play --deals N [--seed S] [--trace]"), std::string::npos);
        } else {
            const std::string e = err.str();
            EXPECT_EQ(e.rfind("sabilot-sim: ", 0), 0u);
            EXPECT_EQ(e.find('\n'), e.size() - 1);
        }
    }
}
