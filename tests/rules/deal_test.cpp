// SPDX-License-Identifier: MIT
#include "cards/deck.h"
#include "cards/random.h"
#include "rules/deal.h"
#include "rules/gamestate.h"
#include "rules/replay.h"
#include "support/cardnames.h"
#include "support/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

using namespace sabilot;
using namespace sabilot::cardnames;
using sabilot::test::dealWith;

namespace {

// A deal in progress: every seat holds ten cards, seat 2 to move, leading.
SeatArray<Hand> tenEach() {
    // Seats index the array directly, from 1 to 4. Each seat holds 3 to Q of a single suit, so its
    // first card is a 3 and no card is held twice.
    SeatArray<Hand> h = emptyHands();
    h[1] = hand("3C 4C 5C 6C 7C 8C 9C TC JC QC");
    h[2] = hand("3S 4S 5S 6S 7S 8S 9S TS JS QS");
    h[3] = hand("3H 4H 5H 6H 7H 8H 9H TH JH QH");
    h[4] = hand("3D 4D 5D 6D 7D 8D 9D TD JD QD");
    return h;
}

// Plays the first filled slot of the seat on turn as a single. It doesn't ask judge, so the caller
// must set up a position where that card may be played.
MoveOutcome playFirst(Deal& deal) {
    return deal.apply(Move::play(CardList{
        *std::find_if(deal.hand(deal.turn()).begin(), deal.hand(deal.turn()).end(), isCard)}));
}

// A shuffled deck whose 3 of clubs is dealt to seat.
Deck deckOpenedBy(Seat seat, SeededRandom& random) {
    // Each seat is dealt 13 cards in a row, so seat 2 has positions 13 to 25 and its 3 of clubs
    // lands at 18. Swapping, rather than overwriting, keeps every card in the deck once.
    Deck deck = shuffleDeck(random);
    const auto three = std::find(deck.begin(), deck.end(), card("3C"));
    std::iter_swap(three, deck.begin() + 13 * (seat - 1) + 5);
    return deck;
}

// Counts the filled slots afresh, so that the deal's own held count can be checked against
// something independent.
int heldIn(const Hand& hand) {
    return static_cast<int>(std::count_if(hand.begin(), hand.end(), isCard));
}

} // namespace

TEST(Deal, ThreePassesInARowClearTheTableForTheLastPlayer) {
    Deal deal = dealWith(tenEach(), 2);
    MoveOutcome out = playFirst(deal);
    EXPECT_EQ(out.seat, 2);
    EXPECT_EQ(out.next, 3);
    EXPECT_EQ(*out.move.cards, play("3S"));
    // After two passes the table must still stand. The next checks pin down that the third pass
    // clears it, not the second.
    for (Seat s : {3, 4}) {
        out = deal.apply(Move::pass());
        EXPECT_EQ(out.seat, s);
        EXPECT_FALSE(out.cleared);
    }
    ASSERT_TRUE(deal.tablePlay());
    EXPECT_EQ(deal.passRun(), 2);
    out = deal.apply(Move::pass()); // seat 1's pass is the third
    EXPECT_TRUE(out.cleared);
    EXPECT_EQ(out.next, 2);
    EXPECT_FALSE(deal.tablePlay());
    EXPECT_EQ(deal.passRun(), 0);
    EXPECT_EQ(deal.turn(), 2);
    // The leader after a clear may pass the lead on; the opener may not.
    EXPECT_TRUE(deal.judge(Move::pass()).accepted);
    // The pass is expected at the end of the list, after the plays.
    EXPECT_EQ(deal.legalMoves().back(), Move::pass());
}

// Three passes are made here as well, but seat 3's 3H on the 3C restarts the count. Only the
// passes of seats 4 and 1 follow it, so passRun is 2 and the 3H stays.
TEST(Deal, PassesBrokenByAPlayDoNotClear) {
    Deal deal = dealWith(tenEach(), 2, play("3C"));
    deal.apply(Move::pass());                         // seat 2
    EXPECT_FALSE(playFirst(deal).cleared);            // seat 3
    deal.apply(Move::pass());                         // seat 4
    const MoveOutcome out = deal.apply(Move::pass()); // seat 1
    EXPECT_FALSE(out.cleared);
    ASSERT_TRUE(deal.tablePlay());
    EXPECT_EQ(*deal.tablePlay(), play("3H"));
    EXPECT_EQ(deal.passRun(), 2);
    EXPECT_EQ(deal.turn(), 2);
}

// The same generator runs on through the loop, so each opener gets a different deck, yet every run
// of the test sees the same four.
TEST(Deal, TheHolderOfTheThreeOfClubsOpensWithItWhateverItsSeat) {
    SeededRandom random(3);
    for (Seat opener = 1; opener <= 4; ++opener) {
        SCOPED_TRACE(::testing::Message() << "opener " << int(opener));
        Deal deal(deckOpenedBy(opener, random));
        ASSERT_EQ(deal.turn(), opener);
        EXPECT_TRUE(deal.opening());
        EXPECT_EQ(deal.judge(Move::pass()).refusal, Refusal::PassAtOpening);
        const Hand& h = deal.hand(opener);
        // Any card but the 3 of clubs will do. Played alone it would be a proper single, so its
        // refusal can only come from the opening rule.
        const CardIndex other =
            *std::find_if(h.begin(), h.end(), [](CardIndex c) { return c != card("3C"); });
        EXPECT_EQ(deal.judge(Move::play(CardList{other})).refusal, Refusal::LowestCard);
        const std::vector<Move> moves = deal.legalMoves();
        ASSERT_FALSE(moves.empty());
        // The refusals above try single moves; this covers the whole list, pairs and larger plays
        // included.
        for (const Move& m : moves) {
            ASSERT_TRUE(m.cards) << "a pass offered at the opening";
            EXPECT_TRUE(m.cards->contains(card("3C")));
        }
        const MoveOutcome out = deal.apply(Move::play(play("3C")));
        EXPECT_EQ(out.seat, opener);
        // The turn goes round from 4 to 1: 4 % 4 + 1 is 1, while opener 2 gives 3.
        EXPECT_EQ(out.next, opener % 4 + 1);
        EXPECT_FALSE(deal.opening());
        EXPECT_EQ(deal.history(), (std::vector<PastMove>{{opener, play("3C")}}));
    }
}

// A move from another instance is judged by the deal as it stands: seat 3 to move, holding
// KD 3S 5H 3C QS and eight hearts in deal order.
TEST(Deal, JudgesAMoveOfTheSeatOnTurn) {
    // Seat 3 holds all 13 cards, which the opening cases need. The other seats stay empty unless a
    // case is an opening.
    SeatArray<Hand> hands = emptyHands();
    hands[3] = hand("KD 3S 5H 3C QS 4H 6H 7H 8H 9H TH JH QH");
    struct Case {
        const char* what;
        bool opening;
        const char* table; // nullptr: a lead
        Move move;
        Refusal want;
    };
    // Each refused move names the reason expected, so a move turned down on the wrong ground fails
    // too. The second 3C in "a card twice" counts as not held, since the hand has only one.
    const Case cases[] = {
        {"pair opening", true, nullptr, Move::play(play("3C 3S")), Refusal::None},
        {"the deal before's last move as an opening", true, nullptr, Move::play(play("QS")),
         Refusal::LowestCard},
        {"no pass on the opening", true, nullptr, Move::pass(), Refusal::PassAtOpening},
        {"pass", false, "4C", Move::pass(), Refusal::None},
        {"pass while leading", false, nullptr, Move::pass(), Refusal::None},
        {"a card it does not hold", false, nullptr, Move::play(play("AS")), Refusal::NotHeld},
        {"a card twice", false, nullptr, Move::play(play("3C 3C")), Refusal::NotHeld},
        {"no card at all", false, nullptr, Move::play(CardList{}), Refusal::CardNumber},
        {"lower than the table", false, "AD", Move::play(play("KD")), Refusal::Lower},
        {"higher than the table", false, "QD", Move::play(play("KD")), Refusal::None},
        {"wrong count", false, "4C", Move::play(play("3C 3S")), Refusal::CardCount},
        {"not a pair", false, nullptr, Move::play(play("3C 5H")), Refusal::Combination},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At the opening every other card lies with the other seats.
        const SeatArray<Hand> all = c.opening ? test::openingHands(3, hands[3]) : hands;
        const Deal deal = dealWith(all, 3, c.table ? std::optional(play(c.table)) : std::nullopt);
        // The deal isn't told that it is at the opening; it gets only hands, seat and table. This
        // makes sure the position is the one the case means before its verdict is compared.
        ASSERT_EQ(deal.opening(), c.opening);
        const Verdict v = deal.judge(c.move);
        EXPECT_EQ(v.refusal, c.want);
        // The two fields of a verdict must agree: accepted goes with Refusal::None and with no
        // other value.
        EXPECT_EQ(v.accepted, c.want == Refusal::None);
    }
}

TEST(Deal, APlayTakesTheCardsAndCompactsTheHandIntoHandOrder) {
    SeatArray<Hand> hands = tenEach();
    // The hand starts unsorted and with two holes, so the result shows both the sorting and the
    // closing up. Ten cards less three leave the seven checked below.
    hands[2] = hand("9S 3S - QS 5S 8S 6S - 4S TS 3D AH");
    // The 3D is left out here because seat 2 holds it in this test; no card may lie in two hands.
    hands[4] = hand("4D 5D 6D 7D 8D 9D TD JD QD");
    Deal deal = dealWith(hands, 2);
    // The cards come in any order; they lie on the table in hand order.
    const MoveOutcome out = deal.apply(Move::play(play("TS 3S 5S")));
    EXPECT_EQ(*out.move.cards, play("3S 5S TS"));
    EXPECT_EQ(*deal.tablePlay(), play("3S 5S TS"));
    EXPECT_EQ(deal.hand(2), hand("3D 4S 6S 8S 9S QS AH"));
    EXPECT_EQ(deal.held(2), 7);
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(deal.over());
    // Each card has its own bit, numbered by its index. The 1 must be 64 bits wide, since indices
    // reach 51 and shifting a plain int that far is undefined.
    for (CardIndex c : play("3S 5S TS"))
        EXPECT_TRUE(deal.playedCards() & (std::uint64_t{1} << c));
    // A hand in deal order keeps its slots until its own first play.
    EXPECT_EQ(deal.hand(3), hands[3]);
}

// Seat 2 holds exactly the winning play, so one lead ends the deal. The others hold 5, 7 and 3
// cards, all different, so that points given to the wrong seat show up.
TEST(Deal, AWinningPlayScoresEachSeatsCardsDoubledByATwo) {
    struct Case {
        const char* winningPlay;
        int factor;
    };
    // A 2 anywhere in the play doubles, even as a low card of a straight. The strength of the
    // combination doesn't count: the royal without a 2 keeps factor 1.
    const Case cases[] = {{"KS", 1}, {"2S", 2}, {"AC 2S 3H 4D 5C", 2}, {"TC JC QC KC AC", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winningPlay);
        SeatArray<Hand> hands = emptyHands();
        hands[1] = hand("3D 4D 5D 6D 7D");
        hands[2] = hand(c.winningPlay);
        hands[3] = hand("3H 4H 5H 6H 7H 8H 9H");
        hands[4] = hand("JD QD KD");
        Deal deal = dealWith(hands, 2);
        const MoveOutcome out = deal.apply(Move::play(play(c.winningPlay)));
        ASSERT_TRUE(out.result);
        EXPECT_TRUE(deal.over());
        EXPECT_EQ(out.result, deal.result());
        const DealResult& r = *out.result;
        const int f = c.factor;
        EXPECT_EQ(winningPlayDoubles(play(c.winningPlay)), f == 2);
        EXPECT_EQ(r.winner, 2);
        EXPECT_EQ(r.factor, f);
        EXPECT_EQ(r.cardsLeft, (SeatArray<int>{0, 5, 0, 7, 3}));
        // Each loser pays its cards times the factor and the winner takes the sum. For 2S that is
        // -10, 30, -14 and -6, which add up to 0. Entry 0 belongs to no seat.
        EXPECT_EQ(r.points, (SeatArray<int>{0, -5 * f, 15 * f, -7 * f, -3 * f}));
        EXPECT_EQ(r.moves, 1);
        EXPECT_EQ(deal.held(2), 0);
        EXPECT_EQ(deal.hand(2), emptyHand());

        // Into the running scores, which stay antisymmetric.
        GameState g;
        // Row and column are two seats, and the entry is what the first has won from the second.
        // This older result lies between two losers, so adding the new deal must leave it alone.
        g.scores.aPlayerPoints[1][3] = 4; // an earlier deal
        g.scores.aPlayerPoints[3][1] = -4;
        addDealPoints(g, r);
        EXPECT_EQ(g.scores.aPlayerPoints[2][1], 5 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[2][3], 7 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[2][4], 3 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[1][2], -5 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[3][2], -7 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[4][2], -3 * f);
        EXPECT_EQ(g.scores.aPlayerPoints[2][2], 0);
        // A total is the sum of a seat's row. With factor 2, seat 1 has -10 + 4 = -6 and seat 3
        // has -14 - 4 = -18.
        EXPECT_EQ(playerTotal(g, 2), 15 * f);
        EXPECT_EQ(playerTotal(g, 1), -5 * f + 4);
        EXPECT_EQ(playerTotal(g, 3), -7 * f - 4);
        EXPECT_EQ(playerTotal(g, 4), -3 * f);
    }
}

// Random legal moves, not the computer player's: every move the deal offers is accepted, and
// after each the cards add up, the history is the moves made, and a seat's view rebuilds the
// deal it was taken from.
TEST(Deal, RandomDealsKeepTheirInvariantsMoveByMove) {
    // The fixed seed makes a failing deal come back on the next run, and the trace below names its
    // number.
    SeededRandom random(1919);
    for (int d = 0; d < 200; ++d) {
        SCOPED_TRACE(::testing::Message() << "deal " << d);
        Deal deal(shuffleDeck(random));
        std::vector<PastMove> made;
        while (!deal.over()) {
            const std::vector<Move> moves = deal.legalMoves();
            ASSERT_FALSE(moves.empty());
            for (const Move& m : moves)
                ASSERT_TRUE(deal.judge(m).accepted);
            // The list is this turn's own copy, so the reference stays good after apply has
            // changed the deal.
            const Move& move =
                moves[static_cast<std::size_t>(random.below(static_cast<int>(moves.size())))];
            // The mover must be read before apply, which passes the turn on.
            const Seat seat = deal.turn();
            const MoveOutcome out = deal.apply(move);
            // A pass is recorded as a seat with no cards, the same form that history uses.
            made.push_back({seat, out.move.cards});
            ASSERT_EQ(out.seat, seat);
            ASSERT_EQ(out.move, move);

            int held = 0;
            for (Seat s = 1; s <= 4; ++s) {
                ASSERT_EQ(deal.held(s), heldIn(deal.hand(s)));
                // No card may be both in a hand and among the played ones. Without this check, a
                // card counted twice could hide a lost one in the sum below.
                for (CardIndex c : deal.hand(s))
                    ASSERT_FALSE(isCard(c) && (deal.playedCards() & (std::uint64_t{1} << c)));
                held += deal.held(s);
            }
            ASSERT_EQ(held + std::popcount(deal.playedCards()), CardCount);
            ASSERT_EQ(deal.history(), made);
            // Once the deal has a result nobody is on turn, so the checks on the next seat and its
            // view must be left out.
            if (out.result)
                break;
            ASSERT_EQ(out.next, deal.turn());
            // This holds after a clear as well: when three seats pass, the next one round is the
            // seat that played last.
            ASSERT_EQ(deal.turn(), seat % 4 + 1);
            const SeatView v = deal.view(deal.turn());
            ASSERT_TRUE(isConsistent(v));
            SeatArray<Hand> hands;
            for (Seat s = 1; s <= 4; ++s)
                hands[s] = deal.hand(s);
            // The deal is rebuilt from one seat's view together with all four hands. It must then
            // give the same view and the same legal moves, in the same order.
            const Deal rebuilt(v, hands);
            ASSERT_EQ(rebuilt.view(deal.turn()), v);
            ASSERT_EQ(rebuilt.legalMoves(), deal.legalMoves());
        }
        const DealResult& r = *deal.result();
        EXPECT_EQ(r.moves, static_cast<int>(made.size()));
        EXPECT_EQ(r.cardsLeft[r.winner], 0);
        int sum = 0;
        for (Seat s = 1; s <= 4; ++s) {
            sum += r.points[s];
            // The winner is skipped here because its cardsLeft was already checked to be 0.
            if (s != r.winner) {
                EXPECT_EQ(r.cardsLeft[s], deal.held(s));
            }
        }
        EXPECT_EQ(sum, 0);
    }
}

namespace {

// Every seat's view and hand: what two deals must share to be the same deal.
void expectSameDeal(const Deal& a, const Deal& b) {
    // These two come first so that a plain difference in turn or end is reported before the longer
    // comparison of views. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(a.turn(), b.turn());
    ASSERT_EQ(a.over(), b.over());
    for (Seat s = 1; s <= 4; ++s)
        ASSERT_EQ(a.view(s), b.view(s)) << "seat " << int(s);
}

} // namespace

TEST(Replay, ARecordReplaysToTheSameDealAndTakesBackToTheSeatsLastTurn) {
    SeededRandom random(2024);
    for (int d = 0; d < 40; ++d) {
        SCOPED_TRACE(::testing::Message() << "deal " << d);
        const Deck deck = shuffleDeck(random);
        Deal deal(deck);
        // Seat 1's hand is sorted, and the same seat is named to replayDeal and takeBack, because
        // their deals are compared with this one view by view.
        deal.sortHand(1);
        std::vector<Deal> beforeSeatOne; // the deal at each turn of seat 1
        // Before any move there is nothing to take back, so the result must be empty even if seat
        // 1 is the opener.
        EXPECT_FALSE(takeBack(deck, 1, deal));
        while (!deal.over()) {
            // The copy is taken before the move, as taking back must return the position in which
            // seat 1 still had to choose.
            if (deal.turn() == 1)
                beforeSeatOne.push_back(deal);
            const std::vector<Move> moves = deal.legalMoves();
            deal.apply(moves[static_cast<std::size_t>(random.below(int(moves.size())))]);

            // Replaying after every move tests each beginning of the record, not just the finished
            // deal.
            const std::optional<Deal> replayed = replayDeal(deck, 1, movesOf(deal));
            ASSERT_TRUE(replayed);
            expectSameDeal(*replayed, deal);
            const std::optional<Deal> back = takeBack(deck, 1, deal);
            // If seat 3 opens, its move and seat 4's leave nothing to take back. From seat 1's
            // first move on there is always a deal, and the moves of seats 2 to 4 don't change
            // which one: it remains seat 1's latest turn.
            ASSERT_EQ(back.has_value(), !beforeSeatOne.empty());
            if (back)
                expectSameDeal(*back, beforeSeatOne.back());
        }
    }
}

TEST(Replay, ARecordThatDoesNotReplayIsNoDeal) {
    SeededRandom random(7);
    // Seat 2 must open for the last case below, which plays a card from seat 1's hand as the first
    // move.
    const Deck deck = deckOpenedBy(2, random);
    Deal deal(deck);
    deal.sortHand(1);
    while (!deal.over())
        deal.apply(deal.legalMoves().front());
    // The moves carry no seats. Who made each one follows from the deck, through the holder of the
    // 3 of clubs, and from the order of play.
    const std::vector<Move> whole = movesOf(deal);
    // The unchanged record must replay. Otherwise the refusals below would prove nothing, since
    // each case differs from it in one point.
    ASSERT_TRUE(replayDeal(deck, 1, whole));

    Deck twice = deck;
    // Both positions lie in seat 1's 13 cards, so one of its cards is there twice and another is
    // gone. The 3 of clubs, at position 18, isn't touched, and seat 2 still opens.
    twice[5] = twice[6];
    std::vector<Move> pastTheEnd = whole;
    // A pass is added because it needs no cards, which leaves the end of the deal as the reason to
    // refuse it.
    pastTheEnd.push_back(Move::pass());
    std::vector<Move> passAtOpening = whole;
    passAtOpening[0] = Move::pass();
    std::vector<Move> notHeld = whole;
    notHeld[0] = Move::play(CardList{deck[0]}); // seat 2 opens: seat 1's first card
    const struct {
        const char* what;
        Deck deck;
        std::vector<Move> moves;
    } cases[] = {{"a card dealt twice", twice, whole},
                 {"a move after the end", deck, pastTheEnd},
                 {"a pass at the opening", deck, passAtOpening},
                 {"a card the seat does not hold", deck, notHeld}};
    for (const auto& c : cases)
        EXPECT_FALSE(replayDeal(c.deck, 1, c.moves)) << c.what;
}
