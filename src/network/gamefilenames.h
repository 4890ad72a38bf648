// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace sabilot {

// The names of one game's files: the host's prefix (shared path + separator + host name) and
// the endings of the game files and of our side files.
class GameFileNames {
public:
    explicit GameFileNames(QString prefix)
        : m_prefix(std::move(prefix)) {}
    const QString& prefix() const { return m_prefix; }
    QString join() const;
    QString names() const;
    QString deck() const;
    QString move() const;
    QString ready() const;
    QString lock() const; // ._lk: lock around the join file's rewrite in another program's game
    // ._s1 .. ._s4: the seat's join line and the token of the request it answers, written by
    // our host; in another program's game, a joiner's claim created once.
    QString seatClaim(int seat) const;
    QString seatRequest(const QString& token) const; // ._j<token>: a joiner's name
    QString heartbeat(int seat) const;               // ._h1 .. ._h4
    QString readyMark(int seat) const; // ._r1 .. ._r4: the deal a seat last reported ready in
    QString deckMark() const;          // ._dk: deal number and checksum of the deck file
    QString gameId() const;            // ._id: the game's identity, written by its creator
    QString moveRecord(int deal, int seq) const; // ._m<deal>_<seq>: one move, never replaced
    // ._n<deal>_<seq>: the record written beside a name that is not a regular file
    QString besideRecord(int deal, int seq) const;
    QString seatKey(int seat) const;  // ._k1 .. ._k4: the public key a seat signs with
    QString dealStop(int seat) const; // ._x1 .. ._x4: the deal a seat stopped, and why
    QString dealEnd(int seat) const;  // ._e1 .. ._e4: after which moves a seat's deal ended
    // Whether a file name (without folder) is one of this game's own files.
    bool isOwnFile(const QString& fileName) const;
    // Whether a file name is a synced folder's conflict copy of one of this game's own files.
    bool isOwnConflictCopy(const QString& fileName) const;
    // A synced folder's conflict copy of any file ("Ann.sync-conflict-20261225-211502-ABCDEFG._p2",
    // "Ann (Bob's conflicted copy 2026-12-25)._p2"): never a game file.
    static bool isConflictCopy(const QString& fileName);
    QString folder() const;
    QString baseName() const;

private:
    QString m_prefix;
};

} // namespace sabilot
