// SPDX-License-Identifier: MIT
#include "rules/strong.h"

#include "cards/splitmix64.h"
#include "rules/computer.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/validate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace sabilot {

namespace {

constexpr std::uint64_t bitOf(CardIndex c) {
    return std::uint64_t{1} << c;
}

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
    return mixIn(h, v.playedCards);
}

// One guess at the hidden hands: the other seats' slots.
using Guess = SeatArray<Hand>;

// Deals the cards the seat has not seen to the other seats, as many as each holds. A seat
// that has not played yet holds its cards in deal order, one that has played in hand order,
// as the real hands are.
class Dealer {
public:
    explicit Dealer(const SeatView& v)
        : m_view(v) {
        std::uint64_t known = v.playedCards;
        for (CardIndex c : v.hand)
            if (isCard(c))
                known |= bitOf(c);
        for (CardIndex c = 0; c < CardCount; ++c)
            if (!(known & bitOf(c)))
                m_unseen[m_count++] = c;
    }

    Guess deal(SplitMix64& rng) {
        for (std::uint32_t i = m_count; i > 1; --i)
            std::swap(m_unseen[i - 1], m_unseen[rng.below(i)]);
        Guess guess = emptyHands();
        std::uint32_t next = 0;
        for (Seat s = 1; s <= 4; ++s) {
            if (s == m_view.seat)
                continue;
            const int n = m_view.cardsHeld[s];
            std::copy_n(m_unseen.begin() + next, n, guess[s].begin());
            next += static_cast<std::uint32_t>(n);
            if (n < HandSlots)
                sortHand(guess[s]);
        }
        return guess;
    }

private:
    const SeatView& m_view;
    std::array<CardIndex, CardCount> m_unseen{};
    std::uint32_t m_count = 0;
};

// How the seat itself plays in a play-out: as the computer player, except that it goes out
// with its last five cards when they make a play, which the computer player never tries.
// What the seat plays for: a won deal, then the points.
constexpr int WinWorth = 1000;

int worth(const DealResult& r, Seat seat) {
    return (r.winner == seat ? WinWorth : 0) + r.points[seat];
}

class OwnPlay final : public MoveChooser {
public:
    // lookahead: when following, the seat weighs passing against the computer player's play
    // by playing both out on the deal as it is.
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

// Deals guesses until the seats that passed on the table in a row just before this turn would
// each have passed as the computer player, or a number of tries runs out.
class ReadingDealer {
public:
    ReadingDealer(const SeatView& v, bool read)
        : m_view(v)
        , m_dealer(v) {
        if (!read || !v.tablePlay)
            return;
        for (int i = 1; i <= v.passRun && i < 4; ++i)
            m_passed.push_back(static_cast<std::uint8_t>((v.seat + 3 * i - 1) % 4 + 1));
    }

    Guess deal(SplitMix64& rng) {
        Guess guess = m_dealer.deal(rng);
        for (int tries = 1; tries < MaxTries && !fits(guess); ++tries)
            guess = m_dealer.deal(rng);
        return guess;
    }

private:
    static constexpr int MaxTries = 64;

    bool fits(const Guess& guess) const {
        for (Seat s : m_passed)
            if (chooseComputerSlots(guess[s], m_view.cardsHeld[s], m_view.tablePlay))
                return false;
        return true;
    }

    const SeatView& m_view;
    Dealer m_dealer;
    CardList m_passed;
};

} // namespace

Move chooseStrongMove(const SeatView& view, std::uint64_t seed, const StrongEffort& effort) {
    if (!isConsistent(view))
        return greedyMove(view);
    std::vector<Arm> arms = armsOf(view);
    if (arms.empty())
        return greedyMove(view);

    SplitMix64 rng(decisionKey(view, seed));
    ReadingDealer dealer(view, effort.othersAreComputers);
    const int rounds = std::bit_width(arms.size() - 1);
    std::vector<Guess> guesses;
    // Successive halving: every surviving move is played out on the same guesses, so their
    // totals compare like for like.
    while (arms.size() > 1) {
        const int perArm = std::max<int>(
            MinGuessesPerRound, effort.rollouts / (rounds * static_cast<int>(arms.size())));
        guesses.clear();
        for (int i = 0; i < perArm; ++i)
            guesses.push_back(dealer.deal(rng));
        for (Arm& arm : arms)
            for (const Guess& guess : guesses)
                arm.total += playOut(view, guess, arm.move, effort.lookahead);
        std::stable_sort(arms.begin(), arms.end(),
                         [](const Arm& a, const Arm& b) { return a.total > b.total; });
        arms.resize((arms.size() + 1) / 2);
    }
    return arms.front().move;
}

} // namespace sabilot
