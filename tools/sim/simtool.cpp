// SPDX-License-Identifier: MIT
#include "simtool.h"

#include "cards/deck.h"
#include "cards/random.h"
#include "cards/splitmix64.h"
#include "rules/combo.h"
#include "rules/computer.h"
#include "rules/playdeal.h"
#include "rules/seatview.h"
#include "rules/strong.h"
#include "rules/validate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <istream>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace sabilot::sim {

namespace {

// Runs the card rules without a table, either answering text requests or playing whole matches and
// summing them up. runSim picks the mode from the first argument. In batch mode runBatch hands
// each line to answerRequest, whose helpers throw Malformed on bad input; it is caught there and
// becomes an "error" answer, so one bad line does not end the run. In play mode parsePlayOptions
// feeds runPlay, which has playMatch shuffle all decks from one seed, play them through runDeal on
// one or more threads, and add the results in deal order. The printed summary is then built from
// the Match.
struct Malformed {
    std::string reason;
};

// A carriage return is dropped at the back, so lines with Windows endings read like the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Runs of blanks count as one separator, so no word is ever empty and a blank text gives an empty
// list.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t from = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > from)
            words.push_back(s.substr(from, i - from));
    }
    return words;
}

// Unlike splitWords this keeps empty fields: "1 || 2" gives "1", "" and "2", and an empty text
// gives one empty field. Callers can therefore check the exact field count and leave it to the
// field's own parser to refuse an empty one.
std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t bar = s.find('|');
        fields.push_back(trim(s.substr(0, bar)));
        if (bar == std::string_view::npos)
            return fields;
        s.remove_prefix(bar + 1);
    }
}

// Only plain decimal digits: no sign, no blanks, no leading plus.
std::optional<std::uint64_t> parseUnsigned(std::string_view word) {
    // Nineteen digits always fit: the largest such number, 9999999999999999999, is below 2^64.
    // Longer words are refused even when they are only padded with zeros.
    if (word.empty() || word.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// The limit is inclusive. The what text opens the error message, so it should name the field as
// the person sending the request knows it.
std::uint64_t number(std::string_view word, std::uint64_t max, const std::string& what) {
    const auto v = parseUnsigned(word);
    if (!v || *v > max)
        throw Malformed{what + " must be a number 0.." + std::to_string(max) + ", not '" +
                        std::string(word) + "'"};
    return *v;
}

bool flag(std::string_view word, const std::string& what) {
    if (word == "0")
        return false;
    if (word == "1")
        return true;
    throw Malformed{what + " must be 0 or 1, not '" + std::string(word) + "'"};
}

// Says whether a list may hold the no-card number, which stands for an empty slot or position,
// beside the real cards.
enum class Entries { CardsOnly, CardsOrNoCard };

// A list of card numbers; every real card at most once.
std::vector<CardIndex> cards(std::string_view field, Entries allowed, const std::string& what) {
    std::vector<CardIndex> out;
    std::array<bool, CardCount> seen{};
    for (std::string_view w : splitWords(field)) {
        const auto v = parseUnsigned(w);
        const bool ok =
            v && (*v < CardCount || (allowed == Entries::CardsOrNoCard && *v == NoCard));
        if (!ok)
            throw Malformed{what + ": '" + std::string(w) + "' is not a card" +
                            (allowed == Entries::CardsOrNoCard ? " (0..51) or 100" : " (0..51)")};
        // The range check above must come first: it makes the cast lossless and keeps the index
        // into seen within bounds. The no-card number lies outside that array, so it skips the
        // duplicate test and may appear many times.
        const auto c = static_cast<CardIndex>(*v);
        if (c != NoCard) {
            if (seen[c])
                throw Malformed{what + ": card " + std::to_string(c) + " appears twice"};
            seen[c] = true;
        }
        out.push_back(c);
    }
    return out;
}

CardList playList(std::string_view field, Entries allowed, const std::string& what) {
    const auto list = cards(field, allowed, what);
    // The size is checked before the CardList is built, so a list longer than five is answered
    // with an error and not handed to its constructor.
    if (list.empty() || list.size() > 5)
        throw Malformed{what + " must hold 1 to 5 cards"};
    return CardList(std::span<const CardIndex>(list));
}

// A "-" means that nothing lies on the table, so the seat leads. That differs from an empty field,
// which playList refuses.
std::optional<CardList> tableList(std::string_view field, Entries allowed) {
    if (field == "-")
        return std::nullopt;
    return playList(field, allowed, "table");
}

// The order of the slots is kept, since the answer to a choose request names slots and not cards.
// Empty slots must be written as 100; the exact count also keeps the copy within the Hand.
Hand handSlots(std::string_view field) {
    const auto list = cards(field, Entries::CardsOrNoCard, "hand");
    if (list.size() != HandSlots)
        throw Malformed{"hand must hold 13 slots, not " + std::to_string(list.size())};
    Hand h;
    std::copy(list.begin(), list.end(), h.begin());
    return h;
}

// Slot numbers outside the hand mark an unused place in a play and are shown as "-".
std::string slotText(std::uint8_t slot) {
    return slot < HandSlots ? std::to_string(slot) : std::string("-");
}

std::string search(std::string_view args) {
    const auto words = splitWords(args);
    if (words.size() < 2)
        throw Malformed{"search needs a start position and at least one list entry"};
    const auto start = static_cast<std::uint8_t>(number(words[0], 255, "start position"));
    // The list is read here and not through cards(), because a search list may hold the same card
    // more than once. Positions in it are what the answer reports, so the order is kept as sent.
    std::vector<CardIndex> list;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto v = parseUnsigned(words[i]);
        if (!v || !(*v < CardCount || *v == NoCard))
            throw Malformed{"list: '" + std::string(words[i]) + "' is not a card (0..51) or 100"};
        list.push_back(static_cast<CardIndex>(*v));
    }
    // Positions travel as eight-bit numbers, so the length is bounded before the search is called.
    if (list.size() > 255)
        throw Malformed{"search list is longer than 255 entries"};
    std::int16_t score = 0;
    const auto found = findFiveCardCombo(start, list, score);
    if (!found)
        return "none\n";
    std::string out = "found " + std::to_string(score);
    // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on " " + std::to_string().
    for (std::uint8_t p : *found) {
        out += ' ';
        out += p == NoPosition ? std::string("-") : std::to_string(p);
    }
    return out + "\n";
}

// Answers as the table would for one proposed play. All four fields are parsed before any rule is
// applied, so a malformed hand gives an error even where the hand would not affect the verdict.
std::string validate(std::string_view args) {
    const auto fields = splitFields(args);
    if (fields.size() != 4)
        throw Malformed{"validate expects FIRST LOCAL | TABLE | CANDIDATE | HAND"};
    const auto head = splitWords(fields[0]);
    if (head.size() != 2)
        throw Malformed{"validate expects FIRST LOCAL before the first ' | '"};
    const bool first = flag(head[0], "FIRST");
    const bool local = flag(head[1], "LOCAL");
    const std::optional<CardList> table = tableList(fields[1], Entries::CardsOrNoCard);
    const CardList candidate = playList(fields[2], Entries::CardsOnly, "candidate");
    const Hand hand = handSlots(fields[3]);
    // The request's terms: the opening rule holds only the local seat, and a lead of a seat
    // that is not local goes unjudged.
    CardIndex mustHold = NoCard;
    if (first && local) {
        mustHold = hand[lowestCard(hand)];
        // No lowest card can be named when the slot found is empty, so the opening play is refused
        // here. Passing the empty value on would instead tell judgePlay that no card is required.
        if (!isCard(mustHold))
            return "refused " + refusalText({false, Refusal::LowestCard}) + "\n";
    }
    if (!table && !local)
        return "ok\n";
    const Verdict v = judgePlay(candidate, table, mustHold);
    return v.accepted ? "ok\n" : "refused " + refusalText(v) + "\n";
}

std::string choose(std::string_view args) {
    const auto fields = splitFields(args);
    if (fields.size() != 3)
        throw Malformed{"choose expects TOP | TABLE | HAND"};
    // TOP is the highest card index of the seat, one less than its card count: TOP 4 stands for
    // five cards, and 5 is what chooseComputerSlots receives.
    const int top = static_cast<int>(number(fields[0], 12, "TOP"));
    const std::optional<CardList> table = tableList(fields[1], Entries::CardsOnly);
    const Hand hand = handSlots(fields[2]);
    if (std::none_of(hand.begin(), hand.end(), [](CardIndex c) { return isCard(c); }))
        throw Malformed{"hand holds no card"};
    const std::optional<CardList> slots = chooseComputerSlots(hand, top + 1, table);
    // An empty result is the computer's decision to pass, which is an ordinary answer and not an
    // error.
    if (!slots)
        return "pass\n";
    std::string out = "play";
    for (std::uint8_t slot : *slots) {
        out += ' ';
        out += slotText(slot);
    }
    return out + "\n";
}

// Turns the events of a deal into the lines of the batch "deal" answer, in the order they happen.
// It appends to a string owned by the caller, which must outlive the writer.
class TraceWriter final : public DealObserver {
public:
    explicit TraceWriter(std::string& out)
        : m_out(out) {}
    void onEvent(const DealEvent& e) override {
        switch (e.kind) {
        case DealEvent::Kind::Clear:
            m_out += "clear\n";
            break;
        case DealEvent::Kind::Pass:
            m_out += std::to_string(e.seat) + " pass\n";
            break;
        case DealEvent::Kind::Play:
            m_out += std::to_string(e.seat) + " play";
            for (CardIndex c : e.cards) {
                m_out += ' ';
                m_out += std::to_string(c);
            }
            m_out += "\n";
            break;
        }
    }

private:
    std::string& m_out;
};

// Writes the closing lines of a trace. Seats are numbered from 1, so the loops start there, and
// the final "end" lets a reader find where a deal stops without counting lines.
void writeResult(const DealResult& r, std::string& out) {
    out += "winner " + std::to_string(r.winner) + " double " + std::to_string(r.factor) + " left";
    for (Seat s = 1; s <= 4; ++s) {
        out += ' ';
        out += std::to_string(r.cardsLeft[s]);
    }
    out += "\npoints";
    for (Seat s = 1; s <= 4; ++s) {
        out += ' ';
        out += std::to_string(r.points[s]);
    }
    out += "\nend\n";
}

DealResult traceDeal(const Deck& deck, std::string& out) {
    Deal g(deck);
    TraceWriter writer(out);
    const DealResult r = playComputerDeal(g, &writer);
    writeResult(r, out);
    return r;
}

std::string deal(std::string_view args) {
    const auto list = cards(args, Entries::CardsOnly, "deck");
    // Together with the duplicate check in cards(), 52 entries mean that every card is there
    // exactly once, so a deck that passes this test is complete.
    if (list.size() != CardCount)
        throw Malformed{"deal needs the 52 cards of a deck, not " + std::to_string(list.size())};
    Deck deck = emptyDeck();
    std::copy(list.begin(), list.end(), deck.begin());
    std::string out;
    traceDeal(deck, out);
    return out;
}

} // namespace

// An empty or blank line gives an empty string, which runBatch takes as nothing to answer. Any
// other line gets an answer ending in a line break; only "deal" answers with several lines.
std::string answerRequest(std::string_view line) {
    line = trim(line);
    if (line.empty())
        return {};
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view verb = line.substr(0, gap);
    const std::string_view args =
        gap == std::string_view::npos ? std::string_view{} : line.substr(gap + 1);
    try {
        if (verb == "search")
            return search(args);
        if (verb == "validate")
            return validate(args);
        if (verb == "choose")
            return choose(args);
        if (verb == "deal")
            return deal(args);
        throw Malformed{"unknown request '" + std::string(verb) +
                        "' (expected search, validate, choose or deal)"};
    } catch (const Malformed& m) {
        return "error " + m.reason + "\n";
    }
}

void runBatch(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        const std::string answer = answerRequest(line);
        if (answer.empty())
            continue;
        out << answer;
        // A program that sends a request through a pipe and waits for the reply would hang if the
        // answer stayed in the buffer.
        out.flush();
    }
}

// Reads the options from left to right and stops at the first bad one, with its message in error.
// A repeated number option takes its last value, while repeated --strong options add up. The
// result has at least one deal, which playMatch and runPlay rely on.
std::optional<PlayOptions> parsePlayOptions(std::span<const std::string_view> args,
                                            std::string& error) {
    PlayOptions o;
    bool dealsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--trace") {
            o.trace = true;
        } else if (a == "--rotate") {
            o.rotate = true;
        } else if (a == "--strong") {
            if (i + 1 >= args.size()) {
                error = "--strong needs seats, for example 1 or 1,3";
                return std::nullopt;
            }
            const std::string_view seats = args[++i];
            bool any = false;
            // Commas are skipped wherever they stand, so "13" means the same as "1,3". Any other
            // character clears the flag and ends the loop, so "1,x" is refused although seat 1 was
            // already marked.
            for (char c : seats) {
                if (c >= '1' && c <= '4') {
                    o.strong[static_cast<std::size_t>(c - '0')] = true;
                    any = true;
                } else if (c != ',') {
                    any = false;
                    break;
                }
            }
            if (!any) {
                error =
                    "--strong needs seats 1..4 such as 1 or 1,3, not '" + std::string(seats) + "'";
                return std::nullopt;
            }
        } else if (a == "--deals" || a == "--seed" || a == "--threads") {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a number";
                return std::nullopt;
            }
            const auto v = parseUnsigned(args[++i]);
            // A seed may be 0, whereas a deal or thread count may not.
            const bool positive = a != "--seed";
            if (!v || (positive && *v == 0) || (a == "--threads" && *v > 1024)) {
                error = std::string(a) + " needs a " + (positive ? "positive " : "") + "number" +
                        (a == "--threads" ? " up to 1024" : "") + ", not '" + std::string(args[i]) +
                        "'";
                return std::nullopt;
            }
            if (a == "--deals") {
                o.deals = *v;
                dealsGiven = true;
            } else if (a == "--threads") {
                o.threads = static_cast<unsigned>(*v);
            } else {
                o.seed = *v;
                // Since 0 is a valid seed, a separate flag tells a chosen seed from none.
                o.seedGiven = true;
            }
        } else {
            error = "unknown option '" + std::string(a) + "' for play";
            return std::nullopt;
        }
    }
    if (!dealsGiven) {
        error = "play needs --deals N";
        return std::nullopt;
    }
    return o;
}

// Keeps running sums only, so a tally needs no list of deals. The sum of squares is there for the
// variance in meanPointsHalfWidth.
void Tally::add(bool won, int p) {
    ++deals;
    wins += won ? 1 : 0;
    points += p;
    squares += static_cast<double>(p) * p;
}

double Tally::winShare() const {
    return deals ? static_cast<double>(wins) / static_cast<double>(deals) : 0;
}

// Half the width of the 95% interval in the normal approximation. With 25 wins in 100 deals it is
// 1.96 * sqrt(0.25 * 0.75 / 100), about 0.085. At no wins or all wins it comes out as 0.
double Tally::winShareHalfWidth() const {
    const double p = winShare();
    return deals ? 1.96 * std::sqrt(p * (1 - p) / static_cast<double>(deals)) : 0;
}

double Tally::meanPoints() const {
    return deals ? points / static_cast<double>(deals) : 0;
}

double Tally::meanPointsHalfWidth() const {
    if (deals < 2)
        return 0;
    const auto n = static_cast<double>(deals);
    const double mean = meanPoints();
    // The sample variance from the running sums. Points 3 and -1 give a mean of 1 and squares of
    // 10, so (10 - 2 * 1) / 1 = 8, and the half width is 1.96 * sqrt(8 / 2) = 3.92.
    const double variance = (squares - n * mean * mean) / (n - 1);
    // Rounding can leave a variance of equal values slightly below zero, and its square root would
    // then not be a number.
    return 1.96 * std::sqrt(std::max(variance, 0.0) / n);
}

namespace {

// Processor time of the calling thread, not time on the clock, so a decision does not look slower
// because more threads than cores are running.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The other seats' hands as they lie, the seat on turn's left empty.
Guess trueHiddenHands(const Deal& g) {
    Guess hands = emptyHands();
    for (Seat s = 1; s <= 4; ++s)
        if (s != g.turn())
            hands[s] = g.hand(s);
    return hands;
}

// The strong player for the chosen seats, the computer player for the rest.
class SimChooser final : public MoveChooser {
public:
    SimChooser(const std::array<bool, 5>& strong, std::uint64_t seed, bool trueHands,
               std::vector<double>& times)
        : m_strong(strong)
        , m_seed(seed)
        , m_trueHands(trueHands)
        , m_times(times) {}

    // Only strong decisions are timed; the computer player returns before the clock is read. The
    // strong player gets a view for the seat on turn, and the other hands are passed along only
    // when the true-hands option is set.
    Move choose(const Deal& g) override {
        if (!m_strong[g.turn()])
            return chooseComputerMove(g);
        const double begin = threadSeconds();
        // The strong player may read the other seats when they are all the computer player.
        StrongEffort effort;
        // Exactly one strong seat means the other three are computer players. Entry 0 of the array
        // belongs to no seat and stays false, so it does not disturb the count.
        effort.othersAreComputers = std::count(m_strong.begin(), m_strong.end(), true) == 1;
        const SeatView view = g.view(g.turn());
        auto move = m_trueHands ? chooseStrongMoveKnowing(view, trueHiddenHands(g), m_seed, effort)
                                : chooseStrongMove(view, m_seed, effort);
        m_times.push_back(threadSeconds() - begin);
        return move;
    }

private:
    // This and the list of times are references into the DealRun of the deal being played, so the
    // chooser must not outlive it.
    const std::array<bool, 5>& m_strong;
    std::uint64_t m_seed;
    bool m_trueHands;
    std::vector<double>& m_times;
};

// Everything one deal produces. Since a deal writes to its own DealRun alone, several can be
// played at once without a lock.
struct DealRun {
    DealResult result;
    std::array<bool, 5> strong{};
    std::string trace;
    std::vector<double> times; // seconds of thread time per strong decision
};

DealRun runDeal(const PlayOptions& o, const Deck& deck, std::uint64_t index, std::uint64_t seed) {
    DealRun run;
    const std::uint64_t shift = o.rotate ? index % 4 : 0;
    // Looks back from a seat to the one whose setting it takes over. With seat 1 strong, deal 1
    // has shift 1, and seat 2 reads entry (2 - 1 + 4 - 1) % 4 + 1 = 1, so seat 2 is strong. Adding
    // 4 first keeps the unsigned subtraction from wrapping below zero.
    for (Seat s = 1; s <= 4; ++s)
        run.strong[s] = o.strong[(s - 1 + 4 - shift) % 4 + 1];
    Deal g(deck);
    // The seed depends on the match seed and the deal number alone, so a deal plays the same on
    // whichever thread it lands and in whatever order.
    SimChooser chooser(run.strong, splitMix64(seed ^ splitMix64(index)), o.trueHands, run.times);
    TraceWriter writer(run.trace);
    run.result = playDeal(g, chooser, o.trace ? &writer : nullptr);
    if (o.trace)
        writeResult(run.result, run.trace);
    return run;
}

std::string tallyText(const Tally& t) {
    const double share = t.winShare();
    const double mean = t.meanPoints();
    const double half = t.meanPointsHalfWidth();
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%llu wins (%.1f%% +/- %.1f), %+.2f points per deal (95%% CI %+.2f to %+.2f)",
                  static_cast<unsigned long long>(t.wins), 100 * share, 100 * t.winShareHalfWidth(),
                  mean, mean - half, mean + half);
    return buf;
}

std::string seatsText(const std::array<bool, 5>& seats) {
    std::string out;
    for (Seat s = 1; s <= 4; ++s)
        if (seats[s]) {
            if (!out.empty())
                out += ',';
            out += std::to_string(s);
        }
    return out;
}

// Takes the nearest entry without interpolating, and expects ascending order. With 10 values, q =
// 0.5 gives 4.5 + 0.5 = 5, the sixth value, and q = 0.99 gives 9.41, cut to 9, the last one. The
// empty case must leave first, since size() - 1 would wrap.
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty())
        return 0;
    const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

} // namespace

namespace {

// The progress line, written at most five times a second and cleared at the end.
class ProgressLine {
public:
    ProgressLine(std::ostream* out, std::uint64_t total)
        : m_out(out)
        , m_total(total) {}

    void show(std::uint64_t done) {
        if (!m_out)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The time of the last output starts at construction, so a run shorter than 200 ms shows
        // no progress at all.
        if (now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        *m_out << "\rdeals played: " << done << " of " << m_total << std::flush;
        m_shown = true;
    }
    // Wipes the line so that later output starts on a clean row. Nothing is written when no
    // progress was shown.
    ~ProgressLine() {
        if (m_out && m_shown)
            *m_out << "\r\033[K" << std::flush;
    }

private:
    std::ostream* m_out;
    std::uint64_t m_total;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    bool m_shown = false;
};

} // namespace

// Plays the whole match and returns its sums. Needs at least one deal. Either stream may be null:
// no trace is then written, or no progress shown.
Match playMatch(const PlayOptions& options, std::ostream* trace, std::ostream* progress) {
    Match m;
    m.seed = options.seedGiven ? options.seed : std::random_device{}();
    // The decks come from the one seeded stream, as a run of four computer seats always did;
    // the strong seats' own seeds come from the deal's number, so threads change nothing.
    SeededRandom random(m.seed);
    // All decks are drawn up front and in order, so deal d gets the same cards however many
    // threads play.
    std::vector<Deck> decks(options.deals);
    for (Deck& d : decks)
        d = shuffleDeck(random);

    const bool anyStrong = std::count(options.strong.begin(), options.strong.end(), true) > 0;
    // hardware_concurrency() may return 0 when the number is unknown; the clamp below raises that
    // to 1.
    unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
    if (options.trace || (!anyStrong && !options.threads))
        threads = 1; // traces print in order, and the computer player alone is quick
    // More threads than deals would have nothing to do: 8 threads for 3 deals become 3. The clamp
    // needs its upper bound to be at least 1, hence the need for one deal or more.
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, options.deals));

    // Adds one deal to the match. It changes the shared sums without a lock, so it is called from
    // this thread alone, after the workers have been joined.
    auto account = [&](const DealRun& run) {
        const DealResult& r = run.result;
        if (trace && options.trace)
            *trace << run.trace;
        for (Seat s = 1; s <= 4; ++s) {
            // The strong and computer tallies grow once per seat, not once per deal: with two
            // strong seats, 100 deals count as 200 there, and the averages are per seat and deal.
            m.bySeat[s].add(r.winner == s, r.points[s]);
            (run.strong[s] ? m.strong : m.computer).add(r.winner == s, r.points[s]);
            // All four seats are added, while runPlay divides by three per deal; that works
            // because a winner has no cards left.
            m.cardsLeftByLosers += static_cast<std::uint64_t>(r.cardsLeft[s]);
        }
        m.doubled += r.factor == 2 ? 1 : 0;
        m.moves += static_cast<std::uint64_t>(r.moves);
        m.decisionSeconds.insert(m.decisionSeconds.end(), run.times.begin(), run.times.end());
    };

    // The clock starts after the shuffling, so the deals per second cover play and adding up.
    const auto begin = std::chrono::steady_clock::now();
    {
        // The inner block ends the line's life, and so clears it, before runPlay prints its
        // summary.
        ProgressLine line(progress, options.deals);
        if (threads == 1) {
            for (std::uint64_t d = 0; d < options.deals; ++d) {
                account(runDeal(options, decks[d], d, m.seed));
                if ((d & 1023) == 0)
                    line.show(d);
            }
        } else {
            // Each deal is played on its own and the results are added up in deal order, so
            // the sums are those of one thread.
            std::vector<DealRun> runs(options.deals);
            std::atomic<std::uint64_t> next{0};
            std::atomic<std::uint64_t> finished{0};
            std::vector<std::thread> pool;
            for (unsigned t = 0; t < threads; ++t)
                pool.emplace_back([&] {
                    // Taking next++ gives each index to exactly one thread, which then writes only
                    // its own element of runs; the vector is at full size already and does not
                    // move. The count of finished deals goes up after the result is stored.
                    for (std::uint64_t d; (d = next++) < options.deals; ++finished)
                        runs[d] = runDeal(options, decks[d], d, m.seed);
                });
            // This wait serves the display alone. Without a progress stream it is skipped, and the
            // joins below are what guarantee that every result is there.
            while (progress && finished < options.deals) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                line.show(finished);
            }
            for (std::thread& t : pool)
                t.join();
            for (const DealRun& run : runs)
                account(run);
        }
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // quantile needs ascending order, and runPlay takes the last entry as the worst time.
    std::sort(m.decisionSeconds.begin(), m.decisionSeconds.end());
    return m;
}

// Prints the summary of a match. Traces go to the same stream while playMatch runs, so they stand
// before the summary.
void runPlay(const PlayOptions& options, std::ostream& out, std::ostream* progress) {
    const Match m = playMatch(options, &out, progress);
    const bool anyStrong = m.strong.deals > 0;
    const std::uint64_t seed = m.seed;
    const double seconds = m.seconds;
    const auto n = static_cast<double>(options.deals);
    char buf[256];
    out << "deals: " << options.deals << "\n";
    out << "seed: " << seed << "\n";
    // The seats named are those of the first deal; with rotation they are the starting point.
    if (anyStrong)
        out << "strong seats: " << seatsText(options.strong)
            << (options.rotate ? " (moved on by one seat each deal)" : "") << "\n";
    std::snprintf(buf, sizeof buf, "%.0f", seconds > 0 ? n / seconds : 0.0);
    out << "deals per second: " << buf << "\n";
    out << "wins per seat:";
    for (Seat s = 1; s <= 4; ++s)
        out << " " << static_cast<int>(s) << ": " << m.bySeat[s].wins;
    out << "\n";
    for (Seat s = 1; s <= 4; ++s)
        out << "seat " << static_cast<int>(s) << ": " << tallyText(m.bySeat[s]) << "\n";
    if (anyStrong) {
        out << "strong: " << tallyText(m.strong) << "\n";
        // With four strong seats the computer tally is empty, so its line is left out.
        if (m.computer.deals > 0)
            out << "computer: " << tallyText(m.computer) << "\n";
    }
    // Three seats lose each deal: 120 cards left over 10 deals give 120 / 30 = 4.00.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(m.cardsLeftByLosers) / (3 * n));
    out << "average cards left per losing seat: " << buf << "\n";
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * static_cast<double>(m.doubled) / n);
    out << "doubled deals: " << buf << "\n";
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(m.moves) / n);
    out << "average moves per deal: " << buf << "\n";
    if (!m.decisionSeconds.empty()) {
        const auto& times = m.decisionSeconds;
        std::snprintf(buf, sizeof buf,
                      "%zu, thread time median %.1f ms, 99th percentile %.1f ms, worst %.1f ms",
                      times.size(), 1e3 * quantile(times, 0.5), 1e3 * quantile(times, 0.99),
                      1e3 * times.back());
        out << "strong decisions: " << buf << "\n";
    }
    out.flush();
}

// The batch part describes the request forms that answerRequest parses, and the play part the
// options of parsePlayOptions, so a change to either belongs here too.
std::string helpText() {
    return "Usage: sabilot-sim batch\n"
           "       sabilot-sim play --deals N [--seed S] [--trace] [--strong SEATS]\n"
           "                        [--rotate] [--threads T]\n"
           "       sabilot-sim --help\n"
           "\n"
           "batch   Reads one request a line on standard input and answers each on standard\n"
           "        output. Cards are numbers 0..51, 100 is no card; fields are separated by\n"
           "        ' | '. A malformed request answers 'error' and a reason.\n"
           "          search S c0 c1 ... cm\n"
           "            the five-card search from position S: 'none' or\n"
           "            'found SCORE p0 p1 p2 p3 p4' ('-' for an empty position)\n"
           "          validate FIRST LOCAL | TABLE | CANDIDATE | HAND\n"
           "            FIRST 1 on the opening play, LOCAL 1 when the local seat is on turn,\n"
           "            TABLE the table play or '-', HAND 13 slots: 'ok' or 'refused REASON'\n"
           "          choose TOP | TABLE | HAND\n"
           "            the computer's move for a seat holding TOP+1 cards: 'play SLOTS' or\n"
           "            'pass'\n"
           "          deal c0 c1 ... c51\n"
           "            plays a whole deal of four computer seats from this deck: one line per\n"
           "            move ('S play CARDS', 'S pass', 'clear'), then\n"
           "            'winner W double F left C1 C2 C3 C4', 'points T1 T2 T3 T4' and 'end'\n"
           "play    Plays N shuffled deals of four computer seats and prints deals per second,\n"
           "        wins per seat, cards left per losing seat, the share of doubled deals and\n"
           "        moves per deal. --seed S repeats a run; --trace prints each deal as the\n"
           "        batch 'deal' answer. --strong SEATS (such as 1 or 1,3) gives those seats\n"
           "        the strong computer player, and the summary then shows its share of wins\n"
           "        and points per deal with 95% intervals, and its time per decision.\n"
           "        --rotate moves the strong seats on by one seat each deal. --threads T\n"
           "        plays T deals at once (default: one per core with strong seats, else one);\n"
           "        the results are the same. While it plays, a terminal shows the deals played\n"
           "        on standard error.\n";
}

// Returns 0 on success and 2 for a wrong command line. Batch mode returns 0 even when requests
// were answered with "error", since those are part of its normal output.
int runSim(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    if (args.empty()) {
        err << "sabilot-sim: missing command (batch or play); see sabilot-sim --help\n";
        return 2;
    }
    const std::string_view command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << helpText();
        return 0;
    }
    if (command == "batch") {
        if (args.size() > 1) {
            err << "sabilot-sim: batch takes no options\n";
            return 2;
        }
        runBatch(in, out);
        return 0;
    }
    if (command == "play") {
        std::string error;
        const auto options = parsePlayOptions(args.subspan(1), error);
        if (!options) {
            err << "sabilot-sim: " << error << "\n";
            return 2;
        }
        // The progress line is for a person watching: only on the terminal's error stream.
        const bool onTerminal = &err == &std::cerr && isatty(STDERR_FILENO);
        // A null stream turns the progress line off, so its control characters stay out of
        // redirected output and of streams other than std::cerr.
        runPlay(*options, out, onTerminal ? &err : nullptr);
        return 0;
    }
    err << "sabilot-sim: unknown command '" << command << "'; see sabilot-sim --help\n";
    return 2;
}

} // namespace sabilot::sim
