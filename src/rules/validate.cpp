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

// Writes the text into out, reusing its buffer: the table's record keeps one errorText.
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
    }
    out.clear();
}

// The judgement is made once, in judge, and reported through a sink: into a Verdict for
// judgePlay, straight into the game record for validateMove, which then costs no more than
// when it judged on its own. refuse(why, tableCards) records the reason; score() is where
// the five-card scores are worked out.
struct VerdictSink {
    Verdict v;
    bool refuse(Refusal why, std::size_t) {
        v.refusal = why;
        return false;
    }
    std::int16_t& score() {
        v.scored = true;
        return v.score;
    }
};

struct RecordSink {
    GameState& g;
    bool refuse(Refusal why, std::size_t tableCards) {
        writeRefusal(why, tableCards, g.errorText);
        return false;
    }
    std::int16_t& score() { return g.comboScore; }
};

// table: the play to beat; nullptr for a lead, judged as a play on as many entries of nothing
// (worth 0, highest card 0).
template <class Sink>
bool judge(const CardList& cards, const CardList* table, CardIndex mustHold, Sink& sink) {
    const std::size_t n = table ? table->size() : cards.size();
    if (mustHold != NoCard && !cards.contains(mustHold))
        return sink.refuse(Refusal::LowestCard, n);
    if (cards.size() != n)
        return sink.refuse(Refusal::CardCount, n);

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
        const int r = rank(cards[0]);
        for (CardIndex c : cards) {
            if (rank(c) != r)
                return sink.refuse(Refusal::Combination, n);
        }
        mine = strengthSum(cards);
        theirs = nothingToBeat ? 0 : strengthSum(*table);
        break;
    }
    case 5: {
        std::int16_t& score = sink.score();
        if (nothingToBeat)
            score = 0;
        else
            findFiveCardCombo(0, table->span(), score);
        theirs = score;
        if (!findFiveCardCombo(0, cards.span(), score))
            return sink.refuse(Refusal::FiveCardCombination, n);
        mine = score;
        break;
    }
    default:
        return sink.refuse(Refusal::CardNumber, n);
    }

    if (mine > theirs)
        return true;
    if (mine == theirs && highestStrength(cards) > (table ? highestStrength(*table) : 0))
        return true;
    return sink.refuse(Refusal::Lower, n);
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

Verdict judgePlay(const CardList& cards, const std::optional<CardList>& tablePlay,
                  CardIndex mustHold) {
    VerdictSink sink;
    sink.v.tableCards = static_cast<std::uint8_t>(tablePlay ? tablePlay->size() : cards.size());
    sink.v.accepted = judge(cards, tablePlay ? &*tablePlay : nullptr, mustHold, sink);
    return sink.v;
}

std::string refusalText(const Verdict& v) {
    std::string text;
    writeRefusal(v.refusal, v.tableCards, text);
    return text;
}

bool validateMove(GameState& g, const CardList& candidate, std::optional<CardList>& tablePlay) {
    const bool localTurn = isSeat(g.nYou) && g.nYou == g.turnSeat;
    RecordSink sink{g};
    if (g.firstMove && localTurn) {
        const Hand& hand = g.hands[g.nYou];
        const CardIndex lowest = hand[lowestCard(hand)];
        // A hand without a card holds no lowest card for any play to contain.
        if (!isCard(lowest) || !candidate.contains(lowest))
            return sink.refuse(Refusal::LowestCard, 0);
    }
    if (!tablePlay) {
        if (!localTurn)
            return true;
        // The lead is judged on nothing of its size, which the table holds until the lead is
        // made or refused.
        tablePlay.emplace();
        for (std::size_t i = 0; i < candidate.size(); ++i)
            tablePlay->push_back(NoCard);
    }
    return judge(candidate, &*tablePlay, NoCard, sink);
}

} // namespace sabilot
