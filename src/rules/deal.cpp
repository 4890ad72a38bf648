// SPDX-License-Identifier: MIT
#include "rules/deal.h"

#include "rules/moves.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace sabilot {

namespace {

// Carries one deal from the dealt hands to the scored result. A caller can list moves with
// legalMoves or test one with judge; apply then changes the state unchecked, moving cards from
// hand to table, logging the move, and either handing the turn on or scoring. Card sets travel as
// 64-bit masks, one bit per card index, so an index must be below 64 for the shift to be defined.
// record writes the log into flat arrays, and history turns them back into a list of moves.
constexpr std::uint64_t bitOf(CardIndex c) {
    return std::uint64_t{1} << c;
}

// Seats run 1 to 4: 3 % 4 + 1 gives 4, and 4 % 4 + 1 wraps to 1.
Seat seatAfter(Seat s) {
    return static_cast<Seat>(s % 4 + 1);
}

int cardsIn(const Hand& hand) {
    return static_cast<int>(
        std::count_if(hand.begin(), hand.end(), [](CardIndex c) { return isCard(c); }));
}

} // namespace

bool winningPlayDoubles(const CardList& play) {
    return std::any_of(play.begin(), play.end(),
                       [](CardIndex c) { return isCard(c) && kTables.rankOf[c] == 13; });
}

Deal::Deal(const Deck& deck)
    : m_turn(openingSeat(deck)) {
    for (Seat s = 1; s <= 4; ++s) {
        // Each seat's run starts 13 cards after the last, so seat 3 starts at deck index 26.
        std::copy_n(deck.begin() + 13 * (s - 1), HandSlots, m_hands[s].begin());
        m_held[s] = cardsIn(m_hands[s]);
    }
}

Deal::Deal(const SeatView& view, const SeatArray<Hand>& guess)
    : m_hands(guess)
    , m_held(view.cardsHeld)
    , m_table(view.tablePlay)
    , m_turn(view.seat)
    , m_passRun(view.passRun)
    , m_played(view.playedCards) {
    // The viewer's row of guess is overwritten, whatever it held. The replay below fills only the
    // log and the move count; table, pass run and played mask come ready from the view.
    m_hands[view.seat] = view.hand;
    for (const PastMove& m : view.history)
        record(m.seat, m.cards);
}

void Deal::sortHand(Seat seat) {
    sabilot::sortHand(m_hands[seat]);
}

std::vector<Move> Deal::legalMoves() const {
    std::vector<Move> out;
    const Hand& hand = m_hands[m_turn];
    // legalPlays answers in slots, so each play is translated into cards before it becomes a Move.
    for (const CardList& slots : legalPlays(hand, m_table, opening())) {
        CardList cards;
        for (std::uint8_t slot : slots)
            cards.push_back(hand[slot]);
        sabilot::sortHand(cards.span());
        out.push_back(Move::play(cards));
    }
    if (!opening())
        out.push_back(Move::pass());
    return out;
}

Verdict Deal::judge(const Move& move) const {
    Verdict refused;
    if (!move.cards) {
        // The opener must lay the 3 of clubs; a lead after a clear may be given away.
        if (opening()) {
            refused.refusal = Refusal::PassAtOpening;
            return refused;
        }
        refused.accepted = true;
        return refused;
    }
    const Hand& hand = m_hands[m_turn];
    // Catches a card named twice, which the search of the hand would find both times.
    std::uint64_t seen = 0;
    for (CardIndex c : *move.cards) {
        if (!isCard(c) || (seen & bitOf(c)) ||
            std::find(hand.begin(), hand.end(), c) == hand.end()) {
            refused.refusal = Refusal::NotHeld;
            return refused;
        }
        seen |= bitOf(c);
    }
    // lowestCard gives a slot, hence the lookup in the hand; NoCard means no card is compulsory.
    const CardIndex mustHold = opening() ? hand[lowestCard(hand)] : NoCard;
    return judgePlay(*move.cards, m_table, mustHold);
}

MoveOutcome Deal::apply(const Move& move) {
    MoveOutcome out;
    out.seat = m_turn;
    if (!move.cards) {
        record(m_turn, std::nullopt);
        // If seat 2 plays and 3, 4 and 1 pass, the run reaches 3, the table clears and the turn
        // comes back to seat 2 to lead.
        if (++m_passRun > 2) {
            m_table.reset();
            m_passRun = 0;
            out.cleared = true;
        }
        m_turn = seatAfter(m_turn);
        out.next = m_turn;
        return out;
    }
    CardList cards = *move.cards;
    sabilot::sortHand(cards.span());
    // Works on the hand of m_turn, so it must run before the turn is handed on.
    removeAndCompact(cards);
    for (CardIndex c : cards)
        m_played |= bitOf(c);
    m_table = cards;
    m_passRun = 0;
    record(m_turn, cards);
    out.move = Move::play(cards);
    const int size = static_cast<int>(cards.size());
    // With 5 held, playing 2 leaves 3 and the deal goes on; with 2 held, playing 2 falls through
    // to scoring. There m_turn stays on the winner, which score relies on, and out.next stays 0.
    if (size < m_held[m_turn]) {
        m_held[m_turn] -= size;
        m_turn = seatAfter(m_turn);
        out.next = m_turn;
        return out;
    }
    m_result = score();
    m_held[m_turn] = 0;
    out.result = m_result;
    return out;
}

void Deal::removeAndCompact(const CardList& cards) {
    std::uint64_t played = 0;
    for (CardIndex c : cards)
        played |= bitOf(c);
    Hand& hand = m_hands[m_turn];
    std::size_t kept = 0;
    int previous = -1;
    bool inOrder = true;
    // kept never runs ahead of the slot being read, so the survivors shift left in place without
    // overwriting unread cards.
    for (const CardIndex c : hand) {
        if (!isCard(c) || (played & bitOf(c)))
            continue;
        // Survivors of strengths 5, 9, 7 clear inOrder at the 7, as it is below 9.
        if (kTables.strengthOf[c] < previous)
            inOrder = false;
        else
            previous = kTables.strengthOf[c];
        hand[kept++] = c;
    }
    std::fill(hand.begin() + static_cast<std::ptrdiff_t>(kept), hand.end(), NoCard);
    // A hand in order stays so when cards are taken out: only a hand in deal order is sorted.
    if (!inOrder)
        sabilot::sortHand(hand);
}

DealResult Deal::score() const {
    DealResult r;
    r.winner = m_turn;
    r.factor = m_table && winningPlayDoubles(*m_table) ? 2 : 1;
    r.moves = m_moves;
    // Points sum to zero: with 3, 5 and 2 cards left and factor 2, the losers get -6, -10 and -4
    // and the winner 20.
    for (Seat k = 1; k <= 4; ++k) {
        if (k == m_turn)
            continue;
        r.cardsLeft[k] = m_held[k];
        r.points[k] = -r.factor * m_held[k];
        r.points[m_turn] += r.factor * m_held[k];
    }
    return r;
}

void Deal::record(Seat seat, const std::optional<CardList>& cards) {
    if (m_moves++ == 0)
        m_opener = seat;
    if (!cards) {
        // Passes are counted under the index of the play still to come. Those after the last play
        // land one past it, so the array has one entry more than there can be plays.
        ++m_passesBefore[m_plays];
        return;
    }
    assert(m_plays < CardCount && m_laidCount + cards->size() <= CardCount);
    std::copy(cards->begin(), cards->end(), m_laid.begin() + m_laidCount);
    m_laidCount = static_cast<std::uint8_t>(m_laidCount + cards->size());
    m_playSize[m_plays++] = static_cast<std::uint8_t>(cards->size());
}

std::vector<PastMove> Deal::history() const {
    std::vector<PastMove> out;
    out.reserve(static_cast<std::size_t>(m_moves));
    Seat seat = m_opener;
    std::size_t laid = 0;
    // The extra round at p == m_plays emits the trailing passes. With opener 2, two plays and two
    // passes before the second, seat 2 plays, 3 and 4 pass, and seat 1 plays.
    for (int p = 0; p <= m_plays; ++p) {
        for (std::uint32_t i = 0; i < m_passesBefore[p]; ++i) {
            out.push_back({seat, std::nullopt});
            seat = seatAfter(seat);
        }
        if (p == m_plays)
            break;
        const auto first = m_laid.begin() + static_cast<std::ptrdiff_t>(laid);
        out.push_back({seat, CardList(std::span<const CardIndex>(first, m_playSize[p]))});
        laid += m_playSize[p];
        seat = seatAfter(seat);
    }
    return out;
}

SeatView Deal::view(Seat seat) const {
    SeatView v;
    v.seat = seat;
    v.hand = m_hands[seat];
    v.tablePlay = m_table;
    v.passRun = m_passRun;
    v.cardsHeld = m_held;
    v.playedCards = m_played;
    v.opening = opening();
    v.history = history();
    return v;
}

} // namespace sabilot
