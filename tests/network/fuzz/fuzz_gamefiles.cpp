// SPDX-License-Identifier: MIT
// One libFuzzer target per parser of the shared folder's files, chosen at build time. Every
// file that parses must write back to bytes that parse to the same value.
#include "network/gamefiles.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace sabilot::gamefiles;

namespace {

// Aborts instead of using assert, so the properties are still tested in a build with NDEBUG.
// libFuzzer takes the abort as a crash and keeps the input that led to it.
void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

// The input is raw bytes with no terminating zero, so the view needs the size. Input that a parser
// refuses is a normal result and passes; the properties bind only what was accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_JOIN)
    if (const auto j = readJoinFile(bytes)) {
        check(j->number >= 1 && j->number <= 4 && j->name.size() <= MaxNameBytes);
        // A name with a line end in it cannot have come from one line.
        check(j->name.find('\n') == std::string::npos);
        // Values are compared, not bytes, because the reader takes more spellings than the writer
        // makes: "1Ann" and "1Ann\r\n" are the same join line. Testing again first makes a failed
        // second read abort before it is dereferenced.
        const auto again = readJoinFile(writeJoinFile(j->number, j->name));
        check(again && *again == *j);
    }
#elif defined(FUZZ_NAMES)
    if (const auto lines = readNamesFile(bytes)) {
        check(!lines->empty() && lines->size() <= 6);
        for (const auto& l : *lines)
            check(l.find('\n') == std::string::npos);
    }
#elif defined(FUZZ_DECK)
    if (const auto deck = readDeckFile(bytes)) {
        // One bit for each card index. The range check has to come before the shift, since
        // shifting a 64-bit value by 64 or more is undefined.
        std::uint64_t seen = 0;
        for (int p = 0; p < 52; ++p) {
            check((*deck)[p] < 52);
            seen |= std::uint64_t{1} << (*deck)[p];
        }
        // With 52 places filled, all 52 low bits set means each card occurs once: two 0s and no 1
        // would leave bit 1 clear. Place 52 holds the end mark 100, not a card.
        check(seen == (std::uint64_t{1} << 52) - 1 && (*deck)[52] == 100);
        check(readDeckFile(writeDeckFile(*deck)) == deck);
    }
#elif defined(FUZZ_MOVE)
    if (const auto move = readMoveFile(bytes)) {
        check(move->seat >= 1 && move->seat <= 4);
        check(move->isPass ? move->cards.empty()
                           : move->cards.size() >= 1 && move->cards.size() <= 5);
        for (auto c : move->cards)
            check(c < 52);
        check(readMoveFile(writeMoveFile(*move)) == move);
    }
#elif defined(FUZZ_READY)
    if (const auto seat = readReadyFile(bytes)) {
        check(*seat >= 1 && *seat <= 4);
        check(readReadyFile(writeReadyFile(*seat)) == seat);
    }
#elif defined(FUZZ_SIDEFILES)
    if (const auto beat = readHeartbeat(bytes))
        check(readHeartbeat(writeHeartbeat(*beat)) == beat);
    if (const auto mark = readDeckMark(bytes))
        check(readDeckMark(writeDeckMark(*mark)) == mark);
    // Zero must never be read as a game id, even when the bytes spell a number.
    if (const auto id = readGameId(bytes))
        check(*id != 0 && readGameId(writeGameId(*id)) == id);
    if (const auto record = readMoveRecord(bytes)) {
        check(readMoveFile(writeMoveFile(record->move)) == record->move);
        const auto again = readMoveRecord(writeMoveRecord(record->move, record->mark));
        check(again && again->move == record->move && again->mark == record->mark);
    }
    if (const auto end = readDealEnd(bytes))
        check(readDealEnd(writeDealEnd(*end)) == end);
    // Unlike the parsers this takes any input, and a name that is not refused must already satisfy
    // isFileSafe.
    const SafeName safe = fileSafeName(bytes);
    if (safe.check != NameCheck::Refused)
        check(isFileSafe(safe.name) && safe.name.size() <= MaxNameLength);
#else
#error "choose a parser"
#endif
    return 0;
}
