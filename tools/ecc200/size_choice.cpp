// SPDX-License-Identifier: MIT
// The host calls as the tool makes them: options into the library's record, its symbols and
// words back, and the --sizes table measured through the same calls.
#include "size_choice.h"

#include <stdio.h>

#include <memory>

#include "data_text.h"
#include "ecc200.h"
#include "ecc200_host.h"

namespace {

// The library's record from the tool's options.
Ecc200Options HostOptionsOf(const Payload& payload, const Options& options)
{
    Ecc200Options host = {};
    // A negative index means no size was chosen: rows and cols then keep the zeros of the
    // initialiser.
    if (options.sizeIndex >= 0) SizeOf(options.sizeIndex, host.rows, host.cols);
    host.shape = static_cast<int32_t>(options.shape);
    // Apart from the minimal mode, the library's scheme numbers lie one above the tool's modes, so
    // mode 0 becomes scheme 1. Renumbering either side breaks this sum.
    host.scheme = options.mode == ToolModeMinimal ? ECC200_SCHEME_MINIMAL : options.mode + 1;
    host.text = payload.text ? 1 : 0;
    host.gs1 = !options.gs1       ? ECC200_GS1_OFF
               : options.gs1Check ? ECC200_GS1_CHECKED
                                  : ECC200_GS1_NOCHECK;
    // An ECI from the options wins over the 26 (UTF-8) that utf8Bytes brings. The separate flag is
    // needed because 0 is itself an accepted eci here: options.eci of 0 gives useEci 1 and eci 0,
    // while no ECI at all gives 0 and 0.
    host.useEci = options.eci >= 0 || payload.utf8Bytes ? 1 : 0;
    host.eci = options.eci >= 0 ? options.eci : payload.utf8Bytes ? 26 : 0;
    host.readerInit = options.readerInit ? 1 : 0;
    host.macro = options.macro == MacroUse::Macro05   ? ECC200_MACRO_05
                 : options.macro == MacroUse::Macro06 ? ECC200_MACRO_06
                 : options.macro == MacroUse::None    ? ECC200_MACRO_OFF
                                                      : ECC200_MACRO_AUTO;
    host.fileId1 = options.fileId1;
    host.fileId2 = options.fileId2;
    host.sequenceCount = options.structCount;
    host.sequencePosition = options.structIndex;
    host.iso144 = options.iso144 ? 1 : 0;
    host.gs1Separator = options.gsSeparator ? 1 : 0;
    return host;
}

// Exit codes for the library's results: a wrong request is a usage error, data that cannot
// be encoded as asked a data error.
int32_t ExitOf(int32_t result)
{
    // Results not listed here, ECC200_ERROR_TOO_FEW_SYMBOLS among them, fall to the default and
    // count as data errors, so a new library code for a wrong request needs its own case.
    switch (result) {
    case ECC200_OK: return ExitOk;
    case ECC200_ERROR_BAD_OPTION:
    case ECC200_ERROR_CONFLICT:
    case ECC200_ERROR_BAD_TEXT: return ExitUsage;
    default: return ExitData;
    }
}

// Copies the modules out, so the image does not depend on the library's symbol afterwards. The
// symbol is asked for its rows and columns, and the size index is found again by way of the name,
// such as "8x18", through ParseSizeName.
SymbolImage ImageOf(const Ecc200Symbol& symbol)
{
    SymbolImage image;
    ParseSizeName(std::to_string(symbol.rows) + "x" + std::to_string(symbol.cols), image.sizeIndex);
    image.rows = symbol.rows;
    image.cols = symbol.cols;
    image.modules.assign(symbol.modules, symbol.modules + symbol.rows * symbol.cols);
    return image;
}

// The library's -v line, the same in every host.
std::string DescribeSymbol(const Ecc200Symbol& symbol)
{
    char line[1024];
    Ecc200Describe(&symbol, line, sizeof line);
    return line;
}

// The library's messages name its own fields; the tool names its options.
std::string ToolMessage(const char* message)
{
    // The text searched for must match the library's wording exactly; a message without it passes
    // through unchanged.
    std::string text = message;
    const std::string field = "GS1 without checks skips the AI table";
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), "--gs1-nocheck skips the AI table");
    return text;
}

// The codewords array holds the data first and the error correction right behind it: with 3 data
// and 5 error correction codewords, the first list reads indexes 0 to 2 and the second 3 to 7.
std::string DumpCodewords(const Ecc200Symbol& symbol)
{
    std::string text = "data codewords:";
    for (int32_t i = 0; i < symbol.dataCodewords; ++i)
        text += " " + std::to_string(symbol.codewords[i]);
    text += "\nerror correction codewords:";
    for (int32_t i = 0; i < symbol.eccCodewords; ++i)
        text += " " + std::to_string(symbol.codewords[symbol.dataCodewords + i]);
    return text;
}

}  // namespace

// Gives rows before columns, the order in which ParseSizeName reads them back.
std::string SizeName(int32_t sizeIndex)
{
    int32_t rows = 0;
    int32_t cols = 0;
    SizeOf(sizeIndex, rows, cols);
    return std::to_string(rows) + "x" + std::to_string(cols);
}

void SizeOf(int32_t sizeIndex, int32_t& rows, int32_t& cols)
{
    Ecc200Size size = {};
    Ecc200GetSize(sizeIndex, &size);
    rows = size.rows;
    cols = size.cols;
}

// Splits at the first x, X or asterisk; a lone number stands for both sides, so "12" looks up
// 12x12. The dimensions must match a library size exactly, and sizeIndex is written only when true
// is returned.
bool ParseSizeName(const std::string& text, int32_t& sizeIndex)
{
    size_t x = text.find_first_of("xX*");
    std::string rowText = x == std::string::npos ? text : text.substr(0, x);
    std::string colText = x == std::string::npos ? text : text.substr(x + 1);
    // At most three characters a side keeps std::stoi below within range, and an empty side, as in
    // "x12", is refused before it could throw.
    if (rowText.empty() || colText.empty() || rowText.size() > 3 || colText.size() > 3)
        return false;
    for (char c : rowText + colText) {
        if (c < '0' || c > '9') return false;
    }
    const int32_t rows = std::stoi(rowText);
    const int32_t cols = std::stoi(colText);
    for (int32_t i = 0; i < Ecc200SizeCount(); ++i) {
        Ecc200Size size = {};
        Ecc200GetSize(i, &size);
        if (size.rows == rows && size.cols == cols) {
            sizeIndex = i;
            return true;
        }
    }
    return false;
}

// On equal capacities the lower index stays, as only a larger one replaces it. The test for a
// negative largest comes first so that the capacity of -1 is never asked for; -1 is returned if no
// index is valid.
int32_t LargestSizeIndex()
{
    int32_t largest = -1;
    for (int32_t i = 0; i < ECC200_SIZE_INDEX_COUNT; ++i) {
        if (Ecc200IsSizeIndex(i) &&
            (largest < 0 || Ecc200DataCapacity(i) > Ecc200DataCapacity(largest)))
            largest = i;
    }
    return largest;
}

// --seg1..9: the data (behind --eci, when given) and the segments behind their ECIs.
int32_t EncodeSegments(const Payload& payload, const Options& options, Ecc200Options host,
                       EncodeOutcome& outcome, std::string& error)
{
    // bytes and segments run in parallel: entry 0 is the payload, entry n the option --seg n.
    std::vector<std::vector<uint8_t>> bytes(1, payload.data);
    std::vector<Ecc200EciSegment> segments(1);
    segments[0].eci = options.eci;
    // The first option without an ECI ends the list.
    for (int32_t n = 1; n < 10 && options.segmentEci[n] >= 0; ++n) {
        const std::string& raw = options.segmentData[n];
        std::vector<uint8_t> decoded;
        TextTreatment treatment = TextTreatment::Bytes;
        if (!DecodeUserData(std::vector<uint8_t>(raw.begin(), raw.end()), false, options.escapes,
                            decoded, treatment, error)) {
            error = "--seg" + std::to_string(n) + ": " + error;
            return ExitUsage;
        }
        bytes.push_back(decoded);
        Ecc200EciSegment segment = {};
        segment.eci = options.segmentEci[n];
        segments.push_back(segment);
    }
    // The segments borrow their data from bytes instead of copying it, so bytes must stay alive
    // and unchanged until the encode call returns.
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].length = static_cast<int32_t>(bytes[i].size());
        segments[i].data = bytes[i].data();
    }
    // Each segment carries its own ECI, so the single ECI and the text flag from HostOptionsOf are
    // cleared. host came by value; the caller's record keeps its settings.
    host.useEci = 0;
    host.eci = 0;
    host.text = 0;
    std::unique_ptr<Ecc200Symbol> symbol(new Ecc200Symbol);
    const int32_t result = Ecc200EncodeSegments(
        segments.data(), static_cast<int32_t>(segments.size()), &host, symbol.get());
    if (result != ECC200_OK) {
        error = ToolMessage(symbol->message);
        return ExitOf(result);
    }
    outcome.symbols.push_back(ImageOf(*symbol));
    if (options.verbose)
        outcome.note =
            DescribeSymbol(*symbol) + "; " + std::to_string(segments.size()) + " ECI segments";
    if (options.dump) outcome.dump = DumpCodewords(*symbol);
    return ExitOk;
}

// Chooses one of three ways: segments first, whatever the sequence count says; then a single
// symbol for count 0; else a sequence, where a negative count leaves the number of symbols to the
// library. The outcome is reset at the start and filled only after a successful call, so a failure
// leaves it empty and the reason in error.
int32_t EncodePayload(const Payload& payload, const Options& options, EncodeOutcome& outcome,
                      std::string& error)
{
    outcome = EncodeOutcome();
    const Ecc200Options host = HostOptionsOf(payload, options);
    const uint8_t* data = payload.data.data();
    const int32_t length = static_cast<int32_t>(payload.data.size());
    if (HasSegments(options)) return EncodeSegments(payload, options, host, outcome, error);
    if (options.sequenceCount == 0) {
        std::unique_ptr<Ecc200Symbol> symbol(new Ecc200Symbol);
        const int32_t result = Ecc200Encode(data, length, &host, symbol.get());
        if (result != ECC200_OK) {
            error = ToolMessage(symbol->message);
            return ExitOf(result);
        }
        outcome.symbols.push_back(ImageOf(*symbol));
        // A treatment set in the payload replaces the library's own. This has to happen before
        // DescribeSymbol, which reads the symbol.
        if (payload.treatment >= 0) symbol->treatment = payload.treatment;
        if (options.verbose) outcome.note = DescribeSymbol(*symbol);
        if (options.dump) outcome.dump = DumpCodewords(*symbol);
        return ExitOk;
    }
    // The number of symbols may be unknown before the call, so there is room for the longest
    // sequence; made then tells how many entries are filled.
    std::unique_ptr<Ecc200Symbol[]> symbols(new Ecc200Symbol[ECC200_HOST_MAX_SEQUENCE]);
    int32_t made = 0;
    const int32_t count = options.sequenceCount < 0 ? 0 : options.sequenceCount;
    const int32_t result = Ecc200EncodeSequence(data, length, &host, count, symbols.get(),
                                                ECC200_HOST_MAX_SEQUENCE, &made);
    if (result != ECC200_OK) {
        // A failed sequence leaves its message in the first entry. The hints below depend on both
        // the result code and words in that message, so rewording it in the library silently drops
        // them.
        error = ToolMessage(symbols[0].message);
        if (result == ECC200_ERROR_TOO_FEW_SYMBOLS && error.find("it needs") != std::string::npos)
            error += " (or --sequence auto)";
        if (result == ECC200_ERROR_CONFLICT && error.find("ECI 26") != std::string::npos)
            error += "; --binary writes its bytes without";
        return ExitOf(result);
    }
    // The treatments are set for all symbols here, before the verbose note below describes them.
    for (int32_t i = 0; i < made; ++i) {
        outcome.symbols.push_back(ImageOf(symbols[i]));
        if (payload.treatment >= 0) symbols[i].treatment = payload.treatment;
        if (options.dump)
            outcome.dump += (i > 0 ? "\n" : "") +
                            (made > 1 ? "symbol " + std::to_string(i + 1) + ": " : std::string()) +
                            DumpCodewords(symbols[i]);
    }
    if (options.verbose) {
        const Ecc200Symbol& first = symbols[0];
        // A sequence request can come back as one symbol, which gets a note of its own.
        if (made == 1) {
            outcome.note = DescribeSymbol(first) + "; one symbol holds it, no sequence needed";
        } else {
            // Size, capacity and file identification are taken from the first symbol to speak for
            // the whole sequence.
            outcome.note = "sequence of " + std::to_string(made) + " symbols of " +
                           std::to_string(first.rows) + "x" + std::to_string(first.cols) + " (" +
                           std::to_string(first.dataCodewords) + " data codewords each), " +
                           Ecc200SchemeName(host.scheme) + ", file id " +
                           std::to_string(first.fileId1) + "," + std::to_string(first.fileId2);
            for (int32_t i = 0; i < made; ++i)
                outcome.note +=
                    "; symbol " + std::to_string(i + 1) + ": " + DescribeSymbol(symbols[i]);
        }
    }
    return ExitOk;
}

std::string SizeTableText()
{
    // The capacities in bytes come from the library itself: the most digits (ASCII pairs),
    // capital letters (C40) and arbitrary bytes (the fewest codewords, which is Base 256 with
    // its end-of-symbol rule) each size takes, found by bisection.
    std::unique_ptr<Ecc200Symbol> symbol(new Ecc200Symbol);
    // Finds the longest input that fits one fixed size. The pattern fill + (i * step) % spread
    // varies the data but stays in its class: '0', 7, 10 gives 0, 7, 4, 1 and so on, 'A', 3, 10
    // stays within A to J, and 128, 13, 128 within 128 to 255.
    auto most = [&](const Ecc200Size& size, int32_t scheme, uint8_t fill, uint8_t step,
                    uint8_t spread) {
        Ecc200Options options = {};
        options.scheme = scheme;
        options.rows = size.rows;
        options.cols = size.cols;
        options.macro = ECC200_MACRO_OFF;
        // low is a length taken to fit and high one that does not: no scheme here packs more than
        // two characters into a codeword. With 3 data codewords high starts at 7; lengths 3, 5 and
        // 6 are tried and fit, and the search ends with 6. It relies on every length below a
        // fitting one fitting too.
        int32_t low = 0;
        int32_t high = 2 * size.dataCodewords + 1;
        std::vector<uint8_t> data;
        while (high - low > 1) {
            const int32_t middle = (low + high) / 2;
            data.clear();
            for (int32_t i = 0; i < middle; ++i)
                data.push_back(static_cast<uint8_t>(fill + (i * step) % spread));
            if (Ecc200Encode(data.data(), middle, &options, symbol.get()) == ECC200_OK)
                low = middle;
            else high = middle;
        }
        return low;
    };
    std::string text = "size      data codewords  error codewords  digits  capitals  bytes\n";
    for (int32_t i = 0; i < Ecc200SizeCount(); ++i) {
        Ecc200Size size = {};
        Ecc200GetSize(i, &size);
        char line[128];
        // The field widths match the heading above, so a changed column must be changed in both.
        snprintf(line, sizeof line, "%-9s %14d  %15d  %6d  %8d  %5d%s\n", SizeName(i).c_str(),
                 size.dataCodewords, size.eccCodewords, most(size, ECC200_SCHEME_ASCII, '0', 7, 10),
                 most(size, ECC200_SCHEME_C40, 'A', 3, 10),
                 most(size, ECC200_SCHEME_MINIMAL, 128, 13, 128),
                 size.shape == ECC200_SHAPE_DMRE ? "  DMRE" : "");
        text += line;
    }
    text +=
        "digits: ASCII digit pairs; capitals: C40 (A-Z, 0-9, space); bytes: Base 256, any byte.\n"
        "DMRE: the rectangles of ISO/IEC 21471 (--shape dmre or -s RxC); not every reader takes them.\n";
    return text;
}
