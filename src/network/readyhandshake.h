// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace sabilot {

class FolderGame;

// The end-of-deal handshake of one seat: each seat reports in the ready file once the seat
// before it has, and all are done when seat 4 has. The seats' ready marks stand in for a
// ready file that went astray.
class ReadyHandshake {
public:
    explicit ReadyHandshake(FolderGame& game)
        : m_game(game) {}
    void start(std::function<void()> done);
    void stop();

private:
    enum class Step { Idle, WaitTurn, WaitFour };
    bool seatReported(int seat);
    void poll();

    FolderGame& m_game;
    Step m_step = Step::Idle;
    std::function<void()> m_done;
};

} // namespace sabilot
