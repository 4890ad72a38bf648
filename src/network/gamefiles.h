// SPDX-License-Identifier: MIT
#pragma once

#include "cards/signedform.h"

#include "cards/cardlist.h"
#include "cards/deck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game files of the shared folder, as bytes. Everything read here comes from another
// machine and is checked before anything uses it; nothing here touches the file system.
namespace sabilot::gamefiles {

// Endings of the five game files, behind the host's prefix.
inline constexpr std::string_view JoinEnding = "._p2";
inline constexpr std::string_view NamesEnding = ".nam";
inline constexpr std::string_view DeckEnding = ".dsc";
inline constexpr std::string_view MoveEnding = ".pmv";
inline constexpr std::string_view ReadyEnding = ".beg";

// No game file is anywhere near this long; a longer one is not read at all.
inline constexpr std::size_t MaxFileBytes = 4096;
// Longest name a line may carry; the lobby allows 8 characters, other programs may allow more.
inline constexpr std::size_t MaxNameBytes = 64;
inline constexpr std::size_t MaxNameLength = 8;

// " 15 ": the deck file's form.
std::string printedForm(int n);

// The lines of a file, each ended by CR LF (a lone LF or a last line without an end is taken
// too). Nothing when the file exceeds MaxFileBytes or holds more than maxLines lines.
std::optional<std::vector<std::string>> splitLines(std::string_view bytes, std::size_t maxLines);
// A whole decimal number with or without surrounding blanks, in lo..hi.
std::optional<int> parseNumber(std::string_view text, int lo, int hi);

struct JoinLine {
    int number = 0; // 1..4
    std::string name;
    friend bool operator==(const JoinLine&, const JoinLine&) = default;
};

// The join line: "1Ann" for the creator, " 2Bob" for a joiner.
std::string joinLineText(int number, std::string_view name);
std::string writeJoinFile(int number, std::string_view name);
// The first character after leading blanks is the join number, the rest the name.
std::optional<JoinLine> parseJoinLine(std::string_view line);
std::optional<JoinLine> readJoinFile(std::string_view bytes);
// The first line of a join file as it stands, for the lobby's list; nothing when unreadable.
std::optional<std::string> readFirstLine(std::string_view bytes);

// Four join lines in seat order.
std::string writeNamesFile(const std::array<std::string, 4>& lines);
// Up to six lines; index s-1 belongs to seat s. Nothing when a line is too long to be a name.
std::optional<std::vector<std::string>> readNamesFile(std::string_view bytes);

std::string writeDeckFile(const Deck& deck);
// 53 lines, a permutation of 0..51 followed by 100; anything else is not a deck (yet).
std::optional<Deck> readDeckFile(std::string_view bytes);

struct MoveRecord {
    Seat seat = 0;
    bool isPass = false;
    CardList cards; // CardIndex values in table order
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

std::string writeMoveFile(const MoveRecord& move);
// A complete move: seat 1..4, then "100" or one to five distinct cards, then "~"; at most ten
// lines are kept, and a file with more is no move.
std::optional<MoveRecord> readMoveFile(std::string_view bytes);

// "1" from the host, " 2" .. " 4" from the others.
std::string writeReadyFile(int seat);
std::optional<int> readReadyFile(std::string_view bytes);

// Side files of our own. A peer that does not write them still plays; among our instances
// they add order and completeness.

// A seat's heartbeat: a counter that its instance raises every period.
std::string writeHeartbeat(std::uint32_t counter);
std::optional<std::uint32_t> readHeartbeat(std::string_view bytes);

// Seats among our tables: a joiner asks in a request file of its own, holding only its name;
// the host answers with a seat file per seat: the seat's join line, then the request's token.
inline constexpr std::size_t TokenLength = 16;
// Sixteen lower-case hex digits, as a joiner draws them.
bool isToken(std::string_view text);
std::string writeSeatRequest(std::string_view name);
// The name asked for; nothing when it is no name a join line may carry.
std::optional<std::string> readSeatRequest(std::string_view bytes);
struct SeatGiven {
    JoinLine line;
    std::string token; // empty: a seat claimed by a joiner itself in another program's game
};
std::string writeSeatFile(int seat, std::string_view name, std::string_view token);
std::optional<SeatGiven> readSeatFile(std::string_view bytes);

// The game's identity, drawn at random when a game is created: nonzero, in the heartbeat's
// one-number form.
std::string writeGameId(std::uint32_t id);
std::optional<std::uint32_t> readGameId(std::string_view bytes);

// Our record of one move: the move file's lines, then a line that ties it to one history: the
// game's identity (0 for a game without one), the deal, and the chain checksum of the deal's
// moves before it. A record planted ahead of play cannot know the chain.
struct RecordMark {
    std::uint32_t game = 0;
    std::uint32_t deal = 0;
    std::uint32_t chain = 0;
    friend bool operator==(const RecordMark&, const RecordMark&) = default;
};
struct MoveRecordFile {
    MoveRecord move;
    RecordMark mark;
    // The mover's signature of the bytes before its line, when the record carries one.
    std::string signature;
    std::size_t signedBytes = 0;
};
std::string writeMoveRecord(const MoveRecord& move, const RecordMark& mark);
std::optional<MoveRecordFile> readMoveRecord(std::string_view bytes);

// A seat's signature below what it signed: one line "=" and the signature in hex.
inline constexpr std::size_t SignatureBytes = 64;
std::string signatureLine(std::string_view signature);
// The signature of a file that ends in a signature line, and how many bytes before it it signs.
struct SignedPart {
    std::string signature;
    std::size_t signedBytes = 0;
};
std::optional<SignedPart> readSignatureLine(std::string_view bytes);

// A seat's public key, written by that seat alone when it takes its seat: one line of hex.
inline constexpr std::size_t PublicKeyBytes = 32;
std::string writeSeatKey(std::string_view publicKey);
std::optional<std::string> readSeatKey(std::string_view bytes);

// A table that found the tables no longer agree stops the deal and says so to the others: the
// deal and the game file where it found the split, signed by its seat.
struct DealStop {
    std::uint32_t deal = 0;
    std::string file;
    friend bool operator==(const DealStop&, const DealStop&) = default;
};
std::string writeDealStop(const DealStop& stop);
std::optional<DealStop> readDealStop(std::string_view bytes);
// A table whose deal is over says after which moves: the deal, how many moves it had and their
// chain, signed by its seat. A deal is scored only where every seat that signs has said the same.
struct DealEnd {
    std::uint32_t deal = 0;
    std::uint32_t moves = 0;
    std::uint32_t chain = 0;
    friend bool operator==(const DealEnd&, const DealEnd&) = default;
};
std::string writeDealEnd(const DealEnd& end);
std::optional<DealEnd> readDealEnd(std::string_view bytes);
// The chain of a deal before its first move, and after one more move.
inline constexpr std::uint32_t ChainStart = 2166136261u;
std::uint32_t chainAfter(std::uint32_t chain, const MoveRecord& move);

// Which deal the deck file belongs to, and the checksum of its exact bytes.
struct DeckMark {
    std::uint32_t deal = 0;
    std::uint32_t checksum = 0;
    friend bool operator==(const DeckMark&, const DeckMark&) = default;
};
std::string writeDeckMark(const DeckMark& mark);
std::optional<DeckMark> readDeckMark(std::string_view bytes);
// FNV-1a, 32 bits.
std::uint32_t checksum(std::string_view bytes);

// A typed name checked for use in file names on Windows and Linux.
enum class NameCheck { Accepted, Changed, Refused };
struct SafeName {
    NameCheck check = NameCheck::Accepted;
    std::string name; // what the game uses; empty when refused
};
// Keeps printable ASCII other than \ / : * ? " < > | and at most MaxNameLength characters,
// without leading or trailing dots or blanks; refuses a name that is then empty or names a
// device (CON, NUL, COM1 ...). An empty typed name becomes "You".
SafeName fileSafeName(std::string_view typed);
// Whether text may stand in a file name as it is (the same rules, no length limit).
bool isFileSafe(std::string_view text);

} // namespace sabilot::gamefiles
