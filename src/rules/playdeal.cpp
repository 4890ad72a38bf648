// SPDX-License-Identifier: MIT
#include "rules/playdeal.h"

#include "rules/computer.h"

namespace sabilot {

namespace {

class GreedyChooser final : public MoveChooser {
public:
    Move choose(const Deal& deal) override { return chooseComputerMove(deal); }
};

} // namespace

DealResult playComputerDeal(Deal& deal, DealObserver* observer) {
    GreedyChooser greedy;
    return playDeal(deal, greedy, observer);
}

DealResult playDeal(Deal& deal, MoveChooser& chooser, DealObserver* observer) {
    // Choosers play when they lead and every play takes cards, so the deal always ends.
    while (!deal.over()) {
        const MoveOutcome out = deal.apply(chooser.choose(deal));
        if (!observer)
            continue;
        if (out.move.isPass())
            observer->onEvent({DealEvent::Kind::Pass, out.seat, {}});
        else
            observer->onEvent({DealEvent::Kind::Play, out.seat, *out.move.cards});
        if (out.cleared)
            observer->onEvent({DealEvent::Kind::Clear, 0, {}});
    }
    return *deal.result();
}

} // namespace sabilot
