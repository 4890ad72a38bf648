// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace sabilot {

class FolderGame;

// The end-of-deal handshake of one seat: each seat reports once the seat before it has, and all
// are done when seat 4 has. Our seats write only their own ready marks; the ready file, which
// every seat rewrites, is written too only for another program's seats, which read nothing else.
class ReadyHandshake {
public:
    explicit ReadyHandshake(FolderGame& game)
        : m_game(game) {}
    void start(std::function<void()> done);
    void stop();

private:
    enum class Step { Idle, WaitTurn, WaitFour };
    bool seatReported(int seat);
    void report();
    void poll();

    FolderGame& m_game;
    Step m_step = Step::Idle;
    bool m_fileUsed = false; // the ready file is part of this handshake
    std::function<void()> m_done;
};

} // namespace sabilot
