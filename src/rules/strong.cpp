// SPDX-License-Identifier: MIT
#include "rules/strong.h"

#include "cards/splitmix64.h"
#include "rules/computer.h"
#include "rules/handguess.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace sabilot {

namespace {

std::uint64_t mixIn(std::uint64_t h, std::uint64_t v) {
    return splitMix64(h ^ (v * 0xD6E8FEB86659FD93ULL));
}

// The decision's own stream: the seed and everything the seat sees.
std::uint64_t decisionKey(const SeatView& v, std::uint64_t seed) {
    std::uint64_t h = mixIn(seed, v.seat);
    for (CardIndex c : v.hand)
        h = mixIn(h, c);
    h = mixIn(h, v.tablePlay ? v.tablePlay->size() + 1 : 0);
    if (v.tablePlay)
        for (CardIndex c : *v.tablePlay)
            h = mixIn(h, c);
    h = mixIn(h, v.passRun);
    for (Seat s = 1; s <= 4; ++s)
        h = mixIn(h, static_cast<std::uint64_t>(v.cardsHeld[s]));
    h = mixIn(h, v.playedCards);
    for (const PastMove& m : v.history) {
        h = mixIn(h, m.seat);
        if (m.cards)
            for (CardIndex c : *m.cards)
                h = mixIn(h, c + 1u);
    }
    return h;
}

// What the seat plays for: a won deal, worth this many points on top of the points. Over 4,000
// deals against greedy seats 60 won less often and 1000 gave away points; 120 does both well.
constexpr int WinWorth = 120;

int worth(const DealResult& r, Seat seat) {
    return (r.winner == seat ? WinWorth : 0) + r.points[seat];
}

// How the seat itself plays in a play-out: as the computer player, except that it goes out
// with its last five cards when they make a play, which the computer player never tries.
class OwnPlay final : public MoveChooser {
public:
    // lookahead: when following, the seat weighs passing against the computer player's play,
    // and in the endgame every move, by playing them out on the deal as it is.
    OwnPlay(Seat seat, bool lookahead)
        : m_seat(seat)
        , m_lookahead(lookahead) {}
    Move choose(const Deal& g) override {
        if (g.turn() != m_seat)
            return chooseComputerMove(g);
        const Hand& hand = g.hand(m_seat);
        const std::optional<CardList>& table = g.tablePlay();
        if (g.held(m_seat) == 5 && (!table || table->size() == 5)) {
            const CardList cards{hand[0], hand[1], hand[2], hand[3], hand[4]};
            if (judgePlay(cards, table, NoCard).accepted)
                return Move::play(cards);
        }
        Move greedy = chooseComputerMove(g);
        if (m_lookahead && g.held(m_seat) <= EndgameCards)
            return bestMove(g, greedy);
        if (!m_lookahead || !table || greedy.isPass() ||
            static_cast<int>(greedy.cards->size()) == g.held(m_seat))
            return greedy;
        OwnPlay plain(m_seat, false);
        Deal played = g;
        played.apply(greedy);
        const int ifPlayed = worth(playDeal(played, plain), m_seat);
        Deal passed = g;
        passed.apply(Move::pass());
        const int ifPassed = worth(playDeal(passed, plain), m_seat);
        return ifPassed > ifPlayed ? Move::pass() : greedy;
    }

private:
    // With this few cards left the seat tries every move.
    static constexpr int EndgameCards = 5;

    // The move that plays out best on the deal as it is, the computer player's on a tie.
    Move bestMove(const Deal& g, const Move& greedy) {
        OwnPlay plain(m_seat, false);
        auto value = [&](const Move& m) {
            Deal after = g;
            after.apply(m);
            return worth(playDeal(after, plain), m_seat);
        };
        Move best = greedy;
        int bestWorth = value(greedy);
        // A lead is never given away here.
        for (const Move& m : g.legalMoves()) {
            if (m == greedy || (m.isPass() && !g.tablePlay()))
                continue;
            const int w = value(m);
            if (w > bestWorth) {
                best = m;
                bestWorth = w;
            }
        }
        return best;
    }

    Seat m_seat;
    bool m_lookahead;
};

// The seat's points when it makes move and every seat then plays as the computer player.
int playOut(const SeatView& view, const Guess& guess, const Move& move, bool lookahead) {
    Deal g(view, guess);
    g.apply(move);
    OwnPlay play(view.seat, lookahead);
    return worth(playDeal(g, play), view.seat);
}

std::optional<CardList> greedySlots(const SeatView& v) {
    return chooseComputerSlots(v.hand, v.cardsHeld[v.seat], v.tablePlay);
}

Move playOf(const Hand& hand, const CardList& slots) {
    CardList cards;
    for (std::uint8_t slot : slots)
        if (slot < HandSlots)
            cards.push_back(hand[slot]);
    sortHand(cards.span());
    return Move::play(cards);
}

Move greedyMove(const SeatView& v) {
    const std::optional<CardList> slots = greedySlots(v);
    return slots ? playOf(v.hand, *slots) : Move::pass();
}

CardList ascending(CardList slots) {
    std::sort(slots.begin(), slots.end());
    return slots;
}

struct Arm {
    Move move;
    long total = 0;
};

// The moves worth trying, the computer player's own choice first so that it wins ties.
std::vector<Arm> armsOf(const SeatView& v) {
    std::vector<Arm> arms;
    const std::optional<CardList> greedy = greedySlots(v);
    const std::optional<CardList> first = greedy ? std::optional(ascending(*greedy)) : std::nullopt;
    std::vector<CardList> plays = legalPlays(v.hand, v.tablePlay, v.opening);
    if (first && std::find(plays.begin(), plays.end(), *first) != plays.end())
        arms.push_back({playOf(v.hand, *first)});
    if (!first && v.tablePlay)
        arms.push_back({Move::pass()});
    for (const CardList& p : plays)
        if (!first || p != *first)
            arms.push_back({playOf(v.hand, p)});
    if (first && v.tablePlay)
        arms.push_back({Move::pass()});
    return arms;
}

constexpr int MinGuessesPerRound = 1;

// The move of the seat of view, the hidden hands of each play-out given by nextGuess.
template <class NextGuess>
Move searchMove(const SeatView& view, std::uint64_t seed, const StrongEffort& effort,
                NextGuess nextGuess) {
    if (!isConsistent(view))
        return greedyMove(view);
    std::vector<Arm> arms = armsOf(view);
    if (arms.empty())
        return greedyMove(view);

    SplitMix64 rng(decisionKey(view, seed));
    const int rounds = std::bit_width(arms.size() - 1);
    std::vector<Guess> guesses;
    // Successive halving: every surviving move is played out on the same guesses, so their
    // totals compare like for like.
    while (arms.size() > 1) {
        const int perArm = std::max<int>(
            MinGuessesPerRound, effort.rollouts / (rounds * static_cast<int>(arms.size())));
        guesses.clear();
        for (int i = 0; i < perArm; ++i)
            guesses.push_back(nextGuess(rng));
        for (Arm& arm : arms)
            for (const Guess& guess : guesses)
                arm.total += playOut(view, guess, arm.move, effort.lookahead);
        std::stable_sort(arms.begin(), arms.end(),
                         [](const Arm& a, const Arm& b) { return a.total > b.total; });
        arms.resize((arms.size() + 1) / 2);
    }
    return arms.front().move;
}

} // namespace

Move chooseStrongMove(const SeatView& view, std::uint64_t seed, const StrongEffort& effort) {
    HandGuesser guesser(view,
                        effort.othersAreComputers ? SeatModel::ComputerPlayer : SeatModel::Person);
    return searchMove(view, seed, effort, [&](SplitMix64& rng) { return guesser.next(rng); });
}

Move chooseStrongMoveKnowing(const SeatView& view, const Guess& hands, std::uint64_t seed,
                             const StrongEffort& effort) {
    return searchMove(view, seed, effort, [&](SplitMix64&) { return hands; });
}

} // namespace sabilot
