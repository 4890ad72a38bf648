// SPDX-License-Identifier: MIT
#include "cards/deal.h"

#include <algorithm>

namespace sabilot {

// Sets up a deal: it shuffles and checks decks, clears the state of the previous deal and hands
// out the cards. Seat s owns the 13 deck positions from 13 * (s - 1). resetForDeal empties the
// deck and the hands, so the new deck has to be stored after it and before dealFromDeck. The
// neighbour seats derive from nYou, which must be 1 to 4, and dealFromDeck relies on them to reach
// the other three hands.
void setSeatNeighbours(GameState& g) {
    g.acrossSeat = static_cast<Seat>(g.nYou > 2 ? g.nYou - 2 : g.nYou + 2);
    g.nextSeat = static_cast<Seat>(g.nYou == 4 ? 1 : g.nYou + 1);
    g.prevSeat = static_cast<Seat>(g.nYou == 1 ? 4 : g.nYou - 1);
}

Deck shuffleDeck(RandomSource& random) {
    Deck deck = GameState::emptyDeck();
    // Rejection draws keep every position equally likely; the last cards need more draws, which
    // a source that does not repeat itself always ends.
    for (int card = 0; card < CardCount; ++card) {
        int p = random.below(CardCount);
        while (deck[p] != NoCard)
            p = random.below(CardCount);
        deck[p] = static_cast<CardIndex>(card);
    }
    return deck;
}

bool isValidDeck(const Deck& deck) {
    std::array<bool, CardCount> seen{};
    for (int p = 0; p < CardCount; ++p) {
        const CardIndex c = deck[p];
        if (!isCard(c) || seen[c])
            return false;
        seen[c] = true;
    }
    // The loop has shown that the cards are valid and distinct; the extra entry at 52 must still
    // be empty.
    return deck[52] == NoCard;
}

void resetForDeal(GameState& g, std::uint8_t backDesign) {
    g.backDesign = backDesign;
    g.firstMove = true;
    g.awaitingMove = false;
    g.countdown = NoCard;
    g.tablePlay.reset();
    g.playedCards = 0;
    g.history.clear();
    setSeatNeighbours(g);
    g.advancePending = false;
    g.nPlayerWinner = 0;
    g.hands = GameState::emptyHands();
    g.deck = GameState::emptyDeck();
    g.selCount = 0;
    g.errorText.clear();
    g.remarkIndex = 0;
    g.tickCount = 0;
    for (Seat s = 1; s <= 4; ++s) {
        g.moveCount[s] = 0;
        g.topIndex[s] = 12;
    }
    g.selOrder.fill(NoCard);
    g.myPlay.reset();
    g.otherPlay.reset();
    clearSelections(g);
}

std::uint8_t drawBackDesign(RandomSource& random) {
    return static_cast<std::uint8_t>(random.below(10) + 53);
}

Seat openingSeat(const Deck& deck) {
    for (int i = 0; i < CardCount; ++i) {
        // The position gives the seat: a card found at 27 belongs to seat 27 / 13 + 1 = 3.
        if (isCard(deck[i]) && kTables.strengthOf[deck[i]] == 1)
            return static_cast<Seat>(i / 13 + 1);
    }
    // Reached when the deck holds no card of strength 1, for example while it is still empty.
    return 1;
}

void dealFromDeck(GameState& g) {
    Hand& mine = g.hands[g.nYou];
    std::copy_n(g.deck.begin() + 13 * (g.nYou - 1), HandSlots, mine.begin());
    // This hand alone is sorted; the other three keep the deck's order.
    sortHand(mine);
    for (Seat s : {g.nextSeat, g.acrossSeat, g.prevSeat})
        std::copy_n(g.deck.begin() + 13 * (s - 1), HandSlots, g.hands[s].begin());
    g.turnSeat = openingSeat(g.deck);
}

void clearSelections(GameState& g) {
    for (Seat s = 1; s <= 4; ++s) {
        g.moveCount[s] = 0;
        g.selected[s].fill(false);
    }
}

} // namespace sabilot
