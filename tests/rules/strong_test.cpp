// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "referee.h"
#include "rules/computer.h"
#include "rules/moves.h"
#include "rules/playdeal.h"
#include "rules/seatview.h"
#include "rules/strong.h"
#include "rules/validate.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

using namespace sabilot;
using namespace sabilot::cardnames;
using namespace sabilot::dealcheck;

namespace {

// Enough play-outs to exercise every path, few enough for a quick test.
constexpr StrongEffort Quick{200};
// The same, reading the other seats as the computer player.
constexpr StrongEffort QuickReading{200, true};

std::array<int, 6> countBySize(const std::vector<CardList>& plays) {
    std::array<int, 6> n{};
    for (const CardList& p : plays)
        ++n[p.size()];
    return n;
}

// Asks the local seat's question: may these cards go on that table, after the opening?
bool acceptedForLocalSeat(const CardList& cards, const std::optional<CardList>& table) {
    return judgePlay(cards, table, NoCard).accepted;
}

CardList cardsAt(const Hand& hand, const CardList& slots) {
    CardList out;
    for (std::uint8_t s : slots)
        out.push_back(hand[s]);
    return out;
}

// The deal at every turn of one seat in a deal of computer players.
class TurnRecorder final : public MoveChooser {
public:
    explicit TurnRecorder(Seat seat)
        : m_seat(seat) {}
    Move choose(const Deal& deal) override {
        if (deal.turn() == m_seat)
            turns.push_back(deal);
        return chooseComputerMove(deal);
    }
    std::vector<Deal> turns;

private:
    Seat m_seat;
};

std::vector<Deal> turnsOf(Seat seat, int deals, std::uint64_t seed) {
    SeededRandom random(seed);
    TurnRecorder recorder(seat);
    for (int d = 0; d < deals; ++d) {
        Deal deal(shuffleDeck(random));
        playDeal(deal, recorder);
    }
    return recorder.turns;
}

// The strong player for the seats of a mask, the computer player for the rest.
class MixedTable final : public MoveChooser {
public:
    MixedTable(unsigned strongMask, std::uint64_t seed)
        : m_mask(strongMask)
        , m_seed(seed) {}
    Move choose(const Deal& deal) override {
        if (m_mask & (1u << deal.turn()))
            // A lone strong seat may read the others, which are all the computer player.
            return chooseStrongMove(deal.view(deal.turn()), m_seed,
                                    std::popcount(m_mask) == 1 ? QuickReading : Quick);
        return chooseComputerMove(deal);
    }

private:
    unsigned m_mask;
    std::uint64_t m_seed;
};

// A view of seat 1 holding hand, the others holding the counts given, and every other card
// already played.
SeatView viewOf(const Hand& hand, std::optional<CardList> table, std::array<int, 3> others) {
    SeatView v;
    v.seat = 1;
    v.hand = hand;
    v.tablePlay = std::move(table);
    std::uint64_t mine = 0;
    for (CardIndex c : hand)
        if (isCard(c))
            mine |= std::uint64_t{1} << c;
    v.cardsHeld = {0, std::popcount(mine), others[0], others[1], others[2]};
    int toPlay = CardCount - v.cardsHeld[1] - others[0] - others[1] - others[2];
    for (CardIndex c = 0; c < CardCount && toPlay > 0; ++c)
        if (!(mine & (std::uint64_t{1} << c))) {
            v.playedCards |= std::uint64_t{1} << c;
            --toPlay;
        }
    return v;
}

// The computer player's move for the seat of v, on a table holding only what v shows.
std::optional<CardList> computerMoveFor(const SeatView& v) {
    return chooseComputerSlots(v.hand, v.cardsHeld[v.seat], v.tablePlay);
}

} // namespace

TEST(LegalPlays, OffersEveryKindWhenLeadingAndOnlyWinnersWhenFollowing) {
    struct Case {
        const char* hand;
        const char* table; // nullptr: a lead
        bool opening;
        std::array<int, 6> bySize; // plays of 0..5 cards
    };
    const Case cases[] = {
        {"3C 3H 4S 4D 4H 5C", nullptr, false, {0, 6, 4, 1, 0, 1}},
        {"3C 3H 4S 4D 4H 5C", nullptr, true, {0, 1, 1, 0, 0, 1}},
        {"3C 3H 4S 4D 4H 5C", "4C", false, {0, 4, 0, 0, 0, 0}},
        {"3C 3H 4S 4D 4H 5C", "3S 3D", false, {0, 0, 3, 0, 0, 0}},
        {"3C 3H 4S 4D 4H 5C", "6C 6S 6H", false, {0, 0, 0, 0, 0, 0}},
        {"5C 5S 5H 5D 9C", nullptr, false, {0, 5, 6, 4, 0, 1}},
        {"8C 9C TC JC QC KD", "3D 4C 5D 6S 7H", false, {0, 0, 0, 0, 0, 2}},
        {"8C 9C TC JC QC KD", "8D 9D TD JD QD", false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " on " + (c.table ? c.table : "nothing"));
        const Hand h = hand(c.hand);
        const std::optional<CardList> table = c.table ? std::optional(play(c.table)) : std::nullopt;
        const auto plays = legalPlays(h, table, c.opening);
        EXPECT_EQ(countBySize(plays), c.bySize);
        for (const CardList& p : plays) {
            EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
            EXPECT_TRUE(acceptedForLocalSeat(cardsAt(h, p), table));
            if (c.opening) {
                EXPECT_TRUE(p.contains(0)) << "the opening lead holds the 3 of clubs";
            }
        }
    }
}

TEST(LegalPlays, AreExactlyTheSubsetsTheLocalSeatWouldBeAllowed) {
    SeededRandom random(77);
    for (int trial = 0; trial < 150; ++trial) {
        const Deck deck = shuffleDeck(random);
        // Eight cards with holes between them, and a table from another hand's plays.
        Hand h = emptyHands()[1];
        for (int i = 0; i < 8; ++i)
            h[static_cast<std::size_t>(i + i / 3)] = deck[i];
        std::optional<CardList> table;
        if (trial % 3 != 0) {
            Hand other = emptyHands()[1];
            std::copy_n(deck.begin() + 13, HandSlots, other.begin());
            const auto offers = legalPlays(other, std::nullopt, false);
            table = cardsAt(
                other,
                offers[static_cast<std::size_t>(random.below(static_cast<int>(offers.size())))]);
        }
        SCOPED_TRACE(trial);
        const auto plays = legalPlays(h, table, false);
        CardList held;
        for (std::uint8_t s = 0; s < HandSlots; ++s)
            if (isCard(h[s]))
                held.push_back(s);
        for (unsigned mask = 1; mask < 256; ++mask) {
            CardList slots;
            for (unsigned i = 0; i < 8; ++i)
                if (mask & (1u << i))
                    slots.push_back(held[i]);
            if (slots.size() == 4)
                continue; // a local four-card lead gets a size refusal either way
            const bool offered = std::find(plays.begin(), plays.end(), slots) != plays.end();
            EXPECT_EQ(offered, acceptedForLocalSeat(cardsAt(h, slots), table));
        }
    }
}

TEST(SeatView, HoldsWhatTheSeatKnowsAndAddsUp) {
    const auto turns = turnsOf(2, 3, 5);
    ASSERT_GT(turns.size(), 10u);
    for (const Deal& deal : turns) {
        const SeatView v = deal.view(2);
        EXPECT_EQ(v.hand, deal.hand(2));
        EXPECT_EQ(v.tablePlay, deal.tablePlay());
        EXPECT_EQ(v.passRun, deal.passRun());
        EXPECT_EQ(v.history, deal.history());
        EXPECT_EQ(static_cast<int>(v.history.size()), deal.moves());
        int held = 0;
        for (Seat s = 1; s <= 4; ++s)
            held += v.cardsHeld[s];
        EXPECT_EQ(held + std::popcount(v.playedCards), CardCount);
        EXPECT_EQ(v.opening, v.playedCards == 0);
        EXPECT_TRUE(isConsistent(v));
        // The history holds every move: the cards played, and the passes since the last play.
        std::uint64_t played = 0;
        int trailingPasses = 0;
        for (const PastMove& m : v.history) {
            trailingPasses = m.cards ? 0 : trailingPasses + 1;
            for (CardIndex c : m.cards.value_or(CardList{}))
                played |= std::uint64_t{1} << c;
        }
        EXPECT_EQ(played, v.playedCards);
        EXPECT_EQ(trailingPasses % 3, v.passRun);
        if (!v.history.empty()) {
            EXPECT_EQ(v.history.back().seat, (v.seat + 2) % 4 + 1) << "the seat before moved last";
        }
    }

    SeatView v = turns[3].view(2);
    SeatView twice = v;
    twice.playedCards |= std::uint64_t{1} << *std::find_if(v.hand.begin(), v.hand.end(), isCard);
    SeatView miscounted = v;
    ++miscounted.cardsHeld[3];
    SeatView noSeat = v;
    noSeat.seat = 0;
    for (const SeatView* bad : {&twice, &miscounted, &noSeat})
        EXPECT_FALSE(isConsistent(*bad));
}

TEST(StrongPlayer, NeverReadsTheHiddenCards) {
    // The same seed and the same view of seat 3, with the other seats' cards dealt among them
    // anew: the decision stays.
    SeededRandom random(31);
    int compared = 0;
    for (const Deal& deal : turnsOf(3, 4, 8)) {
        std::vector<CardIndex> hidden;
        for (Seat s : {1, 2, 4})
            for (CardIndex c : deal.hand(s))
                if (isCard(c))
                    hidden.push_back(c);
        const SeatView view = deal.view(3);
        const auto decision = chooseStrongMove(view, 99, Quick);
        const auto reading = chooseStrongMove(view, 99, QuickReading);
        for (std::size_t i = hidden.size(); i > 1; --i)
            std::swap(hidden[i - 1],
                      hidden[static_cast<std::size_t>(random.below(static_cast<int>(i)))]);
        auto next = hidden.begin();
        SeatArray<Hand> hands = emptyHands();
        for (Seat s : {1, 2, 4}) {
            Hand& h = hands[s];
            h = deal.hand(s);
            for (CardIndex& c : h)
                if (isCard(c))
                    c = *next++;
            if (deal.held(s) < HandSlots)
                sortHand(h);
        }
        const Deal redealt(view, hands);
        EXPECT_EQ(chooseStrongMove(redealt.view(3), 99, Quick), decision);
        EXPECT_EQ(chooseStrongMove(redealt.view(3), 99, QuickReading), reading);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(StrongPlayer, PlaysOnlyLegalMovesAndDealsScoreZeroSum) {
    SeededRandom random(2027);
    for (int deal = 0; deal < 24; ++deal) {
        SCOPED_TRACE(::testing::Message() << "deal " << deal);
        Deal g(shuffleDeck(random));
        // One strong seat at each place, then two, three and four of them.
        const unsigned masks[] = {0b10, 0b100, 0b1000, 0b10000, 0b10100, 0b1110, 0b11110};
        MixedTable table(masks[deal % 7], static_cast<std::uint64_t>(deal));
        Referee referee(g, Referee::LowestCard::OpeningLead);
        referee.start();
        const DealResult r = playDeal(g, table, &referee);
        if (HasFailure())
            return;
        ASSERT_GE(r.winner, 1);
        ASSERT_LE(r.winner, 4);
        int sum = 0;
        for (Seat s = 1; s <= 4; ++s)
            sum += r.points[s];
        EXPECT_EQ(sum, 0);
        EXPECT_EQ(r.cardsLeft[r.winner], 0);
    }
}

TEST(StrongPlayer, GivesTheSameMoveForTheSameViewAndSeed) {
    for (const Deal& deal : turnsOf(1, 2, 13)) {
        const SeatView v = deal.view(1);
        EXPECT_EQ(chooseStrongMove(v, 5, Quick), chooseStrongMove(v, 5, Quick));
        EXPECT_EQ(chooseStrongMove(v, 5, QuickReading), chooseStrongMove(v, 5, QuickReading));
    }
}

TEST(StrongPlayer, GoesOutWithFiveCardsAndPassesWhenNothingBeatsTheTable) {
    // The computer player leads its lowest card alone from five cards; the strong one sees
    // that the straight ends the deal at once.
    const SeatView straight = viewOf(hand("3C 4S 5H 6D 7C"), std::nullopt, {9, 10, 11});
    EXPECT_EQ(computerMoveFor(straight), (CardList{0}));
    EXPECT_EQ(chooseStrongMove(straight, 1), Move::play(play("3C 4S 5H 6D 7C")));

    const SeatView beaten = viewOf(hand("3C 4S 5H"), play("2D"), {9, 10, 11});
    EXPECT_EQ(chooseStrongMove(beaten, 1), Move::pass());
}

TEST(StrongPlayer, FallsBackToTheComputerPlayerOnAViewThatDoesNotAddUp) {
    SeatView v = viewOf(hand("3C 4S 9H 9D KC"), play("8C"), {9, 10, 11});
    ++v.cardsHeld[2];
    const std::optional<CardList> slots = computerMoveFor(v);
    ASSERT_TRUE(slots);
    EXPECT_EQ(chooseStrongMove(v, 1), Move::play(cardsAt(v.hand, *slots)));
}
