// SPDX-License-Identifier: MIT
#include "table/spokentable.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace sabilot {

namespace {

// By face, as the card index counts them: ace, two ... king.
const std::array<const char*, 13> FaceNames = {"Ace", "2", "3",  "4",    "5",     "6",   "7",
                                               "8",   "9", "10", "Jack", "Queen", "King"};
const std::array<const char*, 13> FacePlurals = {"aces",  "twos",   "threes", "fours", "fives",
                                                 "sixes", "sevens", "eights", "nines", "tens",
                                                 "jacks", "queens", "kings"};
// By suit, as the card index counts them.
const std::array<const char*, 4> SuitNames = {"clubs", "spades", "hearts", "diamonds"};

int faceOf(CardIndex c) {
    return c % 13;
}

QString fiveKind(const CardList& cards) {
    std::array<int, 13> perFace{};
    std::array<int, 4> perSuit{};
    for (CardIndex c : cards) {
        ++perFace[faceOf(c)];
        ++perSuit[c / 13];
    }
    const int most = *std::max_element(perFace.begin(), perFace.end());
    const int pairs = static_cast<int>(std::count(perFace.begin(), perFace.end(), 2));
    const bool oneSuit = std::find(perSuit.begin(), perSuit.end(), 5) != perSuit.end();
    if (most == 4)
        return QStringLiteral("four of a kind");
    if (most == 3 && pairs == 1)
        return QStringLiteral("a full house");
    if (oneSuit) {
        // Five in a row of one suit is the royal; any other five of one suit a flush.
        std::array<int, 5> ranks{};
        for (std::size_t i = 0; i < 5; ++i)
            ranks[i] = kTables.rankOf[cards[i]];
        std::sort(ranks.begin(), ranks.end());
        const bool run = ranks[4] - ranks[0] == 4 && most == 1;
        return run ? QStringLiteral("a royal") : QStringLiteral("a flush");
    }
    return QStringLiteral("a straight");
}

} // namespace

QString cardName(CardIndex c) {
    if (!isCard(c))
        return QString();
    return QStringLiteral("%1 of %2")
        .arg(QLatin1String(FaceNames[faceOf(c)]), QLatin1String(SuitNames[c / 13]));
}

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
    QStringList names;
    for (CardIndex c : cards)
        names.append(cardName(c));
    if (cards.size() != 5)
        return names.join(QStringLiteral(", "));
    return fiveKind(cards) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

} // namespace sabilot
