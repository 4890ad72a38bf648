// SPDX-License-Identifier: MIT
#include "rules/playkind.h"
#include "support/cardnames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sabilot;
using namespace sabilot::cardnames;

TEST(PlayKind, NamesWhatTheTableAccepts) {
    const struct {
        const char* names;
        PlayKind kind;
    } cases[] = {
        {"3C", PlayKind::Single},
        {"9C 9H", PlayKind::Pair},
        {"9C TH", PlayKind::None}, // two ranks are no pair
        {"6S 6C 6D", PlayKind::Trio},
        {"6S 6C 7D", PlayKind::None},
        {"8C 8S 8H 8D", PlayKind::None}, // four cards are never a play
        {"AC 2S 3H 4D 5C", PlayKind::Straight},
        {"JC QS KH AD 2C", PlayKind::None},  // no run goes round past the 2
        {"JC QC KC AC 2C", PlayKind::Flush}, // one suit without a run
        {"AS 2S 3S 4S 5S", PlayKind::Royal}, // the ace low in a run of one suit
        {"TC JC QC KC AC", PlayKind::Royal}, // the ace high
        {"4C 4S 4H JD JC", PlayKind::FullHouse},
        {"8C 8S 8H 8D 2C", PlayKind::FourOfAKind},
        {"4C 4S JH JD 2C", PlayKind::None}, // two pairs and a fifth card
        {"", PlayKind::None},
    };
    for (const auto& c : cases) {
        CardList cards = play(c.names);
        EXPECT_EQ(playKind(cards), c.kind) << c.names;
        // The kind does not hang on the order the cards are listed in.
        std::reverse(cards.begin(), cards.end());
        EXPECT_EQ(playKind(cards), c.kind) << c.names << " reversed";
    }
}
