// SPDX-License-Identifier: MIT
#include "rules/playflow.h"

#include "cards/deal.h"

#include <algorithm>

namespace sabilot {

namespace {

// The chosen cards of a seat in slot order, as many as its moveCount says, in hand order.
CardList chosenCards(const GameState& g, Seat seat) {
    CardList out;
    const std::size_t wanted = std::min<std::size_t>(g.moveCount[seat], HandSlots);
    for (int slot = 0; slot < HandSlots && out.size() < wanted; ++slot) {
        if (g.selected[seat][slot])
            out.push_back(g.hands[seat][slot]);
    }
    sortHand(out.span());
    return out;
}

} // namespace

void collectMyPlay(GameState& g) {
    if (!isSeat(g.nYou))
        return;
    g.myPlay = chosenCards(g, g.nYou);
}

void collectTablePlay(GameState& g) {
    g.tablePlay = chosenCards(g, g.turnSeat);
}

void removePlayedCards(GameState& g) {
    collectTablePlay(g);
    std::uint64_t played = 0;
    for (CardIndex c : *g.tablePlay)
        if (isCard(c))
            played |= std::uint64_t{1} << c;
    for (CardIndex& c : g.hands[g.turnSeat]) {
        if (isCard(c) ? (played >> c) & 1 : g.tablePlay->contains(c))
            c = NoCard;
    }
}

namespace {

void applyPass(GameState& g) {
    g.lastWasPass = true;
    g.advancePending = true;
}

// removePlayedCards, then the hand into hand order. A hand in order stays in order when the
// played cards are taken out of it, so only a hand dealt out of order needs sorting.
void removeAndCompact(GameState& g) {
    collectTablePlay(g);
    std::uint64_t played = 0;
    for (CardIndex c : *g.tablePlay)
        if (isCard(c))
            played |= std::uint64_t{1} << c;
    Hand& hand = g.hands[g.turnSeat];
    std::size_t kept = 0;
    int previous = -1;
    bool inOrder = true;
    for (std::size_t slot = 0; slot < hand.size(); ++slot) {
        const CardIndex c = hand[slot];
        if (isCard(c) ? (played >> c) & 1 : c == NoCard || g.tablePlay->contains(c))
            continue;
        if (!isCard(c) || kTables.strengthOf[c] < previous)
            inOrder = false;
        else
            previous = kTables.strengthOf[c];
        hand[kept++] = c;
    }
    std::fill(hand.begin() + static_cast<std::ptrdiff_t>(kept), hand.end(), NoCard);
    if (!inOrder)
        sortHand(hand);
}

// Whether a play was made.
bool applyPlay(GameState& g) {
    const std::uint8_t chosen = g.moveCount[g.turnSeat];
    if (chosen == 0 || chosen == NoCard)
        return false; // nothing chosen: the move is not made, as with Drop on an empty selection
    g.lastWasPass = false;
    removeAndCompact(g);
    for (CardIndex c : *g.tablePlay)
        if (isCard(c))
            g.playedCards |= std::uint64_t{1} << c;
    g.advancePending = true;
    g.selCount = 0;
    g.selOrder.fill(NoCard);
    clearSelections(g);
    g.countdown = NoCard;
    const int highest = static_cast<int>(g.tablePlay->size()) - 1;
    if (highest < g.topIndex[g.turnSeat])
        g.topIndex[g.turnSeat] = static_cast<std::int16_t>(g.topIndex[g.turnSeat] - (highest + 1));
    else
        g.nPlayerWinner = g.turnSeat; // topIndex stays for the scoring
    return true;
}

} // namespace

void markMove(GameState& g, const Move& move) {
    if (!move.handSlots) {
        g.moveCount[g.turnSeat] = NoCard;
        return;
    }
    g.moveCount[g.turnSeat] = static_cast<std::uint8_t>(move.handSlots->size());
    for (std::uint8_t slot : *move.handSlots) {
        if (slot < HandSlots)
            g.selected[g.turnSeat][slot] = true;
    }
}

Move markedMove(const GameState& g) {
    const Seat seat = g.turnSeat;
    if (g.moveCount[seat] == NoCard)
        return Move::pass();
    CardList slots;
    const std::size_t wanted = std::min<std::size_t>(g.moveCount[seat], HandSlots);
    for (std::uint8_t slot = 0; slot < HandSlots && slots.size() < wanted; ++slot) {
        if (g.selected[seat][slot])
            slots.push_back(slot);
    }
    return Move::play(slots);
}

void applyMove(GameState& g, const Move& move) {
    markMove(g, move);
    if (move.isPass()) {
        applyPass(g);
        g.history.push_back({g.turnSeat, std::nullopt});
    } else if (applyPlay(g)) {
        g.history.push_back({g.turnSeat, g.tablePlay});
    }
}

void advanceTurn(GameState& g) {
    g.awaitingMove = true;
    g.passRun = g.lastWasPass ? static_cast<std::uint8_t>(g.passRun + 1) : 0;
    if (g.passRun > 2) {
        g.tablePlay.reset();
        g.passRun = 0;
    }
    g.moveCount[g.turnSeat] = 0;
    // The opening seat that is not the local one has not moved yet when the turn is first
    // handed on, so it keeps the turn.
    if (!g.firstMove || g.turnSeat == g.nYou)
        ++g.turnSeat;
    g.firstMove = false;
    if (g.turnSeat > 4)
        g.turnSeat = 1;
}

bool winningPlayDoubles(const CardList& play) {
    return std::any_of(play.begin(), play.end(),
                       [](CardIndex c) { return isCard(c) && kTables.rankOf[c] == 13; });
}

void scoreDeal(GameState& g) {
    const Seat w = g.nPlayerWinner;
    if (!isSeat(w))
        return;
    g.nSabilot = g.tablePlay && winningPlayDoubles(*g.tablePlay) ? 2 : 1;
    for (Seat k = 1; k <= 4; ++k)
        g.aPlayerPoints[w][k] += cardsHeld(g, k) * g.nSabilot;
    for (Seat k = 1; k <= 4; ++k)
        g.aPlayerPoints[k][w] -= cardsHeld(g, k) * g.nSabilot;
    g.topIndex[w] = -1;
}

} // namespace sabilot
