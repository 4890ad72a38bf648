// SPDX-License-Identifier: MIT
#include "table/seatplayer.h"

#include "network/gamelink.h"
#include "rules/computer.h"
#include "table/strongmoves.h"

namespace sabilot {

// Gets a move from three kinds of source: the greedy seat answers before it returns, the strong
// seat passes its own view, seed and reply to StrongMoves, and the remote seat leaves the reply
// with its link.
void GreedySeat::requestMove(const Deal& deal, Reply done) {
    done(chooseComputerMove(deal));
}

void StrongSeat::requestMove(const Deal& deal, Reply done) {
    m_moves.request(deal.view(deal.turn()), m_seed, {}, std::move(done));
}

void StrongSeat::prepare(const Deal& deal) {
    m_moves.prepare(deal.view(deal.turn()), m_seed);
}

void RemoteSeat::requestMove(const Deal& deal, Reply done) {
    if (m_link)
        m_link->awaitMove(deal, std::move(done));
}

} // namespace sabilot
