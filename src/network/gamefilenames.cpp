// SPDX-License-Identifier: MIT
#include "network/gamefilenames.h"

#include "network/gamefiles.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace sabilot {

using namespace gamefiles;

namespace {

// The marks that sync programs put into the name of a copy they could not merge.
const QRegularExpression& conflictMark() {
    // Each alternative matches the whole inserted mark with its leading dot, underscore or blank,
    // so that cutting the match out gives back the original name:
    // "Ann.sync-conflict-20261225-211502-ABCDEFG._lk" becomes "Ann._lk".
    static const QRegularExpression mark(
        QStringLiteral("\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}"
                       "|_conflict-[0-9]{8}-[0-9]{6}"
                       "| ?\\([^()]*(conflicted copy|SFConflict)[^()]*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return mark;
}

// The length is passed along because a string_view need not end in a null byte.
QString ending(std::string_view e) {
    return QString::fromLatin1(e.data(), static_cast<qsizetype>(e.size()));
}

} // namespace

QString GameFileNames::join() const {
    return m_prefix + ending(JoinEnding);
}
QString GameFileNames::names() const {
    return m_prefix + ending(NamesEnding);
}
QString GameFileNames::deck() const {
    return m_prefix + ending(DeckEnding);
}
QString GameFileNames::move() const {
    return m_prefix + ending(MoveEnding);
}
QString GameFileNames::ready() const {
    return m_prefix + ending(ReadyEnding);
}
// An ending added here or below must also go into the pattern in isOwnFile, or the game will not
// know the file as its own.
QString GameFileNames::lock() const {
    return m_prefix + QStringLiteral("._lk");
}
QString GameFileNames::seatClaim(int seat) const {
    return m_prefix + QStringLiteral("._s%1").arg(seat);
}
QString GameFileNames::seatRequest(const QString& token) const {
    return m_prefix + QStringLiteral("._j") + token;
}
QString GameFileNames::heartbeat(int seat) const {
    return m_prefix + QStringLiteral("._h%1").arg(seat);
}
QString GameFileNames::readyMark(int seat) const {
    return m_prefix + QStringLiteral("._r%1").arg(seat);
}
QString GameFileNames::deckMark() const {
    return m_prefix + QStringLiteral("._dk");
}
QString GameFileNames::gameId() const {
    return m_prefix + QStringLiteral("._id");
}
// The underscore keeps the numbers apart: deal 1, move 12 gives "1_12" and deal 11, move 2 gives
// "11_2".
QString GameFileNames::moveRecord(int deal, int seq) const {
    return m_prefix + QStringLiteral("._m%1_%2").arg(deal).arg(seq);
}
QString GameFileNames::besideRecord(int deal, int seq) const {
    return m_prefix + QStringLiteral("._n%1_%2").arg(deal).arg(seq);
}
QString GameFileNames::seatKey(int seat) const {
    return m_prefix + QStringLiteral("._k%1").arg(seat);
}
QString GameFileNames::dealStop(int seat) const {
    return m_prefix + QStringLiteral("._x%1").arg(seat);
}
QString GameFileNames::dealEnd(int seat) const {
    return m_prefix + QStringLiteral("._e%1").arg(seat);
}
// Splits the prefix at its last separator: "games/Ann" has the folder "games" and the base name
// "Ann".
QString GameFileNames::folder() const {
    return QFileInfo(m_prefix).path();
}
QString GameFileNames::baseName() const {
    return QFileInfo(m_prefix).fileName();
}

bool GameFileNames::isOwnFile(const QString& fileName) const {
    const QString base = baseName();
    if (!fileName.startsWith(base))
        return false;
    // What follows the base name must be a complete ending. For the host "Ann", the file
    // "Anna._lk" leaves "a._lk" and is not taken.
    const QString rest = fileName.mid(base.size());
    for (std::string_view e : {JoinEnding, NamesEnding, DeckEnding, MoveEnding, ReadyEnding}) {
        if (rest == ending(e))
            return true;
    }
    // Anchored at both ends, with seats 1 to 4, so "._s5" or "._lk2" do not match.
    static const QRegularExpression side(
        QStringLiteral("^\\._(lk|dk|id|[shrkxe][1-4]|j[0-9a-f]{16}|[mn][0-9]{1,9}_[0-9]{1,9})$"));
    return side.match(rest).hasMatch();
}

bool GameFileNames::isConflictCopy(const QString& fileName) {
    return conflictMark().match(fileName).hasMatch();
}

bool GameFileNames::isOwnConflictCopy(const QString& fileName) const {
    // Without this test a game's own unmarked file would count as a copy, since removing the mark
    // leaves such a name as it is.
    if (!isConflictCopy(fileName))
        return false;
    QString original = fileName;
    original.remove(conflictMark());
    return isOwnFile(original);
}

} // namespace sabilot
