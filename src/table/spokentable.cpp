// SPDX-License-Identifier: MIT
#include "table/spokentable.h"

#include "rules/playkind.h"

#include <QStringList>

#include <array>

namespace sabilot {

namespace {

// By face, as the card index counts them: ace, two ... king.
const std::array<const char*, 13> FaceNames = {"Ace", "2", "3",  "4",    "5",     "6",   "7",
                                               "8",   "9", "10", "Jack", "Queen", "King"};
// In the same order as FaceNames, so faceOf indexes both: 2 is "3" there and "threes" here.
const std::array<const char*, 13> FacePlurals = {"aces",  "twos",   "threes", "fours", "fives",
                                                 "sixes", "sevens", "eights", "nines", "tens",
                                                 "jacks", "queens", "kings"};
// By suit, as the card index counts them.
const std::array<const char*, 4> SuitNames = {"clubs", "spades", "hearts", "diamonds"};

// Each suit is a block of 13, so the remainder is the face: 15 % 13 = 2, a 3.
int faceOf(CardIndex c) {
    return c % 13;
}

// "a full house", "four of a kind" for five cards that make a kind; empty for any other.
QString fiveCardKind(const CardList& cards) {
    // The size is tested first, so singles, pairs and trios, which have kinds of their own, count
    // as None here.
    const PlayKind kind = cards.size() == 5 ? playKind(cards) : PlayKind::None;
    if (kind == PlayKind::None)
        return QString();
    // "four of a kind" reads without an article; the others take "a".
    const QString article = kind == PlayKind::FourOfAKind ? QString() : QStringLiteral("a ");
    return article + playKindName(kind);
}

} // namespace

// Face from the remainder, suit from the quotient: 15 is "3 of spades". The guard keeps other
// values away from both arrays.
QString cardName(CardIndex c) {
    if (!isCard(c))
        return QString();
    return QStringLiteral("%1 of %2")
        .arg(QLatin1String(FaceNames[faceOf(c)]), QLatin1String(SuitNames[c / 13]));
}

// Pairs and trios are named by their first card alone, so the caller must pass cards of equal
// face. The empty list is answered before that card is read.
QString playPhrase(const CardList& cards) {
    if (cards.empty())
        return QString();
    const QLatin1String plural(FacePlurals[faceOf(cards[0])]);
    switch (cards.size()) {
    case 1:
        return QStringLiteral("the ") + cardName(cards[0]);
    case 2:
        return QStringLiteral("a pair of ") + plural;
    case 3:
        return QStringLiteral("three ") + plural;
    default:
        break;
    }
    // Reached for four cards or more; the cards are named in the order given.
    QStringList names;
    for (CardIndex c : cards)
        names.append(cardName(c));
    // Five cards that make no kind are listed alone.
    const QString kind = fiveCardKind(cards);
    if (kind.isEmpty())
        return names.join(QStringLiteral(", "));
    return kind + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

QString playBrief(const CardList& cards) {
    const QString kind = fiveCardKind(cards);
    // A five-card kind is named without its cards, "a flush" alone; everything else, five cards
    // without a kind included, gets the full phrase.
    return kind.isEmpty() ? playPhrase(cards) : kind;
}

// Names carry no article, so the list of moves can use them as they are and fiveCardKind can add
// its own. None leaves the switch and gives an empty string.
QString playKindName(PlayKind kind) {
    switch (kind) {
    case PlayKind::None:
        break;
    case PlayKind::Single:
        return QStringLiteral("single");
    case PlayKind::Pair:
        return QStringLiteral("pair");
    case PlayKind::Trio:
        return QStringLiteral("three of a kind");
    case PlayKind::Straight:
        return QStringLiteral("straight");
    case PlayKind::Flush:
        return QStringLiteral("flush");
    case PlayKind::FullHouse:
        return QStringLiteral("full house");
    case PlayKind::FourOfAKind:
        return QStringLiteral("four of a kind");
    case PlayKind::Royal:
        return QStringLiteral("royal");
    }
    return QString();
}

} // namespace sabilot
