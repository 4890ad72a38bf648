// SPDX-License-Identifier: MIT
#include "table/savedgame.h"

#include "rules/replay.h"
#include "services/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <span>

namespace sabilot {

namespace {

// Turns an unfinished game into JSON text and back, and keeps that text in a file. Writing goes
// from savedGameText through a QSaveFile; reading goes through parseSavedGame, whose helpers each
// return nothing on the first value out of place, so one bad field rejects the whole game. A deal
// under way must also replay before it is accepted. The field names and the shapes of the arrays
// are shared by both directions and have to change together.
const QString Kind = QStringLiteral("Sabilot unfinished game");
constexpr int Version = 1;
// Far above any game's file; a bigger one is not ours.
constexpr qint64 MaxBytes = 64 * 1024;
// More than any run of deals gives, and small enough that sums of them never overflow.
constexpr int MaxPoints = 100'000'000;

// Works for any range whose elements convert to int, so card lists, decks and score rows share it.
QJsonArray numbers(const auto& values) {
    QJsonArray out;
    for (const auto v : values)
        out.append(int(v));
    return out;
}

// A whole number in [low, high] or nothing.
std::optional<int> intIn(const QJsonValue& v, int low, int high) {
    // A missing key or a string ends here, since neither is a JSON number.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested first because converting a double that does not fit an int is undefined.
    // The last test drops fractions: 3.5 becomes 3, which differs, while 3.0 passes.
    if (d < low || d > high || d != static_cast<int>(d))
        return std::nullopt;
    return static_cast<int>(d);
}

// Checks the length and the range of each card. A value that is not an array reads as an empty one
// and fails on size.
std::optional<Deck> parseDeck(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != CardCount)
        return std::nullopt;
    Deck deck = emptyDeck();
    for (int i = 0; i < CardCount; ++i) {
        const std::optional<int> c = intIn(a[i], 0, CardCount - 1);
        if (!c)
            return std::nullopt;
        deck[i] = static_cast<CardIndex>(*c);
    }
    return deck;
}

std::optional<std::vector<Move>> parseMoves(const QJsonValue& v) {
    // The type needs its own test here: an empty list is valid, for a deal with no moves yet, and
    // toArray would give the same for a missing key.
    if (!v.isArray())
        return std::nullopt;
    std::vector<Move> moves;
    for (const QJsonValue& m : v.toArray()) {
        // null stands for a pass, as savedGameText writes it.
        if (m.isNull()) {
            moves.push_back(Move::pass());
            continue;
        }
        const QJsonArray a = m.toArray();
        // An entry that is neither null nor an array reads as empty and is refused too, so a play
        // has one to five cards.
        if (a.isEmpty() || a.size() > 5)
            return std::nullopt;
        CardList cards;
        for (const QJsonValue& c : a) {
            const std::optional<int> card = intIn(c, 0, CardCount - 1);
            if (!card)
                return std::nullopt;
            cards.push_back(static_cast<CardIndex>(*card));
        }
        moves.push_back(Move::play(cards));
    }
    return moves;
}

// The file holds four rows of four, while the table in memory counts players from 1; row 0 and
// column 0 stay zero.
std::optional<std::array<std::array<int, 5>, 5>> parsePoints(const QJsonValue& v) {
    const QJsonArray rows = v.toArray();
    if (rows.size() != 4)
        return std::nullopt;
    std::array<std::array<int, 5>, 5> points{};
    for (int p = 1; p <= 4; ++p) {
        const QJsonArray row = rows[p - 1].toArray();
        if (row.size() != 4)
            return std::nullopt;
        for (int q = 1; q <= 4; ++q) {
            const std::optional<int> n = intIn(row[q - 1], -MaxPoints, MaxPoints);
            if (!n)
                return std::nullopt;
            points[p][q] = *n;
        }
    }
    // What p has from q must be the negative of what q has from p: 5 at [1][2] needs -5 at [2][1].
    // With p equal to q this forces the diagonal to zero. The limits are symmetric, so the
    // negation cannot overflow.
    for (int p = 1; p <= 4; ++p)
        for (int q = 1; q <= 4; ++q)
            if (points[p][q] != -points[q][p])
                return std::nullopt;
    return points;
}

// Reads every field first and judges them together, so a missing one fails like a wrong one.
std::optional<SavedGame::DealUnderWay> parseDeal(const QJsonObject& o) {
    SavedGame::DealUnderWay d;
    const std::optional<Deck> deck = parseDeck(o[QStringLiteral("deck")]);
    const std::optional<std::vector<Move>> moves = parseMoves(o[QStringLiteral("moves")]);
    const std::optional<int> back = intIn(o[QStringLiteral("back")], 53, 62);
    const std::optional<int> countdown = intIn(o[QStringLiteral("countdown")], 0, NoCard);
    const std::optional<int> remark = intIn(o[QStringLiteral("remark")], 0, 8);
    bool seedRead = false;
    // seedRead turns false for a missing key, a JSON number, text that is not a number or one
    // beyond 64 bits. Zero is a valid seed, so the value alone could not tell.
    d.strongSeed = o[QStringLiteral("strongSeed")].toString().toULongLong(&seedRead);
    const QJsonValue strong = o[QStringLiteral("strong")];
    const QJsonValue undo = o[QStringLiteral("undoUsed")];
    if (!deck || !moves || !back || !countdown || !remark || !seedRead || !strong.isBool() ||
        !undo.isBool())
        return std::nullopt;
    // The replay serves only as a test here; its result is dropped and the deck and moves are kept
    // as read.
    if (!replayDeal(*deck, 1, *moves))
        return std::nullopt;
    d.deck = *deck;
    d.moves = *moves;
    // The ranges checked above fit eight bits, so these casts lose nothing.
    d.backDesign = static_cast<std::uint8_t>(*back);
    d.countdown = static_cast<std::uint8_t>(*countdown);
    d.remarkIndex = static_cast<std::uint8_t>(*remark);
    d.strong = strong.toBool();
    d.undoUsed = undo.toBool();
    return d;
}

} // namespace

QByteArray savedGameText(const SavedGame& game) {
    QJsonObject o;
    o[QStringLiteral("kind")] = Kind;
    o[QStringLiteral("version")] = Version;
    o[QStringLiteral("player")] = game.playerName;
    QJsonArray rows;
    // subspan(1) leaves out the unused column 0, as the loop leaves out row 0.
    for (int p = 1; p <= 4; ++p)
        rows.append(numbers(std::span(game.points[p]).subspan(1)));
    o[QStringLiteral("scores")] = rows;
    if (const auto& d = game.deal) {
        QJsonObject deal;
        deal[QStringLiteral("deck")] = numbers(std::span(d->deck).first(CardCount));
        QJsonArray moves;
        // A move without cards is a pass and becomes a JSON null.
        for (const Move& m : d->moves)
            moves.append(m.cards ? QJsonValue(numbers(*m.cards)) : QJsonValue());
        deal[QStringLiteral("moves")] = moves;
        deal[QStringLiteral("back")] = d->backDesign;
        deal[QStringLiteral("strong")] = d->strong;
        // As text: a JSON number holds 53 bits, the seed 64.
        deal[QStringLiteral("strongSeed")] = QString::number(d->strongSeed);
        deal[QStringLiteral("undoUsed")] = d->undoUsed;
        deal[QStringLiteral("countdown")] = d->countdown;
        deal[QStringLiteral("remark")] = d->remarkIndex;
        o[QStringLiteral("deal")] = deal;
    }
    return QJsonDocument(o).toJson();
}

std::optional<SavedGame> parseSavedGame(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // intIn gives nothing for a bad or different version, and an empty optional compares unequal
    // to Version, so both are refused.
    if (o[QStringLiteral("kind")].toString() != Kind ||
        intIn(o[QStringLiteral("version")], Version, Version) != Version ||
        !o[QStringLiteral("player")].isString())
        return std::nullopt;
    SavedGame game;
    game.playerName = o[QStringLiteral("player")].toString();
    const std::optional<std::array<std::array<int, 5>, 5>> points =
        parsePoints(o[QStringLiteral("scores")]);
    if (!points)
        return std::nullopt;
    game.points = *points;
    const QJsonValue deal = o[QStringLiteral("deal")];
    // No deal at all means the game stands between two deals. A deal that is present but null or
    // of another type is refused below.
    if (deal.isUndefined())
        return game;
    if (!deal.isObject())
        return std::nullopt;
    game.deal = parseDeal(deal.toObject());
    if (!game.deal)
        return std::nullopt;
    return game;
}

QString savedGamePath() {
    return QFileInfo(programSettings().fileName()).absolutePath() +
           QStringLiteral("/unfinished-game.json");
}

SavedGameRead readSavedGame(const QString& path) {
    SavedGameRead out;
    const QFileInfo info(path);
    // exists follows a link, so a dangling one counts as absent; the second test sends it on to be
    // put aside.
    if (!info.exists() && !info.isSymLink())
        return out;
    std::optional<SavedGame> game;
    // Only a plain file is opened: anything else in its place is not one this program kept.
    QFile file(path);
    // The size is checked before opening, and the read itself is capped in case the file has grown
    // since.
    if (info.isFile() && !info.isSymLink() && info.size() <= MaxBytes &&
        file.open(QIODevice::ReadOnly))
        game = parseSavedGame(file.read(MaxBytes + 1));
    // Closed before the rename below, which Windows refuses for an open file.
    file.close();
    if (game) {
        out.status = SavedGameRead::Status::Read;
        out.game = *game;
        return out;
    }
    out.status = SavedGameRead::Status::Unreadable;
    const QString aside = path + QStringLiteral(".unreadable");
    // QFile::rename does not overwrite, so an earlier file put aside has to go first; only the
    // latest is kept.
    QFile::remove(aside);
    QFile::rename(path, aside);
    return out;
}

bool writeSavedGame(const QString& path, const SavedGame& game) {
    // QSaveFile does not create folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The text goes to a temporary file that replaces the old one at commit; leaving before that
    // keeps the old one.
    QSaveFile file(path);
    const QByteArray text = savedGameText(game);
    // Each step checked: a commit alone has been seen to succeed after a failed flush.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() &&
           file.commit();
}

} // namespace sabilot
