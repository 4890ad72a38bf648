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

void writeRefusal(Refusal why, std::size_t tableCards, std::string& out) {
    switch (why) {
    case Refusal::None:
        out.clear();
        return;
    case Refusal::LowestCard:
        out = "Drop your lowest card the 3 of clubs";
        return;
    case Refusal::CardCount:
        out = "Drop ";
        out.append(signedForm(static_cast<int>(tableCards))).append(" Card/s");
        return;
    case Refusal::Combination:
        out = "Invalid card combination";
        return;
    case Refusal::FiveCardCombination:
        out = "Invalid 5 cards combination";
        return;
    case Refusal::CardNumber:
        out = "Invalid number of cards selected";
        return;
    case Refusal::Lower:
        out = "Your card is lower";
        return;
    case Refusal::NotHeld:
    case Refusal::PassAtOpening:
        break;
    }
    out.clear();
}

// Records the reason of a refusal in v; always false.
bool refuse(Verdict& v, Refusal why) {
    v.refusal = why;
    return false;
}

// table: the play to beat; nullptr for a lead, judged as a play on as many entries of nothing
// (worth 0, highest card 0).
bool judge(const CardList& cards, const CardList* table, CardIndex mustHold, Verdict& v) {
    // A lead takes its own size here, so the CardCount check can fail only against a table play.
    const std::size_t n = table ? table->size() : cards.size();
    if (mustHold != NoCard && !cards.contains(mustHold))
        return refuse(v, Refusal::LowestCard);
    if (cards.size() != n)
        return refuse(v, Refusal::CardCount);

    // The size test comes first so that entry 0 of an empty table play is not read. A table play
    // that starts with NoCard still fixes the number of cards but is worth 0.
    const bool nothingToBeat = !table || n == 0 || (*table)[0] == NoCard;
    int mine = 0;
    int theirs = 0;
    switch (n) {
    case 1:
        mine = strength(cards[0]);
        theirs = nothingToBeat ? 0 : strength((*table)[0]);
        break;
    case 2:
    case 3: {
        // Entries of NoCard share rank 0, so a pair of them passes this loop, but its sum of 0
        // then ends as Lower.
        const int r = rank(cards[0]);
        for (CardIndex c : cards) {
            if (rank(c) != r)
                return refuse(v, Refusal::Combination);
        }
        mine = strengthSum(cards);
        theirs = nothingToBeat ? 0 : strengthSum(*table);
        break;
    }
    case 5: {
        v.scored = true;
        // One variable serves both sides: the table's score goes in first and must be copied to
        // theirs before the second call puts the candidate's score there.
        std::int16_t& score = v.score;
        if (nothingToBeat)
            score = 0;
        else
            findFiveCardCombo(0, table->span(), score);
        theirs = score;
        if (!findFiveCardCombo(0, cards.span(), score))
            return refuse(v, Refusal::FiveCardCombination);
        mine = score;
        break;
    }
    // Sizes 0, 4 and above 5 end here, even when they match the table play.
    default:
        return refuse(v, Refusal::CardNumber);
    }

    if (mine > theirs)
        return true;
    // Equal worth goes to the higher top card: strengths 10 and 13 beat 11 and 12, since both sums
    // are 23 but 13 is above 12. If the top cards tie too, the play is refused as Lower.
    if (mine == theirs && highestStrength(cards) > (table ? highestStrength(*table) : 0))
        return true;
    return refuse(v, Refusal::Lower);
}

} // namespace

std::uint8_t lowestCard(std::span<const CardIndex> list) {
    // A list of one or none gives 0 without a look at its entry, and a longer list of nothing but
    // NoCard gives 0 as well, so the result alone does not prove that a card is there.
    if (list.size() <= 1)
        return 0;
    int bound = 1100;
    std::uint8_t at = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!isCard(list[i]))
            continue;
        // The strict comparison keeps the first of equal strengths.
        if (kTables.strengthOf[list[i]] < bound) {
            bound = kTables.strengthOf[list[i]];
            at = static_cast<std::uint8_t>(i);
        }
    }
    return at;
}

Verdict judgePlay(const CardList& cards, const std::optional<CardList>& tablePlay,
                  CardIndex mustHold) {
    Verdict v;
    // Kept in the verdict so that refusalText can name the number without the table play.
    v.tableCards = static_cast<std::uint8_t>(tablePlay ? tablePlay->size() : cards.size());
    v.accepted = judge(cards, tablePlay ? &*tablePlay : nullptr, mustHold, v);
    return v;
}

std::string refusalText(const Verdict& v) {
    std::string text;
    writeRefusal(v.refusal, v.tableCards, text);
    return text;
}

} // namespace sabilot
