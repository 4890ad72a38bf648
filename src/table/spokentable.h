// SPDX-License-Identifier: MIT
#pragma once

#include "cards/card.h"
#include "cards/cardlist.h"
#include "rules/playkind.h"

#include <QString>

namespace sabilot {

// The words a screen reader speaks for the table.

// "Queen of hearts", "3 of clubs".
QString cardName(CardIndex c);
// A play as spoken after "played" or "beat": "the 3 of clubs", "a pair of nines",
// "three kings", "a flush: ...".
QString playPhrase(const CardList& cards);
// "pair", "full house"; empty for no play.
QString playKindName(PlayKind kind);

} // namespace sabilot
