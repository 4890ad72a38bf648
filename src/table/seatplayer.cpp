// SPDX-License-Identifier: MIT
#include "table/seatplayer.h"

#include "network/gamelink.h"
#include "rules/computer.h"
#include "rules/seatview.h"
#include "table/strongmoves.h"

namespace sabilot {

void GreedySeat::requestMove(const GameState& g, Reply done) {
    done(chooseComputerMove(g));
}

void StrongSeat::requestMove(const GameState& g, Reply done) {
    m_moves.request(seatView(g, g.turnSeat), m_seed, {}, std::move(done));
}

void StrongSeat::prepare(const GameState& next) {
    m_moves.prepare(seatView(next, next.turnSeat), m_seed);
}

void RemoteSeat::requestMove(const GameState& g, Reply done) {
    if (!m_link)
        return;
    m_link->awaitMove(g, [done = std::move(done)](const RemoteMove& move) {
        done(move.isPass ? Move::pass() : Move::play(move.handSlots));
    });
}

} // namespace sabilot
