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
// A play named as briefly as it can be, for a play said already: a five-card play by its kind
// alone ("a full house"), any other as playPhrase says it.
QString playBrief(const CardList& cards);
// "pair", "full house"; empty for no play.
QString playKindName(PlayKind kind);

} // namespace sabilot
