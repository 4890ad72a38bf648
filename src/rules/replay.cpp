// SPDX-License-Identifier: MIT
#include "rules/replay.h"

#include <algorithm>

namespace sabilot {

// Turns a deal's history into bare moves and makes such moves again on a deal built from the deck.
// Taking back is a replay of a shorter list: takeBack cuts what movesOf gives and hands it to
// replayDeal, which judges every move again.
std::vector<Move> movesOf(const Deal& deal) {
    std::vector<Move> out;
    for (PastMove& m : deal.history())
        out.push_back(Move{std::move(m.cards)});
    return out;
}

std::optional<Deal> replayDeal(const Deck& deck, Seat sortedSeat, std::span<const Move> moves,
                               const std::function<void(const MoveOutcome&)>& each) {
    if (!isValidDeck(deck))
        return std::nullopt;
    Deal deal(deck);
    deal.sortHand(sortedSeat);
    for (const Move& move : moves) {
        // Moves before a refused one have already been told to each, even though the result is
        // then nothing.
        if (deal.over() || !deal.judge(move).accepted)
            return std::nullopt;
        const MoveOutcome out = deal.apply(move);
        if (each)
            each(out);
    }
    return deal;
}

std::optional<Deal> takeBack(const Deck& deck, Seat seat, const Deal& deal,
                             const std::function<void(const MoveOutcome&)>& each) {
    const std::vector<PastMove> history = deal.history();
    const auto last = std::find_if(history.rbegin(), history.rend(),
                                   [seat](const PastMove& m) { return m.seat == seat; });
    if (last == history.rend())
        return std::nullopt;
    const std::vector<Move> moves = movesOf(deal);
    // The distance to rend counts the found move too: with it at index 4, that is 5, less one
    // keeps moves 0 to 3.
    const auto kept = static_cast<std::size_t>(history.rend() - last - 1);
    return replayDeal(deck, seat, std::span(moves).first(kept), each);
}

} // namespace sabilot
