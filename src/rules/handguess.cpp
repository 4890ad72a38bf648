// SPDX-License-Identifier: MIT
#include "rules/handguess.h"

#include "rules/computer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sabilot {

namespace {

constexpr std::uint64_t bitOf(CardIndex c) {
    return std::uint64_t{1} << c;
}

std::uint64_t maskOf(const CardList& cards) {
    std::uint64_t m = 0;
    for (CardIndex c : cards)
        if (isCard(c))
            m |= bitOf(c);
    return m;
}

int strength(CardIndex c) {
    return kTables.strengthOf[c];
}

// Cards whose strength lies strictly between low and high.
std::uint64_t strengthsBetween(int low, int high) {
    std::uint64_t m = 0;
    for (CardIndex c = 0; c < CardCount; ++c)
        if (strength(c) > low && strength(c) < high)
            m |= bitOf(c);
    return m;
}

// Tries to make a chain state that no seat's moves rule out, before settling for the best.
constexpr int StartTries = 24;
// Swaps tried between two guesses, and at most while the chain still looks for a deal that
// explains every move.
constexpr int StepsPerGuess = 3;
constexpr int SettlingSteps = 400;

} // namespace

HandGuesser::HandGuesser(const SeatView& view, SeatModel model)
    : m_view(view)
    , m_model(model) {
    std::uint64_t known = view.playedCards;
    for (CardIndex c : view.hand)
        if (isCard(c))
            known |= bitOf(c);
    for (CardIndex c = 0; c < CardCount; ++c)
        if (!(known & bitOf(c)))
            m_unseen[static_cast<std::size_t>(m_unseenCount++)] = c;
    readHistory();
    if (m_model == SeatModel::ComputerPlayer)
        forbidWhatMovesRuleOut();
}

// Each other seat's moves with the table it faced, as the table's own rules replay them. A
// history that does not add up with the cards played and held is left unread.
void HandGuesser::readHistory() {
    std::optional<CardList> table;
    int passRun = 0;
    SeatArray<std::uint64_t> played{};
    SeatArray<std::vector<std::size_t>> moveAt;
    for (const PastMove& m : m_view.history) {
        if (!isSeat(m.seat) || (m.cards && (m.cards->empty() || maskOf(*m.cards) == 0)))
            return;
        if (m.seat != m_view.seat) {
            m_decisions[m.seat].push_back({table, m.cards, 0, played[m.seat] != 0});
            m_hasPlayed[m.seat] = m_hasPlayed[m.seat] || m.cards.has_value();
        }
        if (m.cards) {
            const std::uint64_t cards = maskOf(*m.cards);
            if (cards & (played[1] | played[2] | played[3] | played[4]))
                return;
            played[m.seat] |= cards;
            table = m.cards;
            passRun = 0;
        } else if (++passRun > 2) {
            table.reset();
            passRun = 0;
        }
    }
    const bool addsUp = [&] {
        if ((played[1] | played[2] | played[3] | played[4]) != m_view.playedCards)
            return false;
        for (Seat s = 1; s <= 4; ++s)
            if (s != m_view.seat && std::popcount(played[s]) + m_view.cardsHeld[s] != HandSlots)
                return false;
        return true;
    }();
    if (!addsUp) {
        for (Seat s = 1; s <= 4; ++s) {
            m_decisions[s].clear();
            m_hasPlayed[s] = false;
        }
        return;
    }
    for (Seat s = 1; s <= 4; ++s) {
        std::uint64_t later = 0;
        for (auto d = m_decisions[s].rbegin(); d != m_decisions[s].rend(); ++d) {
            if (d->cards)
                later |= maskOf(*d->cards);
            d->heldLater = later;
        }
    }
}

// What the computer player's moves tell of single cards: it leads with its lowest card, passes
// a single only when no card beats it, and follows a single from a hand in order with its
// lowest card that beats it.
void HandGuesser::forbidWhatMovesRuleOut() {
    for (Seat s = 1; s <= 4; ++s) {
        for (const Decision& d : m_decisions[s]) {
            if (!d.table) {
                int low = 1000;
                for (CardIndex c : *d.cards)
                    low = std::min(low, strength(c));
                m_forbidden[s] |= strengthsBetween(0, low);
            } else if (d.table->size() == 1 && !d.cards) {
                m_forbidden[s] |= strengthsBetween(strength((*d.table)[0]), 1000);
            } else if (d.table->size() == 1 && d.handOrder) {
                m_forbidden[s] |=
                    strengthsBetween(strength((*d.table)[0]), strength((*d.cards)[0]));
            }
        }
    }
}

bool HandGuesser::dealAllowed(SplitMix64& rng) {
    const int n = m_unseenCount;
    for (int i = n; i > 1; --i)
        std::swap(m_unseen[static_cast<std::size_t>(i - 1)], m_unseen[rng.below(i)]);
    auto seatsFor = [&](CardIndex c) {
        int k = 0;
        for (Seat s = 1; s <= 4; ++s)
            k += s != m_view.seat && !(m_forbidden[s] & bitOf(c)) ? 1 : 0;
        return k;
    };
    // The cards with the fewest seats first, so that the roomier seats take the rest.
    std::stable_sort(m_unseen.begin(), m_unseen.begin() + n,
                     [&](CardIndex a, CardIndex b) { return seatsFor(a) < seatsFor(b); });
    SeatArray<int> room{};
    for (Seat s = 1; s <= 4; ++s)
        room[s] = s == m_view.seat ? 0 : m_view.cardsHeld[s];
    Guess guess = emptyHands();
    SeatArray<std::size_t> filled{};
    for (int i = 0; i < n; ++i) {
        const CardIndex c = m_unseen[static_cast<std::size_t>(i)];
        int total = 0;
        for (Seat s = 1; s <= 4; ++s)
            if (!(m_forbidden[s] & bitOf(c)))
                total += room[s];
        if (total == 0)
            return false;
        int pick = static_cast<int>(rng.below(static_cast<std::uint32_t>(total)));
        Seat s = 1;
        for (;; ++s) {
            if (m_forbidden[s] & bitOf(c))
                continue;
            if (pick < room[s])
                break;
            pick -= room[s];
        }
        --room[s];
        guess[s][filled[s]++] = c;
    }
    for (Seat s = 1; s <= 4; ++s)
        if (s != m_view.seat && m_view.cardsHeld[s] < HandSlots)
            sortHand(guess[s]);
    m_guess = guess;
    return true;
}

// The moves of seat s that the computer player would not have made holding hand now. The
// order the seat's cards lay in before its first play is unknown once it has played, so the
// moves up to that play are read only through what holds in any order.
int HandGuesser::surprisesOf(Seat s, const Hand& hand) const {
    int count = 0;
    for (const Decision& d : m_decisions[s]) {
        if (!d.handOrder && m_hasPlayed[s])
            continue;
        Hand then = emptyHand();
        std::size_t n = 0;
        for (CardIndex c : hand)
            if (isCard(c))
                then[n++] = c;
        for (CardIndex c = 0; c < CardCount; ++c)
            if (d.heldLater & bitOf(c))
                then[n++] = c;
        if (d.handOrder)
            sortHand(then);
        const std::optional<CardList> greedy =
            chooseComputerSlots(then, static_cast<int>(n), d.table);
        bool same = !greedy == !d.cards;
        if (same && d.cards) {
            CardList cards;
            for (std::uint8_t slot : *greedy)
                cards.push_back(then[slot]);
            sortHand(cards.span());
            same = cards == *d.cards;
        }
        count += same ? 0 : 1;
    }
    return count;
}

int HandGuesser::surprises(const Guess& guess) const {
    int count = 0;
    for (Seat s = 1; s <= 4; ++s)
        if (s != m_view.seat)
            count += surprisesOf(s, guess[s]);
    return count;
}

// Swaps a card of one seat with a card of another and keeps the swap as the weights say: a
// guess that explains as many moves or more always, one that explains fewer by as many
// PersonSurprise factors as it lost, or never for the computer player.
void HandGuesser::step(SplitMix64& rng) {
    SeatArray<int> at{};
    int seats = 0;
    for (Seat s = 1; s <= 4; ++s)
        if (s != m_view.seat && m_view.cardsHeld[s] > 0)
            at[static_cast<std::size_t>(seats++)] = s;
    if (seats < 2)
        return;
    const auto i = rng.below(static_cast<std::uint32_t>(seats));
    auto j = rng.below(static_cast<std::uint32_t>(seats - 1));
    j += j >= i ? 1 : 0;
    const Seat a = static_cast<Seat>(at[i]);
    const Seat b = static_cast<Seat>(at[j]);
    const auto sa = rng.below(static_cast<std::uint32_t>(m_view.cardsHeld[a]));
    const auto sb = rng.below(static_cast<std::uint32_t>(m_view.cardsHeld[b]));
    const CardIndex ca = m_guess[a][sa];
    const CardIndex cb = m_guess[b][sb];
    if ((m_forbidden[a] & bitOf(cb)) || (m_forbidden[b] & bitOf(ca)))
        return;
    const Hand oldA = m_guess[a];
    const Hand oldB = m_guess[b];
    m_guess[a][sa] = cb;
    m_guess[b][sb] = ca;
    for (Seat s : {a, b})
        if (m_view.cardsHeld[s] < HandSlots)
            sortHand(m_guess[s]);
    const int newA = surprisesOf(a, m_guess[a]);
    const int newB = surprisesOf(b, m_guess[b]);
    const int lost = newA + newB - m_surprises[a] - m_surprises[b];
    bool keep = lost <= 0;
    if (!keep && m_model == SeatModel::Person)
        keep = rng.below(1u << 30) < std::pow(PersonSurprise, lost) * (1u << 30);
    if (keep) {
        m_surprises[a] = newA;
        m_surprises[b] = newB;
    } else {
        m_guess[a] = oldA;
        m_guess[b] = oldB;
    }
}

const Guess& HandGuesser::next(SplitMix64& rng) {
    if (!m_started) {
        m_started = true;
        Guess best{};
        int bestSurprises = -1;
        for (int t = 0; t < StartTries && bestSurprises != 0; ++t) {
            if (!dealAllowed(rng))
                continue;
            const int k = surprises(m_guess);
            if (bestSurprises < 0 || k < bestSurprises) {
                best = m_guess;
                bestSurprises = k;
            }
        }
        if (bestSurprises < 0) {
            // The moves rule out every deal: they are read no more than a person's.
            m_forbidden = {};
            m_model = SeatModel::Person;
            dealAllowed(rng);
            best = m_guess;
        }
        m_guess = best;
        for (Seat s = 1; s <= 4; ++s)
            m_surprises[s] = s == m_view.seat ? 0 : surprisesOf(s, m_guess[s]);
        for (int t = 0; t < SettlingSteps && m_model == SeatModel::ComputerPlayer &&
                        m_surprises[1] + m_surprises[2] + m_surprises[3] + m_surprises[4] > 0;
             ++t)
            step(rng);
    }
    for (int t = 0; t < StepsPerGuess; ++t)
        step(rng);
    return m_guess;
}

} // namespace sabilot
