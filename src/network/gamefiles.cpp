// SPDX-License-Identifier: MIT
#include "network/gamefiles.h"

#include <algorithm>
#include <charconv>

namespace sabilot::gamefiles {

namespace {

// Written after each line; splitLines also accepts a bare line feed when reading.
constexpr std::string_view Crlf = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view into the caller's text, which must outlive it. Blanks and tabs go, other white
// space stays and makes a number unreadable.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += Crlf;
    }
    return out;
}

std::optional<std::uint32_t> parseUnsigned(std::string_view text) {
    text = trimBlanks(text);
    // Ten digits are enough for the largest value, 4294967295. A larger number of ten digits, such
    // as 4294967296, is refused by from_chars as out of range.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing must reach the end of the text, so "12x" is refused rather than read as 12.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

} // namespace

// The trailing blank does no harm on reading, because parseNumber trims both ends.
std::string printedForm(int n) {
    return signedForm(n) + " ";
}

// Empty input gives an empty list, not a failure, so callers test for both. A line feed at the end
// starts no further line: "a\r\nb\r\n" and "a\r\nb" both give two lines.
std::optional<std::vector<std::string>> splitLines(std::string_view bytes, std::size_t maxLines) {
    if (bytes.size() > MaxFileBytes)
        return std::nullopt;
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Tested before the line is added, so a surplus line fails the whole file even when it is
        // empty: with maxLines 1, "1Ann\r\n" passes and "1Ann\r\n\r\n" does not.
        if (lines.size() == maxLines)
            return std::nullopt;
        lines.emplace_back(line);
        if (lf == std::string_view::npos)
            break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

// Both bounds are inclusive. Eleven characters hold the longest int, -2147483648; a leading plus
// sign is refused, as from_chars does not accept one.
std::optional<int> parseNumber(std::string_view text, int lo, int hi) {
    text = trimBlanks(text);
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::string joinLineText(int number, std::string_view name) {
    // The creator's line carries its digit without the blank.
    std::string line = number == 1 ? std::string("1") : signedForm(number);
    line += name;
    return line;
}

std::string writeJoinFile(int number, std::string_view name) {
    return joinLineText(number, name) + std::string(Crlf);
}

// The seat is exactly one digit and all that follows it is the name, so " 3Ann" gives seat 3 and
// "Ann", while "12" gives seat 1 and the name "2". The name may be empty and keeps its trailing
// blanks.
std::optional<JoinLine> parseJoinLine(std::string_view line) {
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    if (line.empty() || line.front() < '1' || line.front() > '4')
        return std::nullopt;
    std::string_view name = line.substr(1);
    if (name.size() > MaxNameBytes)
        return std::nullopt;
    JoinLine j;
    j.number = line.front() - '0';
    j.name = std::string(name);
    return j;
}

// A second line is not skipped but makes the file unreadable, because splitLines is allowed one
// line here.
std::optional<std::string> readFirstLine(std::string_view bytes) {
    const auto lines = splitLines(bytes, 1);
    if (!lines || lines->empty())
        return std::nullopt;
    // The eight extra bytes leave room for the digit and blanks before the name; parseJoinLine
    // checks the name's own length.
    if (lines->front().size() > MaxNameBytes + 8)
        return std::nullopt;
    return lines->front();
}

std::optional<JoinLine> readJoinFile(std::string_view bytes) {
    const auto line = readFirstLine(bytes);
    if (!line)
        return std::nullopt;
    return parseJoinLine(*line);
}

std::string writeNamesFile(const std::array<std::string, 4>& lines) {
    return joinLines({lines.begin(), lines.end()});
}

// Takes one to six lines although the writer makes four, and returns them as text without parsing
// seat or name.
std::optional<std::vector<std::string>> readNamesFile(std::string_view bytes) {
    auto lines = splitLines(bytes, 6);
    if (!lines || lines->empty())
        return std::nullopt;
    for (const std::string& l : *lines) {
        if (l.size() > MaxNameBytes + 8)
            return std::nullopt;
    }
    return lines;
}

std::string writeDeckFile(const Deck& deck) {
    std::string out;
    for (std::size_t p = 0; p < 52; ++p)
        out += printedForm(deck[p]) + std::string(Crlf);
    out += printedForm(NoCard) + std::string(Crlf);
    return out;
}

// Gives a deck only when all 52 places hold a card in range and no card comes twice; a single bad
// line refuses the whole file.
std::optional<Deck> readDeckFile(std::string_view bytes) {
    const auto lines = splitLines(bytes, 53);
    if (!lines || lines->size() != 53)
        return std::nullopt;
    Deck deck = emptyDeck();
    std::array<bool, CardCount> seen{};
    for (std::size_t p = 0; p < 52; ++p) {
        const auto card = parseNumber((*lines)[p], 0, CardCount - 1);
        if (!card || seen[*card])
            return std::nullopt;
        seen[*card] = true;
        deck[p] = static_cast<CardIndex>(*card);
    }
    // A failed parse gives an empty optional, which also differs from NoCard, so this one
    // comparison covers an unreadable line and a wrong number.
    if (parseNumber((*lines)[52], NoCard, NoCard) != NoCard)
        return std::nullopt;
    return deck;
}

std::string writeMoveFile(const MoveRecord& move) {
    std::vector<std::string> lines{signedForm(move.seat)};
    if (move.isPass) {
        // The reader knows a pass by NoCard, so this text and that constant have to agree.
        lines.emplace_back("100");
    } else {
        for (CardIndex c : move.cards)
            lines.push_back(signedForm(c));
    }
    lines.emplace_back("~");
    return joinLines(lines);
}

// Expects the seat, then one to five cards or a pass, then "~". The closing "~" proves that the
// end of the move was written: a file read halfway through lacks it and is refused.
std::optional<MoveRecord> readMoveFile(std::string_view bytes) {
    const auto lines = splitLines(bytes, 10);
    if (!lines || lines->size() < 3 || lines->back() != "~")
        return std::nullopt;
    const auto seat = parseNumber(lines->front(), 1, 4);
    if (!seat)
        return std::nullopt;
    MoveRecord move;
    move.seat = static_cast<Seat>(*seat);
    // All lines but the seat and the "~"; the minimum of three lines above makes this at least 1.
    const std::size_t cards = lines->size() - 2;
    // Tests whether the parse gave a value. The pass must be looked for before the cards, whose
    // range check would otherwise decide on it.
    if (cards == 1 && parseNumber((*lines)[1], NoCard, NoCard)) {
        move.isPass = true;
        return move;
    }
    if (cards > 5)
        return std::nullopt;
    for (std::size_t i = 1; i <= cards; ++i) {
        const auto card = parseNumber((*lines)[i], 0, CardCount - 1);
        // A card named twice refuses the move, as does one out of range.
        if (!card || move.cards.contains(static_cast<CardIndex>(*card)))
            return std::nullopt;
        move.cards.push_back(static_cast<CardIndex>(*card));
    }
    return move;
}

std::string writeReadyFile(int seat) {
    return (seat == 1 ? std::string("1") : signedForm(seat)) + std::string(Crlf);
}

// Reads the seat from the first line; up to three more lines are tolerated and ignored.
std::optional<int> readReadyFile(std::string_view bytes) {
    const auto lines = splitLines(bytes, 4);
    if (!lines || lines->empty())
        return std::nullopt;
    return parseNumber(lines->front(), 1, 4);
}

// Upper-case digits are refused, in line with the request names that GameFileNames::isOwnFile
// recognises.
bool isToken(std::string_view text) {
    return text.size() == TokenLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string writeSeatRequest(std::string_view name) {
    return std::string(name) + std::string(Crlf);
}

// The name must already be in the form that isFileSafe accepts; it is refused here, not repaired
// as in fileSafeName.
std::optional<std::string> readSeatRequest(std::string_view bytes) {
    const auto lines = splitLines(bytes, 1);
    if (!lines || lines->size() != 1 || lines->front().size() > MaxNameBytes ||
        !isFileSafe(lines->front()))
        return std::nullopt;
    return lines->front();
}

// With an empty token the result is a plain join file. readSeatFile accepts both forms and leaves
// the token empty for the short one.
std::string writeSeatFile(int seat, std::string_view name, std::string_view token) {
    if (token.empty())
        return writeJoinFile(seat, name);
    return joinLines({joinLineText(seat, name), std::string(token)});
}

std::optional<SeatGiven> readSeatFile(std::string_view bytes) {
    const auto lines = splitLines(bytes, 2);
    if (!lines || lines->empty() || lines->front().size() > MaxNameBytes + 8)
        return std::nullopt;
    const std::optional<JoinLine> line = parseJoinLine(lines->front());
    if (!line)
        return std::nullopt;
    SeatGiven given{*line, {}};
    if (lines->size() == 2) {
        // A second line that is no token refuses the whole file, so a damaged answer is not
        // mistaken for a seat given without one.
        if (!isToken((*lines)[1]))
            return std::nullopt;
        given.token = (*lines)[1];
    }
    return given;
}

std::string writeHeartbeat(std::uint32_t counter) {
    std::string out(1, ' ');
    out += std::to_string(counter);
    out += Crlf;
    return out;
}

std::optional<std::uint32_t> readHeartbeat(std::string_view bytes) {
    const auto lines = splitLines(bytes, 2);
    if (!lines || lines->size() != 1)
        return std::nullopt;
    return parseUnsigned(lines->front());
}

std::string writeGameId(std::uint32_t id) {
    return writeHeartbeat(id);
}

// Zero is not a valid identity. An unreadable file is empty already and does not equal 0, so it
// passes through as empty.
std::optional<std::uint32_t> readGameId(std::string_view bytes) {
    const std::optional<std::uint32_t> id = readHeartbeat(bytes);
    return id == 0u ? std::nullopt : id;
}

namespace {

std::string threeNumbers(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c);
}

// "a b c": three numbers, one blank apart.
std::optional<std::array<std::uint32_t, 3>> readThreeNumbers(std::string_view text) {
    std::array<std::uint32_t, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t space = text.find(' ');
        const bool lastNumber = i + 1 == numbers.size();
        // The first two numbers must be followed by a blank and the third must not. "1 2" fails at
        // the second number, "1 2 3 4" at the third, and a double blank leaves an empty number
        // that parseUnsigned refuses.
        if (lastNumber != (space == std::string_view::npos))
            return std::nullopt;
        const auto n = parseUnsigned(text.substr(0, space));
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
        text = lastNumber ? std::string_view() : text.substr(space + 1);
    }
    return numbers;
}

// The limits are those of readMoveFile plus one for the "#" line: at least 3 + 1 and at most 10 +
// 1 lines.
std::optional<MoveRecordFile> readUnsignedRecord(std::string_view bytes) {
    const auto lines = splitLines(bytes, 11);
    if (!lines || lines->size() < 4)
        return std::nullopt;
    const std::string& last = lines->back();
    if (last.empty() || last.front() != '#')
        return std::nullopt;
    // Puts the move's lines together again without the "#" line, so that readMoveFile applies the
    // same rules to a record as to a move file.
    std::string move;
    for (std::size_t i = 0; i + 1 < lines->size(); ++i) {
        move += (*lines)[i];
        move += Crlf;
    }
    const std::optional<MoveRecord> m = readMoveFile(move);
    if (!m)
        return std::nullopt;
    const auto numbers = readThreeNumbers(std::string_view(last).substr(1));
    if (!numbers)
        return std::nullopt;
    // An empty signature and 0 signed bytes stand for an unsigned record; readMoveRecord fills
    // them in when there is a signature line.
    return MoveRecordFile{*m, {(*numbers)[0], (*numbers)[1], (*numbers)[2]}, {}, 0};
}

constexpr char HexDigits[] = "0123456789abcdef";

std::string toHex(std::string_view bytes) {
    std::string out;
    // Taken as unsigned char, because a negative char would give a negative index after the shift.
    // The byte 167 becomes "a7".
    for (unsigned char c : bytes) {
        out += HexDigits[c >> 4];
        out += HexDigits[c & 15];
    }
    return out;
}

std::optional<int> hexValue(char c) {
    // The end is moved back by one to leave out the array's closing null, which would otherwise be
    // found as a digit of value 16.
    const char* at = std::find(std::begin(HexDigits), std::end(HexDigits) - 1, c);
    if (at == std::end(HexDigits) - 1)
        return std::nullopt;
    return static_cast<int>(at - HexDigits);
}

// Exactly n bytes written as 2n lower-case hex digits.
std::optional<std::string> fromHex(std::string_view text, std::size_t n) {
    if (text.size() != 2 * n)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const auto hi = hexValue(text[2 * i]);
        const auto lo = hexValue(text[2 * i + 1]);
        if (!hi || !lo)
            return std::nullopt;
        // For "a7" this is 10 * 16 + 7 = 167.
        out += static_cast<char>(*hi * 16 + *lo);
    }
    return out;
}

} // namespace

// Ends with a line break, so the text from signatureLine can be appended directly.
std::string writeMoveRecord(const MoveRecord& move, const RecordMark& mark) {
    return writeMoveFile(move) + '#' + threeNumbers(mark.game, mark.deal, mark.chain) +
           std::string(Crlf);
}

// Takes the signature line off first, then parses what stands before it. The signature is only
// read here, not verified. A malformed "=" line is not taken off, and the record then fails
// because its last line does not begin with "#".
std::optional<MoveRecordFile> readMoveRecord(std::string_view bytes) {
    const std::optional<SignedPart> part = readSignatureLine(bytes);
    std::optional<MoveRecordFile> record =
        readUnsignedRecord(part ? bytes.substr(0, part->signedBytes) : bytes);
    if (record && part) {
        record->signature = part->signature;
        record->signedBytes = part->signedBytes;
    }
    return record;
}

std::string signatureLine(std::string_view signature) {
    return '=' + toHex(signature) + std::string(Crlf);
}

std::optional<SignedPart> readSignatureLine(std::string_view bytes) {
    // The closing line feed is required, so a signature line whose end has not been written yet
    // does not count.
    if (bytes.size() > MaxFileBytes || !bytes.ends_with('\n'))
        return std::nullopt;
    std::string_view body = bytes.substr(0, bytes.size() - 1);
    if (body.ends_with('\r'))
        body.remove_suffix(1);
    const std::size_t lf = body.rfind('\n');
    const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    const std::string_view line = body.substr(start);
    if (!line.starts_with('='))
        return std::nullopt;
    std::optional<std::string> signature = fromHex(line.substr(1), SignatureBytes);
    if (!signature)
        return std::nullopt;
    // The offset where the line starts is also the number of bytes before it, line breaks
    // included. A check can thus run over the bytes as they stand in the file, not over a
    // rewritten form.
    return SignedPart{std::move(*signature), start};
}

std::string writeSeatKey(std::string_view publicKey) {
    return toHex(publicKey) + std::string(Crlf);
}

// Requires a single line of exactly PublicKeyBytes bytes in hex; blanks around the digits are
// refused too, as nothing is trimmed.
std::optional<std::string> readSeatKey(std::string_view bytes) {
    const auto lines = splitLines(bytes, 2);
    if (!lines || lines->size() != 1)
        return std::nullopt;
    return fromHex(lines->front(), PublicKeyBytes);
}

std::string writeDealStop(const DealStop& stop) {
    return joinLines({' ' + std::to_string(stop.deal), stop.file});
}

std::optional<DealStop> readDealStop(std::string_view bytes) {
    const auto lines = splitLines(bytes, 3);
    // isFileSafe refuses separators, so the second line can name a file but not a path. The 32
    // extra bytes leave room for an ending after the player's name.
    if (!lines || lines->size() != 2 || (*lines)[1].size() > MaxNameBytes + 32 ||
        !isFileSafe((*lines)[1]))
        return std::nullopt;
    const auto deal = parseUnsigned((*lines)[0]);
    if (!deal)
        return std::nullopt;
    return DealStop{*deal, (*lines)[1]};
}

std::string writeDealEnd(const DealEnd& end) {
    return ' ' + threeNumbers(end.deal, end.moves, end.chain) + std::string(Crlf);
}

std::optional<DealEnd> readDealEnd(std::string_view bytes) {
    const auto lines = splitLines(bytes, 2);
    // The leading blank must be there and is removed before parsing, since readThreeNumbers would
    // take it as the end of an empty first number.
    if (!lines || lines->size() != 1 || !lines->front().starts_with(' '))
        return std::nullopt;
    const auto numbers = readThreeNumbers(std::string_view(lines->front()).substr(1));
    if (!numbers)
        return std::nullopt;
    return DealEnd{(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

// Continues an FNV-1a hash from the given value over the move's file text. The result depends on
// all moves so far and their order, so two players' chains can be compared. A change to
// writeMoveFile's output changes the chains as well.
std::uint32_t chainAfter(std::uint32_t chain, const MoveRecord& move) {
    std::uint32_t h = chain;
    for (unsigned char c : writeMoveFile(move)) {
        h ^= c;
        // Unsigned arithmetic wraps around at 32 bits, which the hash relies on.
        h *= 16777619u;
    }
    return h;
}

std::string writeDeckMark(const DeckMark& mark) {
    std::string out(1, ' ');
    out += std::to_string(mark.deal);
    out += Crlf;
    out += ' ';
    out += std::to_string(mark.checksum);
    out += Crlf;
    return out;
}

// Both lines are required, so a mark written only as far as the deal number is refused.
std::optional<DeckMark> readDeckMark(std::string_view bytes) {
    const auto lines = splitLines(bytes, 3);
    if (!lines || lines->size() != 2)
        return std::nullopt;
    const auto deal = parseUnsigned((*lines)[0]);
    const auto sum = parseUnsigned((*lines)[1]);
    if (!deal || !sum)
        return std::nullopt;
    return DeckMark{*deal, *sum};
}

// 32-bit FNV-1a from its usual starting value, which is also the result for empty input.
// chainAfter uses the same step but starts from the chain so far.
std::uint32_t checksum(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

namespace {

bool isForbidden(char c) {
    // The casts matter where char is signed: bytes above 127 would be negative there. Only
    // printable ASCII remains, so both UTF-8 bytes of a letter such as "é" are forbidden.
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e ||
           std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

// Windows reserves these names in any letter case and also with an extension, so only the part
// before the first dot is compared: "nul.txt" is tested as "NUL".
bool isDeviceName(std::string_view name) {
    std::string upper;
    for (char c : name.substr(0, name.find('.')))
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    upper = std::string(trimBlanks(upper));
    static constexpr std::string_view devices[] = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(std::begin(devices), std::end(devices), upper) != std::end(devices))
        return true;
    // COM1 to COM9 and LPT1 to LPT9 are devices; "COM0" and "COM10" are not matched.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

std::string_view trimDotsAndBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == '.' || s.front() == ' '))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == '.' || s.back() == ' '))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool isFileSafe(std::string_view text) {
    if (text.empty() || std::any_of(text.begin(), text.end(), isForbidden))
        return false;
    // No dot or blank may stand at either end, and two dots in a row are refused inside the text
    // as well.
    if (trimDotsAndBlanks(text) != text || text.find("..") != std::string_view::npos)
        return false;
    return !isDeviceName(text);
}

// Repairs a typed name where it can. A name it returns as Accepted or Changed also passes
// isFileSafe; with Refused the name is empty.
SafeName fileSafeName(std::string_view typed) {
    if (typed.empty())
        return {NameCheck::Accepted, "You"};
    std::string kept;
    for (char c : typed) {
        if (!isForbidden(c))
            kept += c;
    }
    // Dots inside stay, but never two in a row.
    std::string collapsed;
    // Runs after the forbidden characters are gone, because removing them can bring dots together:
    // "a.?.b" becomes "a..b" and then "a.b".
    for (char c : kept) {
        if (c == '.' && !collapsed.empty() && collapsed.back() == '.')
            continue;
        collapsed += c;
    }
    std::string name(trimDotsAndBlanks(collapsed));
    if (name.size() > MaxNameLength)
        name = std::string(trimDotsAndBlanks(name.substr(0, MaxNameLength)));
    if (name.empty() || isDeviceName(name))
        return {NameCheck::Refused, {}};
    return {name == typed ? NameCheck::Accepted : NameCheck::Changed, name};
}

} // namespace sabilot::gamefiles
