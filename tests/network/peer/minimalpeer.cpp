// SPDX-License-Identifier: MIT
// Another program at the table: it knows the five game files and nothing else. It writes them
// in place (no temporary file), rewrites the move file after every move it applies, and
// deletes every file of its host name when it creates a game. The rules are the engine's.
//
// With --fast it makes its move 100 ms after it sees the one before, not 500 ms.
//
//   minimalpeer --folder DIR --name NAME [--create] --deals K --out FILE [--seed S] [--fast]
//               [--log FILE]
//
// --log FILE writes every move applied, with the wall clock in ms.
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/computer.h"
#include "rules/deal.h"
#include "rules/gamestate.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace sabilot;
namespace fs = std::filesystem;

namespace {

// Folder and game name joined, without a suffix. main sets it while taking a seat, and the move,
// deck and handshake paths are built on it, so it must be set before readDeck, readMove or
// writeMove runs.
std::string prefix; // gamePrefix

long long wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A leading blank stands where a minus sign would: 7 gives " 7" and -7 gives "-7". number() and
// joinDigit() both skip that blank when reading back.
std::string num(int n) {
    std::string out(1, n < 0 ? '-' : ' ');
    out += std::to_string(n < 0 ? -n : n);
    return out;
}

// Reads at most the given number of lines. A file that is missing and one that is empty both give
// an empty list, which the callers treat as "not there yet" and poll again. Binary mode leaves the
// CR of each CRLF in the line, so it is cut off by hand.
std::vector<std::string> readLines(const std::string& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < most && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Truncates first and then writes in place, so another program can catch the file empty or half
// written. The readers therefore check for a full line count or the closing "~".
void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines)
        out << l << "\r\n";
}

// The whole line must be one integer, with blanks allowed around it: " 12 " gives 12, while "12x",
// "~" and an empty line give nullopt.
std::optional<int> number(const std::string& s) {
    std::istringstream in(s);
    int v = 0;
    if (!(in >> v))
        return std::nullopt;
    std::string rest;
    if (in >> rest)
        return std::nullopt;
    return v;
}

// Takes just the first character after the blanks: " 2Bob" gives 2 and a blank line gives 0. Other
// characters give values outside 1 to 4, so callers must check the range before using the result
// as a seat.
int joinDigit(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? 0 : line[at] - '0';
}

// Gives a deck only when all 53 lines are present and valid, so a file caught in the middle of a
// write reads as no deck and the caller tries again.
std::optional<Deck> readDeck() {
    const auto lines = readLines(prefix + ".dsc", 53);
    if (lines.size() != 53)
        return std::nullopt;
    Deck d = emptyDeck();
    for (int i = 0; i < 53; ++i) {
        const auto v = number(lines[i]);
        // Checked before the cast, which could otherwise turn a bad number into a plausible index.
        if (!v || *v < 0 || *v > 100)
            return std::nullopt;
        d[i] = static_cast<CardIndex>(*v);
    }
    return isValidDeck(d) ? std::optional<Deck>(d) : std::nullopt;
}

// A missing card list means a pass, written as 100 in place of the cards: a pass of seat 3 becomes
// " 3", "100", "~". The "~" comes last so that a reader can tell the move is complete.
void writeMove(Seat seat, const std::optional<CardList>& play) {
    std::vector<std::string> lines{num(seat)};
    if (!play)
        lines.emplace_back("100");
    else
        for (CardIndex c : *play)
            lines.push_back(num(c));
    lines.emplace_back("~");
    writeLines(prefix + ".pmv", lines);
}

// The awaited seat's move, once the move file holds one that the deal accepts.
std::optional<Move> readMove(const Deal& deal) {
    // The file keeps the last move until someone overwrites it, so a seat other than the one on
    // turn means the awaited move has not come. An unreadable seat line gives nullopt, which
    // differs from any seat and is refused too.
    const auto lines = readLines(prefix + ".pmv", 10);
    if (lines.size() < 3 || lines.back() != "~" || number(lines[0]) != deal.turn())
        return std::nullopt;
    Move move = Move::pass();
    // Three lines are either a pass or a single card: " 2", "100", "~" is a pass, while " 2", "
    // 17", "~" plays card 17.
    if (lines.size() != 3 || number(lines[1]) != 100) {
        CardList cards;
        // Skips the seat line, stops before the closing "~" and takes at most five cards.
        for (std::size_t i = 1; i + 1 < lines.size() && i <= 5; ++i) {
            const auto c = number(lines[i]);
            if (!c || *c < 0 || *c > 51)
                return std::nullopt;
            cards.push_back(static_cast<CardIndex>(*c));
        }
        move = Move::play(cards);
    }
    if (!deal.judge(move).accepted)
        return std::nullopt;
    return move;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder, name, outPath, logPath;
    bool create = false;
    bool fast = false;
    int deals = 2;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on past the value, so the loop does not read it as an option. With no argument
        // left it gives an empty string.
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--folder")
            folder = next();
        else if (a == "--name")
            name = next();
        else if (a == "--create")
            create = true;
        else if (a == "--fast")
            fast = true;
        else if (a == "--deals")
            deals = std::stoi(next());
        else if (a == "--out")
            outPath = next();
        else if (a == "--seed")
            seed = std::stoull(next());
        else if (a == "--log")
            logPath = next();
    }
    std::ofstream log;
    if (!logPath.empty())
        log.open(logPath, std::ios::binary);
    // One limit for the whole run, tested by the waiting loops so that a lost partner cannot hang
    // the program: three deals give 4 + 3 = 7 minutes. The steady clock is not moved by changes to
    // the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4) +
                          std::chrono::seconds(60 * deals);
    auto late = [&] { return std::chrono::steady_clock::now() > deadline; };

    // Taking a seat
    Seat you = 0;
    // Join lines by seat, index 0 unused; the host builds the names file from them.
    std::vector<std::string> seen(5);
    if (create) {
        prefix = (fs::path(folder) / name).string();
        // A prefix test including the dot: for Ann it matches "Ann.beg" but not "Anna.beg". This
        // runs before the join file is written, so that file is not deleted with the old ones.
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().rfind(name + ".", 0) == 0)
                fs::remove(e.path());
        }
        writeLines(prefix + "._p2", {"1" + name});
        you = 1;
    } else {
        while (!you && !late()) {
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string f = e.path().filename().string();
                if (f.size() > 4 && f.compare(f.size() - 4, 4, "._p2") == 0) {
                    prefix = (fs::path(folder) / f.substr(0, f.size() - 4)).string();
                    const auto lines = readLines(prefix + "._p2", 1);
                    const int d = lines.empty() ? 0 : joinDigit(lines[0]);
                    // The digit is the last seat taken, so a joiner takes the next: after " 2Bob"
                    // it writes " 3" and its own name. 4 means the table is full, and 0 that no
                    // line could be read yet.
                    if (d >= 1 && d <= 3) {
                        you = static_cast<Seat>(d + 1);
                        writeLines(prefix + "._p2", {num(you) + name});
                    }
                    break;
                }
            }
            sleepMs(100);
        }
    }
    // Waiting for the fourth
    for (;;) {
        // Each join overwrites the line before it, so a name is kept only if a look falls between
        // two joins; hence the short 10 ms wait.
        const auto lines = readLines(prefix + "._p2", 1);
        const int d = lines.empty() ? 0 : joinDigit(lines[0]);
        if (isSeat(d) && seen[d].empty())
            seen[d] = lines[0];
        if (d == 4 || late())
            break;
        sleepMs(10);
    }
    if (log.is_open())
        log << wallMs() << " seat " << int(you) << std::endl;
    if (you == 1) {
        std::vector<std::string> names;
        // A join that was missed still gets a line, holding just its seat number, because the
        // tables wait for four lines before play.
        for (int s = 1; s <= 4; ++s)
            names.push_back(seen[s].empty() ? num(s) : seen[s]);
        writeLines(prefix + ".nam", names);
    }

    // The tally and the random generator live across deals, so points add up and each shuffle
    // continues the same seeded sequence.
    GameState tally;
    SeededRandom random(seed);
    std::optional<Deck> previous;
    std::vector<std::string> deckLines;
    for (int deal = 1; deal <= deals && !late(); ++deal) {
        // The back design is drawn as the table draws it, so the deck draws are the same.
        drawBackDesign(random);
        Deck deck;
        if (you == 1) {
            deck = shuffleDeck(random);
            std::vector<std::string> lines;
            for (int i = 0; i < 53; ++i)
                lines.push_back(num(deck[i]) + " ");
            writeLines(prefix + ".dsc", lines);
        } else {
            std::optional<Deck> d;
            // The deck file still holds the last deal's cards until the host writes new ones, so
            // an unchanged deck means keep waiting. In the first deal previous is empty and any
            // valid deck will do.
            while (!late() && (!(d = readDeck()) || d == previous))
                sleepMs(10);
            if (!d)
                break;
            deck = *d;
        }
        previous = deck;
        Deal game(deck);
        game.sortHand(you);
        std::string deckLine;
        for (int i = 0; i < 52; ++i) {
            if (i)
                deckLine += ',';
            deckLine += std::to_string(deck[i]);
        }
        deckLines.push_back(deckLine);
        while (readLines(prefix + ".nam", 6).size() < 4 && !late())
            sleepMs(10);

        // Each program plays the deal on its own copy: its own moves are computed, the others'
        // come from the move file, and both go through apply.
        while (!game.over() && !late()) {
            std::optional<Move> move;
            if (game.turn() == you) {
                move = chooseComputerMove(game);
            } else {
                while (!(move = readMove(game)) && !late())
                    sleepMs(10);
                if (!move)
                    break;
            }
            const MoveOutcome out = game.apply(*move);
            // The seat comes from the outcome, since after apply the deal's turn may already be
            // the next seat's.
            writeMove(out.seat, out.move.cards);
            if (log.is_open()) {
                log << wallMs() << " move " << deal << ' ' << int(out.seat) << ' ';
                if (!out.move.cards) {
                    log << "pass";
                } else {
                    for (std::size_t i = 0; i < out.move.cards->size(); ++i)
                        log << (i ? "," : "") << int((*out.move.cards)[i]);
                }
                log << std::endl;
            }
            // Leaves the move in the file long enough for tables polling it to read it before this
            // program can overwrite it.
            sleepMs(fast ? 100 : 500);
        }
        // A deal cut short by the deadline has no result and adds no points.
        if (game.result())
            addDealPoints(tally, *game.result());
        if (deal == deals)
            break;

        // Ready handshake
        const std::string ready = prefix + ".beg";
        auto readReady = [&]() -> std::optional<int> {
            const auto lines = readLines(ready, 1);
            return lines.empty() ? std::nullopt : number(lines[0]);
        };
        // The number passes round the table: the host writes 1, seat 2 waits for 1 and writes 2,
        // and so on up to 4. No seat writes before the one ahead of it, so 4 means that all are
        // ready.
        if (you == 1) {
            writeLines(ready, {"1"});
        } else {
            while (readReady() != you - 1 && !late())
                sleepMs(10);
            writeLines(ready, {num(you)});
        }
        for (;;) {
            // A joiner that missed the 4 sees the file gone and goes on. The host must see the 4
            // itself, as it is the one to delete the file.
            const auto v = readReady();
            // Only the host deletes the file, once it has read 4.
            if (v == 4 || (!fs::exists(ready) && you != 1) || late())
                break;
            sleepMs(10);
        }
        // Without this the next handshake could find the old 4 and end at once.
        if (you == 1)
            fs::remove(ready);
    }
    // A run past the deadline exits with 2 before the result file is opened, even if deals were
    // completed.
    if (late()) {
        std::fprintf(stderr, "%s: timed out\n", name.c_str());
        return 2;
    }
    // The sixteen points go out row by row, so aPlayerPoints[2][3] is the seventh number.
    std::ofstream out(outPath, std::ios::binary);
    out << "seat " << int(you) << "\npoints";
    for (int p = 1; p <= 4; ++p)
        for (int q = 1; q <= 4; ++q)
            out << ' ' << tally.scores.aPlayerPoints[p][q];
    out << "\n";
    for (const std::string& d : deckLines)
        out << "deck " << d << "\n";
    return 0;
}
