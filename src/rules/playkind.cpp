// SPDX-License-Identifier: MIT
#include "rules/playkind.h"

#include "rules/validate.h"

namespace sabilot {

// Judges the cards as a lead, with no play on the table, then names an accepted play by its size
// up to three cards and by its score beyond that.
PlayKind playKind(const CardList& cards) {
    const Verdict v = judgePlay(cards, std::nullopt, NoCard);
    if (!v.accepted)
        return PlayKind::None;
    switch (cards.size()) {
    case 1:
        return PlayKind::Single;
    case 2:
        return PlayKind::Pair;
    case 3:
        return PlayKind::Trio;
    default:
        break;
    }
    // The score ranges of the five-card kinds do not overlap.
    if (v.score >= 1000)
        return PlayKind::Royal;
    // Going from the highest bound down, each test needs only a lower limit: 650 fails 1000 and
    // 800, so it is a full house.
    if (v.score >= 800)
        return PlayKind::FourOfAKind;
    if (v.score >= 500)
        return PlayKind::FullHouse;
    if (v.score >= 300)
        return PlayKind::Flush;
    return PlayKind::Straight;
}

} // namespace sabilot
