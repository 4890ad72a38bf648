// SPDX-License-Identifier: MIT
#include "network/readyhandshake.h"

#include "network/filebytes.h"
#include "network/foldergame.h"

#include <utility>

namespace sabilot {

using namespace gamefiles;

void ReadyHandshake::start(std::function<void()> done) {
    m_done = std::move(done);
    m_game.startWaitClock(QStringLiteral("the other players to be ready"));
    m_fileUsed = false;
    m_step = Step::WaitTurn;
    if (m_game.seat() == 1)
        report();
    poll();
}

void ReadyHandshake::report() {
    if (m_game.anyFileOnlySeat()) {
        m_fileUsed = true;
        m_game.queueWrite(m_game.files().ready(), toBytes(writeReadyFile(m_game.seat())));
    }
    m_game.queueWrite(m_game.files().readyMark(m_game.seat()),
                      toBytes(writeHeartbeat(static_cast<quint32>(m_game.dealNumber()))));
    m_step = Step::WaitFour;
}

bool ReadyHandshake::seatReported(int seat) {
    const FileRead r = m_game.m_fs.read(m_game.files().readyMark(seat), MaxFileBytes);
    return r.status == FileRead::Status::Ok &&
           readHeartbeat(bytesView(r.bytes)) == static_cast<quint32>(m_game.dealNumber());
}

void ReadyHandshake::poll() {
    const FileRead r = m_game.readFile(m_game.files().ready());
    // 0 names no seat; it also keeps GCC's optimiser from a false maybe-uninitialized.
    const int value =
        r.status == FileRead::Status::Ok ? readReadyFile(bytesView(r.bytes)).value_or(0) : 0;
    // Another program's seat wrote it: the handshake goes through it as well.
    if (value >= 1)
        m_fileUsed = true;
    if (m_step == Step::WaitTurn) {
        // The seat before us has reported, in its own mark or, another program's, in the
        // ready file.
        if (value == m_game.seat() - 1 || seatReported(m_game.seat() - 1))
            report();
    }
    if (m_step == Step::WaitFour && !m_game.pending(m_game.files().ready())) {
        // Only the host deletes the file, and only once it has read 4: a seat that has
        // reported into it and then finds it gone is done too.
        const bool gone = m_fileUsed && r.status == FileRead::Status::Missing && m_game.seat() != 1;
        if ((value == 4 || gone || seatReported(4)) && m_game.stillOurs()) {
            if (m_game.seat() == 1 && m_fileUsed)
                m_game.queueWrite(m_game.files().ready(), std::nullopt);
            m_step = Step::Idle;
            m_game.progress();
            m_game.finishWait();
            if (auto done = std::exchange(m_done, nullptr))
                done();
            return;
        }
    }
    m_game.checkSlowWait(m_game.m_t.slowWaitMs);
    m_game.scheduleWait([this] { poll(); });
}

void ReadyHandshake::stop() {
    m_done = nullptr;
    m_step = Step::Idle;
}

} // namespace sabilot
