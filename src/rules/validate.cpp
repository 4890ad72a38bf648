// SPDX-License-Identifier: MIT
#include "rules/validate.h"

#include "cards/signedform.h"
#include "rules/combo.h"

#include <algorithm>
#include <string>

namespace sabilot {

namespace {

// Strength and rank of a list entry; an entry that holds no card is worth nothing and matches
// no rank, so a stray NoCard can never make a play look better than it is.
int strength(CardIndex c) {
    return isCard(c) ? kTables.strengthOf[c] : 0;
}
int rank(CardIndex c) {
    return isCard(c) ? kTables.rankOf[c] : 0;
}

int strengthSum(const CardList& list) {
    int sum = 0;
    for (CardIndex c : list)
        sum += strength(c);
    return sum;
}

int highestStrength(const CardList& list) {
    int best = 0;
    for (CardIndex c : list)
        best = std::max(best, strength(c));
    return best;
}

} // namespace

std::uint8_t lowestCard(std::span<const CardIndex> list) {
    if (list.size() <= 1)
        return 0;
    int bound = 1100;
    std::uint8_t at = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!isCard(list[i]))
            continue;
        if (kTables.strengthOf[list[i]] < bound) {
            bound = kTables.strengthOf[list[i]];
            at = static_cast<std::uint8_t>(i);
        }
    }
    return at;
}

bool validateMove(GameState& g, const CardList& candidate, std::optional<CardList>& tablePlay) {
    const bool localTurn = isSeat(g.nYou) && g.nYou == g.turnSeat;

    if (g.firstMove && localTurn) {
        const Hand& hand = g.hands[g.nYou];
        const int needed = strength(hand[lowestCard(hand)]);
        const bool holdsIt = std::any_of(candidate.begin(), candidate.end(), [&](CardIndex c) {
            return isCard(c) && strength(c) == needed;
        });
        if (!holdsIt) {
            g.errorText = "Drop your lowest card the 3 of clubs";
            return false;
        }
    }

    if (!tablePlay) {
        if (!localTurn)
            return true;
        // A lead is checked as a play on a table of nothing of the same size.
        tablePlay.emplace();
        for (std::size_t i = 0; i < candidate.size(); ++i)
            tablePlay->push_back(NoCard);
    }
    const CardList& table = *tablePlay;
    const std::size_t n = table.size();
    if (candidate.size() != n) {
        g.errorText = "Drop ";
        g.errorText.append(signedForm(static_cast<int>(n))).append(" Card/s");
        return false;
    }

    const bool nothingToBeat = n == 0 || table[0] == NoCard;
    int mine = 0;
    int theirs = 0;
    switch (n) {
    case 1:
        mine = strength(candidate[0]);
        theirs = nothingToBeat ? 0 : strength(table[0]);
        break;
    case 2:
    case 3: {
        const int r = rank(candidate[0]);
        for (CardIndex c : candidate) {
            if (rank(c) != r) {
                g.errorText = "Invalid card combination";
                return false;
            }
        }
        mine = strengthSum(candidate);
        theirs = nothingToBeat ? 0 : strengthSum(table);
        break;
    }
    case 5:
        if (nothingToBeat) {
            g.comboScore = 0;
        } else {
            findFiveCardCombo(0, table.span(), g.comboScore);
        }
        theirs = g.comboScore;
        if (!findFiveCardCombo(0, candidate.span(), g.comboScore)) {
            g.errorText = "Invalid 5 cards combination";
            return false;
        }
        mine = g.comboScore;
        break;
    default:
        g.errorText = "Invalid number of cards selected";
        return false;
    }

    if (mine > theirs)
        return true;
    if (mine == theirs && highestStrength(candidate) > highestStrength(table))
        return true;
    g.errorText = "Your card is lower";
    return false;
}

} // namespace sabilot
