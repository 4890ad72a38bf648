// SPDX-License-Identifier: MIT
#include "rules/strong.h"

#include "cards/splitmix64.h"
#include "rules/computer.h"
#include "rules/handguess.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/playflow.h"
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

// The table as the seat sees it, with its own hand in place and the others' still empty.
GameState tableOf(const SeatView& v) {
    GameState g;
    g.nYou = NoCard;
    g.firstMove = false;
    g.turnSeat = v.seat;
    g.tablePlay = v.tablePlay;
    g.passRun = v.passRun;
    g.playedCards = v.playedCards;
    g.hands[v.seat] = v.hand;
    for (Seat s = 1; s <= 4; ++s)
        g.topIndex[s] = static_cast<std::int16_t>(v.cardsHeld[s] - 1);
    return g;
}

// How the seat itself plays in a play-out: as the computer player, except that it goes out
// with its last five cards when they make a play, which the computer player never tries.
// What the seat plays for: a won deal counts as many points as this, on top of the points. Worth
// more than any deal's points, it would give away points to win barely more often.
constexpr int WinWorth = 60;

int worth(const DealResult& r, Seat seat) {
    return (r.winner == seat ? WinWorth : 0) + r.points[seat];
}

class OwnPlay final : public MoveChooser {
public:
    // lookahead: when following, the seat weighs passing against the computer player's play,
    // and in the endgame every move, by playing them out on the deal as it is.
    OwnPlay(Seat seat, bool lookahead)
        : m_seat(seat)
        , m_lookahead(lookahead) {}
    Move choose(const GameState& g) override {
        if (g.turnSeat != m_seat)
            return chooseComputerMove(g);
        const Hand& hand = g.hands[g.turnSeat];
        if (cardsHeld(g, m_seat) == 5 && (!g.tablePlay || g.tablePlay->size() == 5)) {
            const CardList cards{hand[0], hand[1], hand[2], hand[3], hand[4]};
            if (judgePlay(cards, g.tablePlay, NoCard).accepted)
                return Move::play({0, 1, 2, 3, 4});
        }
        Move greedy = chooseComputerMove(g);
        if (m_lookahead && cardsHeld(g, m_seat) <= EndgameCards)
            return bestMove(g, greedy);
        if (!m_lookahead || !g.tablePlay || greedy.isPass() ||
            static_cast<int>(greedy.handSlots->size()) == cardsHeld(g, m_seat))
            return greedy;
        OwnPlay plain(m_seat, false);
        GameState played = g;
        applyMove(played, greedy);
        const int ifPlayed = worth(playDeal(played, plain), m_seat);
        GameState passed = g;
        applyMove(passed, Move::pass());
        const int ifPassed = worth(playDeal(passed, plain), m_seat);
        return ifPassed > ifPlayed ? Move::pass() : greedy;
    }

private:
    // With this few cards left the seat tries every move.
    static constexpr int EndgameCards = 5;

    // The move that plays out best on the deal as it is, the computer player's on a tie.
    Move bestMove(const GameState& g, const Move& greedy) {
        OwnPlay plain(m_seat, false);
        auto value = [&](const Move& m) {
            GameState after = g;
            applyMove(after, m);
            return worth(playDeal(after, plain), m_seat);
        };
        Move best = greedy;
        int bestWorth = value(greedy);
        auto consider = [&](const Move& m) {
            if (m == greedy)
                return;
            const int w = value(m);
            if (w > bestWorth) {
                best = m;
                bestWorth = w;
            }
        };
        std::optional<CardList> first = greedy.handSlots;
        if (first)
            std::sort(first->begin(), first->end());
        for (const CardList& play : legalPlays(g.hands[m_seat], g.tablePlay, false))
            if (play != first)
                consider(Move::play(play));
        if (g.tablePlay)
            consider(Move::pass());
        return best;
    }

    Seat m_seat;
    bool m_lookahead;
};

// The seat's points when it makes move and every seat then plays as the computer player.
int playOut(const GameState& table, const Guess& guess, Seat seat, const Move& move,
            bool lookahead) {
    GameState g = table;
    for (Seat s = 1; s <= 4; ++s)
        if (s != seat)
            g.hands[s] = guess[s];
    applyMove(g, move);
    OwnPlay play(seat, lookahead);
    return worth(playDeal(g, play), seat);
}

Move greedyMove(const SeatView& v) {
    return chooseComputerMove(v.hand, v.cardsHeld[v.seat], v.tablePlay);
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
    const Move greedy = greedyMove(v);
    const std::optional<CardList> first =
        greedy.handSlots ? std::optional(ascending(*greedy.handSlots)) : std::nullopt;
    std::vector<CardList> plays = legalPlays(v.hand, v.tablePlay, v.opening);
    if (first && std::find(plays.begin(), plays.end(), *first) != plays.end())
        arms.push_back({Move::play(*first)});
    if (!first && v.tablePlay)
        arms.push_back({Move::pass()});
    for (const CardList& p : plays)
        if (!first || p != *first)
            arms.push_back({Move::play(p)});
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
    const GameState table = tableOf(view);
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
                arm.total += playOut(table, guess, view.seat, arm.move, effort.lookahead);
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
