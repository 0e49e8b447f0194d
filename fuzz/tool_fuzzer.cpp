// SPDX-License-Identifier: MIT
// Fuzz harness of the tool's argument and text layer: the command line into options and one
// data item into the payload the host calls get and their symbols, the user's data through
// escapes and UTF-8 to ISO-8859-1 or ECI 26, the library's GS1 element strings, and batch
// lines split from a stream that arrives in pieces. Every answer is ok or a one-line message, never a crash,
// and where the right answer can be worked out apart from the code, it is compared.
//
// Input layout (bytes past the end read as 0):
//   0  the layer, byte mod 6:
//      0 command line: the rest, cut at NUL bytes, is argv after "ecc200"; an accepted one
//        turns its DATA into a payload and a symbol
//      1 user data: 1 flags (bit 0 text, bit 1 escapes), the rest the item as typed
//      2 escapes written by the harness: 1 flags (bit 0 text), the rest the units wanted,
//        each written in a form the next byte picks; the item must decode back to them
//      3 GS1 as typed: 1 flags (bit 0 the AI table), the rest the element strings
//      4 GS1 written by the harness: 1 flags (bit 0 the AI table, bit 1 "[01]" brackets),
//        the rest picks elements (AI, then data) whose bytes are known beforehand
//      5 batch lines: 1 the line limit, 2 the cut, the rest the file, sent in pieces
#include "fuzz_support.h"

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_text.h"
#include "host/host.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "payload.h"
#include "size_choice.h"

namespace {

using namespace fuzz;

constexpr uint8_t GroupSeparator = 29;

// The library's GS1 parser: the element strings into bytes, GS standing for FNC1.
bool ParseGs1(const std::vector<uint8_t>& text, bool checkTable, std::vector<uint8_t>& bytes,
              std::string& error)
{
    bytes.assign(text.size() + 2, 0);
    char said[ECC200_HOST_MESSAGE_BYTES];
    MessageLine message = StartMessage(said, sizeof said);
    int32_t written = 0, elements = 0;
    const int32_t result =
        HostGs1Bytes(text.data(), static_cast<int32_t>(text.size()), checkTable, bytes.data(),
                     static_cast<int32_t>(bytes.size()), written, elements, message);
    if (result != ECC200_OK) {
        error = said;
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<size_t>(written));
    return true;
}

// A message for the user: one line, saying something.
bool OneLine(const std::string& message)
{
    return !message.empty() && message.find('\n') == std::string::npos;
}

std::vector<uint8_t> Rest(ByteReader& in)
{
    std::vector<uint8_t> rest(in.data + in.pos, in.data + in.size);
    in.pos = in.size;
    return rest;
}

// Well-formed UTF-8 after the Unicode standard's table of byte sequences (3-7): the lead
// byte fixes the range of the first continuation byte, which rules out overlong forms,
// surrogates and values past U+10FFFF. Returns the code points, or false.
bool ValidUtf8(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& points)
{
    points.clear();
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (b <= 0x7F) length = 1;
        else if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b == 0xE0) length = 3, low = 0xA0;
        else if (b >= 0xE1 && b <= 0xEC) length = 3;
        else if (b == 0xED) length = 3, high = 0x9F;
        else if (b >= 0xEE && b <= 0xEF) length = 3;
        else if (b == 0xF0) length = 4, low = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) length = 4;
        else if (b == 0xF4) length = 4, high = 0x8F;
        else return false;
        if (i + length > bytes.size()) return false;
        uint32_t point = length == 1 ? b : b & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const uint8_t c = bytes[i + k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
            point = point << 6 | (c & 0x3Fu);
        }
        points.push_back(point);
        i += length;
    }
    return true;
}

void PutUtf8(uint32_t point, std::vector<uint8_t>& out)
{
    if (point < 0x80) {
        out.push_back(static_cast<uint8_t>(point));
        return;
    }
    uint8_t tail[4];
    int n = 0;
    uint32_t room = 0x3F;  // what the lead byte still holds
    while (point > room) {
        tail[n++] = static_cast<uint8_t>(0x80 | (point & 0x3F));
        point >>= 6;
        room >>= 1;
    }
    out.push_back(static_cast<uint8_t>((0xFF00u >> (n + 1) & 0xFF) | point));
    while (n > 0) out.push_back(tail[--n]);
}

// ---------------------------------------------------------------------------------------
// 0: the command line.

void CheckCommandLine(ByteReader& in)
{
    const std::vector<uint8_t> rest = Rest(in);
    std::vector<std::string> words = {"ecc200"};
    std::string word;
    for (uint8_t b : rest) {
        if (b == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(b);
        }
    }
    words.push_back(word);
    if (words.size() > 64) words.resize(64);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    Options options;
    std::string error;
    const int32_t parsed =
        ParseArguments(static_cast<int>(words.size()), argv.data(), options, error);
    FUZZ_CHECK(parsed == ExitOk || parsed == ExitUsage, "ParseArguments gave %d", parsed);
    // Usage messages quote the words as typed; a word with a line break of its own may
    // bring it along.
    bool breaks = false;
    for (const std::string& w : words) breaks = breaks || w.find_first_of("\r\n") != w.npos;
    if (parsed != ExitOk) {
        FUZZ_CHECK(!error.empty() && (breaks || OneLine(error)),
                   "usage error without a one-line message: '%s'", error.c_str());
        return;
    }
    if (options.help || options.version || options.listSizes || options.listEcis) return;
    FUZZ_CHECK(options.format != OutputFormat::None, "an accepted command line has no format");

    // A batch's pattern was accepted: every line number up to 10 digits makes its name.
    if (!options.batchFile.empty()) {
        NumberPattern pattern;
        std::string why;
        FUZZ_CHECK(ParseNumberPattern(options.outputPath, 10, pattern, why),
                   "accepted batch pattern '%s' refused later: %s", options.outputPath.c_str(),
                   why.c_str());
        for (int64_t number : {int64_t{1}, int64_t{42}, int64_t{9999999999}}) {
            const std::string name = NumberedName(pattern, number, 2);
            FUZZ_CHECK(name.find(std::to_string(number)) != std::string::npos,
                       "line %lld named '%s'", static_cast<long long>(number), name.c_str());
        }
    }
    if (!options.haveDataArgument) return;

    const std::vector<uint8_t> item(options.dataArgument.begin(), options.dataArgument.end());
    Payload payload;
    const int32_t built = BuildPayload(item, DataIsText(options, true), options, payload, error);
    FUZZ_CHECK(built == ExitOk || built == ExitUsage || built == ExitData, "BuildPayload gave %d",
               built);
    if (built != ExitOk) {
        FUZZ_CHECK(OneLine(error), "payload refused without a one-line message: '%s'",
                   error.c_str());
        return;
    }
    FUZZ_CHECK(payload.text == DataIsText(options, true) || payload.treatment >= 0,
               "text %d for a data item of text %d", payload.text, DataIsText(options, true));
    // The payload through the host calls: a symbol (or a sequence) whose every image is
    // whole, or one line saying why not.
    EncodeOutcome outcome;
    const int32_t encoded = EncodePayload(payload, options, outcome, error);
    FUZZ_CHECK(encoded == ExitOk || encoded == ExitData || encoded == ExitUsage,
               "EncodePayload gave %d", encoded);
    if (encoded != ExitOk) {
        FUZZ_CHECK(OneLine(error), "data refused without a one-line message: '%s'", error.c_str());
        return;
    }
    FUZZ_CHECK(!outcome.symbols.empty(), "no symbol made");
    for (const SymbolImage& image : outcome.symbols) {
        FUZZ_CHECK(image.rows > 0 && image.cols > 0 &&
                       image.modules.size() == static_cast<size_t>(image.rows * image.cols),
                   "a %dx%d symbol of %zu modules", image.rows, image.cols, image.modules.size());
    }
}

// ---------------------------------------------------------------------------------------
// 1: the user's data as typed.

void CheckUserData(ByteReader& in)
{
    const uint8_t flags = TakeByte(in);
    const bool text = flags & 1, escapes = flags & 2;
    const std::vector<uint8_t> raw = Rest(in);
    std::vector<uint8_t> bytes;
    TextTreatment treatment = TextTreatment::Bytes;
    std::string error;
    const bool ok = DecodeUserData(raw, text, escapes, bytes, treatment, error);
    if (!ok) FUZZ_CHECK(OneLine(error), "refused without a one-line message: '%s'", error.c_str());
    if (ok) FUZZ_CHECK((treatment == TextTreatment::Bytes) == !text, "treatment of bytes");

    const bool backslash = std::find(raw.begin(), raw.end(), '\\') != raw.end();
    if (escapes && !backslash) {
        // Without a backslash, escapes change nothing.
        std::vector<uint8_t> plain;
        TextTreatment plainTreatment;
        std::string plainError;
        const bool plainOk = DecodeUserData(raw, text, false, plain, plainTreatment, plainError);
        FUZZ_CHECK(ok == plainOk && (!ok || (plain == bytes && plainTreatment == treatment)),
                   "--esc changed data without a backslash");
    }
    if (escapes) return;
    if (!text) {
        FUZZ_CHECK(ok && bytes == raw, "bytes are not kept as they are");
        return;
    }
    std::vector<uint32_t> points;
    const bool valid = ValidUtf8(raw, points);
    FUZZ_CHECK(ok == valid, "UTF-8 %s, but the tool %s it", valid ? "valid" : "invalid",
               ok ? "took" : "refused");
    if (!ok) return;
    uint32_t widest = 0;
    for (uint32_t p : points) widest = p > widest ? p : widest;
    const TextTreatment expected = widest < 0x80    ? TextTreatment::Ascii
                                   : widest <= 0xFF ? TextTreatment::Latin1
                                                    : TextTreatment::Utf8Eci;
    FUZZ_CHECK(treatment == expected, "treatment %d, widest U+%04X", static_cast<int>(treatment),
               widest);
    if (treatment == TextTreatment::Latin1) {
        FUZZ_CHECK(bytes.size() == points.size(), "ISO-8859-1 of %zu characters is %zu bytes",
                   points.size(), bytes.size());
        for (size_t i = 0; i < points.size(); ++i)
            FUZZ_CHECK(bytes[i] == points[i], "character %zu is not its ISO-8859-1 byte", i);
    } else {
        FUZZ_CHECK(bytes == raw, "ASCII or UTF-8 text changed");
    }
}

// ---------------------------------------------------------------------------------------
// 2: escapes the harness writes. Each unit wanted is a byte (bytes as typed, or \x \d \o in
// text) or a character (text only), written literally or as one of the escapes that stand
// for it; the decoded item must be exactly the units.

void WriteEscaped(uint32_t value, bool isByte, uint8_t form, std::vector<uint8_t>& typed, bool text)
{
    static const char Simple[] = {'n', '\n', 'r', '\r', 't', '\t', '0', 0,  'a', 7, 'b', 8,
                                  'f', 12,   'v', 11,   'G', 29,   'R', 30, 'E', 4, 'e', 27};
    char buffer[16];
    auto put = [&](const char* s) { typed.insert(typed.end(), s, s + strlen(s)); };
    if (value == '\\') {
        put("\\\\");
        return;
    }
    for (size_t k = 0; k < sizeof Simple; k += 2) {
        if (static_cast<uint8_t>(Simple[k + 1]) == value && form % 4 == 0 && (!isByte || !text)) {
            typed.push_back('\\');
            typed.push_back(static_cast<uint8_t>(Simple[k]));
            return;
        }
    }
    if (isByte) {
        switch (form % 4) {
        case 1: snprintf(buffer, sizeof buffer, form & 4 ? "\\x%02X" : "\\x%02x", value); break;
        case 2: snprintf(buffer, sizeof buffer, "\\d%03u", value); break;
        case 3: snprintf(buffer, sizeof buffer, "\\o%03o", value); break;
        default:
            // Typed as itself: a byte where the item is bytes; in text only ASCII is itself.
            if (!text || value < 0x80) {
                typed.push_back(static_cast<uint8_t>(value));
                return;
            }
            snprintf(buffer, sizeof buffer, "\\x%02x", value);
        }
        put(buffer);
        return;
    }
    if (value <= 0xFFFF && form % 2 == 1) {
        snprintf(buffer, sizeof buffer, form & 2 ? "\\u%04X" : "\\u%04x", value);
        put(buffer);
    } else {
        PutUtf8(value, typed);
    }
}

void CheckEscapeRoundTrip(ByteReader& in)
{
    const bool text = TakeByte(in) & 1;
    std::vector<uint8_t> typed, expectedBytes;
    struct Unit {
        uint32_t value;
        bool isByte;
    };
    std::vector<Unit> units;
    uint32_t widest = 0;
    while (in.pos < in.size) {
        const uint8_t a = TakeByte(in), b = TakeByte(in), form = TakeByte(in);
        Unit unit{a, true};
        if (text && (form & 0x80)) {
            // A character: up to U+10FFFF, surrogates moved out of the way.
            uint32_t point = (static_cast<uint32_t>(form & 0x1F) << 16 | a << 8 | b) % 0x110000;
            if (point >= 0xD800 && point <= 0xDFFF) point += 0x800;
            if (point == 0) point = 'a';
            unit = Unit{point, false};
            widest = point > widest ? point : widest;
        }
        units.push_back(unit);
        WriteEscaped(unit.value, unit.isByte, form, typed, text);
    }
    const TextTreatment expected = !text            ? TextTreatment::Bytes
                                   : widest < 0x80  ? TextTreatment::Ascii
                                   : widest <= 0xFF ? TextTreatment::Latin1
                                                    : TextTreatment::Utf8Eci;
    for (const Unit& unit : units) {
        if (unit.isByte || expected == TextTreatment::Latin1) {
            expectedBytes.push_back(static_cast<uint8_t>(unit.value));
        } else {
            PutUtf8(unit.value, expectedBytes);
        }
    }
    std::vector<uint8_t> bytes;
    TextTreatment treatment = TextTreatment::Bytes;
    std::string error;
    const bool ok = DecodeUserData(typed, text, true, bytes, treatment, error);
    FUZZ_CHECK(ok, "escaped item '%s' refused: %s", std::string(typed.begin(), typed.end()).c_str(),
               error.c_str());
    FUZZ_CHECK(treatment == expected, "treatment %d, expected %d", static_cast<int>(treatment),
               static_cast<int>(expected));
    FUZZ_CHECK(bytes == expectedBytes, "escaped item '%s' decoded to other bytes",
               std::string(typed.begin(), typed.end()).c_str());
}

// ---------------------------------------------------------------------------------------
// 3 and 4: GS1 element strings.

// The element strings whose length is predefined, AI included, by their first two digits
// (the GS1 table of element strings with predefined length): a reader splits them
// without a separator, so none follows them.
int32_t PredefinedLength(const std::string& ai)
{
    static const struct {
        const char* start;
        int32_t length;
    } Predefined[] = {
        {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},
        {"12", 8},  {"13", 8},  {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},
        {"18", 8},  {"19", 8},  {"20", 4},  {"31", 10}, {"32", 10}, {"33", 10},
        {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
    };
    for (const auto& row : Predefined) {
        if (ai.compare(0, 2, row.start) == 0) return row.length;
    }
    return 0;
}

void CheckGs1Output(const std::vector<uint8_t>& bytes)
{
    FUZZ_CHECK(!bytes.empty() && bytes[0] == GroupSeparator, "GS1 data without FNC1 first");
    FUZZ_CHECK(bytes.size() >= 4, "GS1 data of %zu bytes holds no element", bytes.size());
    for (size_t i = 1; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        FUZZ_CHECK(b == GroupSeparator || (b >= 32 && b <= 126), "byte %d in GS1 data", b);
        FUZZ_CHECK(b != GroupSeparator || (bytes[i - 1] != GroupSeparator && i + 1 < bytes.size()),
                   "a separator at %zu that separates nothing", i);
    }
}

void CheckGs1AsTyped(ByteReader& in)
{
    const bool checkTable = TakeByte(in) & 1;
    const std::vector<uint8_t> text = Rest(in);
    std::vector<uint8_t> bytes;
    std::string error;
    if (ParseGs1(text, checkTable, bytes, error)) {
        CheckGs1Output(bytes);
        // The AI table only refuses: what it takes, the syntax takes as well, alike.
        if (checkTable) {
            std::vector<uint8_t> loose;
            FUZZ_CHECK(ParseGs1(text, false, loose, error) && loose == bytes,
                       "the syntax alone gives another answer than with the AI table");
        }
    } else {
        FUZZ_CHECK(OneLine(error) && error.compare(0, 3, "GS1") == 0, "GS1 message '%s'",
                   error.c_str());
    }
}

void CheckGs1Written(ByteReader& in)
{
    const uint8_t flags = TakeByte(in);
    const bool checkTable = flags & 1;
    const char open = flags & 2 ? '[' : '(', close = flags & 2 ? ']' : ')';
    std::vector<uint8_t> typed, expected = {GroupSeparator};
    bool separatorDue = false;
    int32_t elements = 0;
    while (in.pos < in.size && elements < 40) {
        // The AI: 2 to 4 digits; one that starts a predefined length is short enough to
        // leave data.
        const uint8_t a = TakeByte(in), b = TakeByte(in), lengthByte = TakeByte(in);
        std::string ai = {static_cast<char>('0' + a % 10), static_cast<char>('0' + a / 10 % 10)};
        for (uint8_t k = 0; k < b % 3; ++k) ai += static_cast<char>('0' + (b / 3 + k) % 10);
        const int32_t predefined = PredefinedLength(ai);
        if (predefined != 0 && predefined - static_cast<int32_t>(ai.size()) < 1) ai.resize(2);
        const int32_t dataLength =
            predefined != 0 ? predefined - static_cast<int32_t>(ai.size()) : 1 + lengthByte % 30;
        // The data: printable ASCII, never the opening bracket, so no element starts inside.
        std::string data;
        for (int32_t k = 0; k < dataLength; ++k) {
            uint8_t c = static_cast<uint8_t>(32 + TakeByte(in) % 95);
            if (c == static_cast<uint8_t>(open)) c = '0';
            if (predefined != 0) c = static_cast<uint8_t>('0' + c % 10);
            data += static_cast<char>(c);
        }
        typed.push_back(static_cast<uint8_t>(open));
        typed.insert(typed.end(), ai.begin(), ai.end());
        typed.push_back(static_cast<uint8_t>(close));
        typed.insert(typed.end(), data.begin(), data.end());
        if (separatorDue) expected.push_back(GroupSeparator);
        expected.insert(expected.end(), ai.begin(), ai.end());
        expected.insert(expected.end(), data.begin(), data.end());
        separatorDue = predefined == 0;
        ++elements;
    }
    if (elements == 0) return;
    std::vector<uint8_t> bytes;
    std::string error;
    const bool ok = ParseGs1(typed, checkTable, bytes, error);
    // Without the AI table every element of the right syntax and length is taken.
    FUZZ_CHECK(ok || checkTable, "'%s' refused: %s",
               std::string(typed.begin(), typed.end()).c_str(), error.c_str());
    if (!ok) return;
    CheckGs1Output(bytes);
    FUZZ_CHECK(bytes == expected, "'%s' gave other bytes than its elements",
               std::string(typed.begin(), typed.end()).c_str());
}

// ---------------------------------------------------------------------------------------
// 5: batch lines. The file comes through a packet socket on standard input, a piece per
// read, so that lines cross the reads at every place; a line is what lies between line
// breaks, less one \r before the \n (or before the end: a line break cut off).

// Lines of the file as CountLines counts them: a last line without \n counts.
int64_t LinesIn(const std::vector<uint8_t>& file)
{
    const int64_t breaks = std::count(file.begin(), file.end(), '\n');
    return breaks + (!file.empty() && file.back() != '\n' ? 1 : 0);
}

void CheckBatchLines(ByteReader& in)
{
    const uint8_t limitByte = TakeByte(in), cutByte = TakeByte(in);
    const int64_t limit = limitByte < 250 ? limitByte : int64_t{1} << (limitByte - 218);
    std::vector<uint8_t> file = Rest(in);
    if (file.size() > 65536) file.resize(65536);  // what the socket holds unread

    // Counted as a regular file.
    const int memory = memfd_create("batch", MFD_CLOEXEC);
    FUZZ_CHECK(memory >= 0 &&
                   write(memory, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
               "memfd: %s", strerror(errno));
    const int64_t counted = CountLines("/proc/self/fd/" + std::to_string(memory));
    close(memory);
    FUZZ_CHECK(counted == LinesIn(file), "CountLines %lld, the file has %lld",
               static_cast<long long>(counted), static_cast<long long>(LinesIn(file)));

    int pair[2];
    FUZZ_CHECK(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) == 0, "socketpair: %s",
               strerror(errno));
    // At most 32 pieces (the socket holds them all before the reader starts).
    const size_t piece = file.size() / 32 + 1 + cutByte % 64;
    for (size_t at = 0; at < file.size(); at += piece) {
        const size_t n = file.size() - at < piece ? file.size() - at : piece;
        FUZZ_CHECK(write(pair[1], file.data() + at, n) == static_cast<ssize_t>(n), "write: %s",
                   strerror(errno));
    }
    close(pair[1]);
    const int savedInput = dup(STDIN_FILENO);
    FUZZ_CHECK(savedInput >= 0 && dup2(pair[0], STDIN_FILENO) == STDIN_FILENO, "dup2: %s",
               strerror(errno));
    close(pair[0]);

    LineReader reader;
    std::string error;
    FUZZ_CHECK(OpenLineReader("-", reader, error) == ExitOk, "OpenLineReader: %s", error.c_str());
    size_t start = 0;
    int64_t number = 0;
    std::vector<uint8_t> line;
    for (;;) {
        // The next line as the file has it.
        const bool more = start < file.size();
        size_t end = start;
        while (end < file.size() && file[end] != '\n') ++end;
        size_t length = end - start;
        if (length > 0 && file[end - 1] == '\r') --length;
        const int32_t got = ReadLine(reader, limit, line, error);
        if (!more) {
            FUZZ_CHECK(got == 0, "ReadLine gave %d after the last line", got);
            break;
        }
        ++number;
        if (static_cast<int64_t>(length) > limit) {
            // Reported with its number and passed over; the next line follows.
            FUZZ_CHECK(got == LineTooLong && OneLine(error), "line %lld of %zu bytes over %lld: %d",
                       static_cast<long long>(number), length, static_cast<long long>(limit), got);
            FUZZ_CHECK(error.find("line " + std::to_string(number)) == 0, "message '%s'",
                       error.c_str());
            start = end + 1;
            continue;
        }
        FUZZ_CHECK(got == 1, "line %lld: ReadLine gave %d (%s)", static_cast<long long>(number),
                   got, error.c_str());
        FUZZ_CHECK(reader.lineNumber == number, "line %lld numbered %lld",
                   static_cast<long long>(number), static_cast<long long>(reader.lineNumber));
        FUZZ_CHECK(line.size() == length && std::equal(line.begin(), line.end(), &file[start]),
                   "line %lld: %zu bytes read, the file has %zu", static_cast<long long>(number),
                   line.size(), length);
        start = end + 1;
    }
    CloseLineReader(reader);
    FUZZ_CHECK(dup2(savedInput, STDIN_FILENO) == STDIN_FILENO, "restoring standard input");
    close(savedInput);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    switch (TakeByte(in) % 6) {
    case 0: CheckCommandLine(in); break;
    case 1: CheckUserData(in); break;
    case 2: CheckEscapeRoundTrip(in); break;
    case 3: CheckGs1AsTyped(in); break;
    case 4: CheckGs1Written(in); break;
    default: CheckBatchLines(in); break;
    }
    return 0;
}
