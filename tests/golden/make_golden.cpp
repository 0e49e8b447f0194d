// SPDX-License-Identifier: MIT
// Makes tests/golden/golden.txt, once: runs the corpus through the library and freezes what
// it answers, after two checks of every symbol that are independent of the library's code.
//
//   make_golden tests/golden/golden.txt
//
// 1. A real decoder reads the image back to exactly the expected bytes: zxing-cpp for every
//    size but 144x144, libdmtx for 144x144 (zxing-cpp 1.4 does not read its plain round-robin
//    block arrangement). Sequences must also report their position and count, and FNC1 in
//    first position the GS1 flag.
// 2. The image equals one rebuilt from the symbol's data codewords by the oracle kit's error
//    correction, placement and framing (bit-serial GF(256) products, the ISO/IEC 16022
//    placement walk, the module-position formula of the region grid).
//    A decoder corrects errors, so this catches a wrong error correction codeword or module
//    that a read-back would hide.
// The tool stops with a list of failures and writes nothing if any check fails. It is not
// run by ctest: the test compares the library with the frozen file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ecc200.h"
#include "encodation/encodation.h"
#include "golden_case.h"
#include "interface/encode_request.h"
#include "oracle/iso_sizes.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"
#include "symbol/symbol.h"

namespace {

constexpr int32_t Square144 = SizeIndex144x144;
const char* const NativeKind[] = {"runs", "digits", "c40", "text", "x12", "edifact", "bytes"};

// The image of a symbol whose data codewords are data, rebuilt by the oracle kit.
std::vector<uint8_t> RebuildImage(int32_t sizeIndex, const std::vector<uint8_t>& data)
{
    const IsoSize& size = *FindIsoSize(sizeIndex);
    return DrawSymbol(size, SymbolStreamSerial(size, data));
}

// The data codewords the library's encodation stages leave for this request.
std::vector<uint8_t> DataCodewords(const GoldenRequest& r, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest q = MakeEncodeRequest(r, input, image.data());
    SymbolState state;
    InitSymbolState(q, state);
    if (ApplyStructuredAppend(q, state) == ResultOk) EncodeData(q, state);
    return std::vector<uint8_t>(state.codewords, state.codewords + state.dataCodewords);
}

// ---- decoders ---------------------------------------------------------------------------------

struct Reading {
    bool ok = false;
    std::string reader;
    std::vector<uint8_t> bytes;
    int sequenceIndex = -1;  // zxing-cpp only
    int sequenceSize = -1;
    std::string sequenceId;
    std::string symbology;
};

Reading Read(const GoldenOutcome& o, bool zxing)
{
    Reading out;
    std::string bytes;
    DecodeInfo info;
    out.ok = zxing ? DecodeWithZxing(o.image.data(), o.rows, o.cols, &bytes, &info)
                   : DecodeWithDmtx(o.image.data(), o.rows, o.cols, &bytes, &info);
    out.reader = info.reader;
    out.bytes.assign(bytes.begin(), bytes.end());
    out.sequenceIndex = info.sequenceIndex;
    out.sequenceSize = info.sequenceCount;
    out.sequenceId = info.sequenceId;
    out.symbology = info.symbologyIdentifier;
    return out;
}

Reading ReadWithZxing(const GoldenOutcome& o) { return Read(o, true); }

Reading ReadBack(const GoldenOutcome& o, int32_t sizeIndex)
{
    return Read(o, sizeIndex != SizeIndex144x144);
}

std::string Show(const std::vector<uint8_t>& b)
{
    return ShowBytes(std::string(b.begin(), b.end()), 60);
}

// ---- the corpus -------------------------------------------------------------------------------

uint32_t Seed(int32_t size, int32_t mode, int32_t variant)
{
    return 0x6A09E667u ^ (static_cast<uint32_t>(size) * 0x01000193u) ^
           (static_cast<uint32_t>(mode) << 20) ^ (static_cast<uint32_t>(variant) << 26);
}

void AddStandAlone(std::vector<GoldenRequest>& out, int32_t size, int32_t mode,
                   const std::string& kind, int32_t length, int32_t variant)
{
    if (length < 0) length = 0;
    for (const GoldenRequest& r : out)
        if (r.group == "standalone" && r.sizeIndex == size && r.mode == mode &&
            r.inputKind == kind && r.inputLength == length)
            return;
    GoldenRequest r;
    r.group = "standalone";
    r.api = "export";
    r.sizeIndex = size;
    r.mode = mode;
    r.inputKind = kind;
    r.inputLength = length;
    r.seed = Seed(size, mode, variant);
    out.push_back(r);
}

std::vector<GoldenRequest> MakeCorpus()
{
    std::vector<GoldenRequest> out;
    for (const IsoSize& size : IsoSizes) {
        const int32_t s = size.sizeIndex;
        const int32_t dc = size.dataCodewords;
        const int32_t tripletChars = ((dc - 1) / 2) * 3;  // C40, Text, X12 behind their latch
        const int32_t edifactChars = ((dc - 1) / 3) * 4;
        const int32_t base256Bytes = dc >= 257 ? dc - 3 : dc - 2;
        const int32_t mixed = dc < 40 ? dc : 40;
        for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode) {
            // The empty C40, Text and X12 symbols (a latch at once followed by the unlatch) are
            // mis-read by libdmtx, the only reader of 144x144 here; the other sizes cover them.
            if (!(s == Square144 && mode >= Ecc200ModeC40 && mode <= Ecc200ModeX12))
                AddStandAlone(out, s, mode, "digits", 0, 0);
            AddStandAlone(out, s, mode, "mixed", mixed, 1);
        }
        // Automatic mode: text, runs that make it switch, and each scheme's own data.
        AddStandAlone(out, s, 0, "english", dc / 2, 2);
        AddStandAlone(out, s, 0, "english", dc, 3);
        AddStandAlone(out, s, 0, "runs", dc / 2, 4);
        AddStandAlone(out, s, 0, "runs", dc, 5);
        AddStandAlone(out, s, 0, "digits", 2 * dc, 6);
        AddStandAlone(out, s, 0, "c40", tripletChars, 7);
        AddStandAlone(out, s, 0, "text", tripletChars, 8);
        AddStandAlone(out, s, 0, "x12", tripletChars, 9);
        AddStandAlone(out, s, 0, "edifact", edifactChars, 10);
        AddStandAlone(out, s, 0, "bytes", base256Bytes, 11);
        // Fixed modes at and around their capacity: the end rules and the data-too-long rule.
        for (int32_t d = -1; d <= 1; ++d) AddStandAlone(out, s, 1, "digits", 2 * dc + d, 12 + d);
        AddStandAlone(out, s, 1, "english", dc, 14);
        for (int32_t mode = Ecc200ModeC40; mode <= Ecc200ModeX12; ++mode)
            for (int32_t d = -1; d <= 2; ++d)
                AddStandAlone(out, s, mode, NativeKind[mode], tripletChars + d, 16 + d);
        for (int32_t d = -1; d <= 2; ++d)
            AddStandAlone(out, s, 5, "edifact", edifactChars + d, 20 + d);
        for (int32_t d = -1; d <= 1; ++d)
            AddStandAlone(out, s, 6, "bytes", base256Bytes + d, 24 + d);
        AddStandAlone(out, s, 3, "english", dc, 26);
    }

    // Raw prefix codewords: the ASCII codewords of "PRE", then the data in each mode; a prefix
    // that fills the symbol exactly and one that is one codeword too long.
    const int32_t PrefixSizes[] = {0, 3, 9, 14, 23, 26, 30};
    for (int32_t s : PrefixSizes) {
        const int32_t dc = FindIsoSize(s)->dataCodewords;
        for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode) {
            GoldenRequest r;
            r.group = "prefix";
            r.api = "export";
            r.sizeIndex = s;
            r.mode = mode;
            r.inputKind = NativeKind[mode];
            r.inputLength = dc / 3;
            r.seed = Seed(s, mode, 30);
            r.prefix = {'P' + 1, 'R' + 1, 'E' + 1};
            out.push_back(r);
        }
        for (int32_t extra = 0; extra <= 1; ++extra) {
            GoldenRequest r;
            r.group = "prefix";
            r.api = "export";
            r.sizeIndex = s;
            r.mode = 1;
            r.inputKind = "digits";
            r.inputLength = 0;
            r.seed = Seed(s, 1, 31 + extra);
            r.prefix.assign(static_cast<size_t>(dc + extra), 'A' + 1);
            out.push_back(r);
        }
    }

    // GS as FNC1 in a stand-alone symbol: ASCII, C40 and Text carry it, the others are refused.
    const int32_t Fnc1Sizes[] = {1, 4, 9, 12, 23, 27, 29};
    for (int32_t s : Fnc1Sizes) {
        const int32_t dc = FindIsoSize(s)->dataCodewords;
        for (int32_t mode = Ecc200ModeAuto; mode <= Ecc200ModeBase256; ++mode)
            for (const char* kind : {"gs1", "gs1lead"}) {
                if ((mode == Ecc200ModeAuto || mode >= Ecc200ModeX12) &&
                    std::strcmp(kind, "gs1lead") == 0)
                    continue;
                // libdmtx, the reader of 144x144, garbles FNC1 in C40 and Text.
                if (s == Square144 && (mode == Ecc200ModeC40 || mode == Ecc200ModeText)) continue;
                GoldenRequest r;
                r.group = "fnc1";
                r.api = "symbol";
                r.sizeIndex = s;
                r.mode = mode;
                r.gsAsFnc1 = 1;
                r.inputKind = kind;
                r.inputLength = mode == Ecc200ModeAscii ? dc : dc / 2 + 1;
                r.seed = Seed(s, mode, 40);
                out.push_back(r);
            }
    }

    // Structured append: Base 256 sequences (gsAsFnc1 0) and FNC1 sequences (gsAsFnc1 1), every
    // position, exactly full, one short and one too long; the caller's mode is replaced.
    struct SequencePlan {
        int32_t size, count, fnc1;
    };
    const SequencePlan Sequences[] = {{0, 2, 0},  {1, 2, 0},  {25, 3, 0}, {2, 3, 0}, {6, 2, 0},
                                      {14, 4, 0}, {27, 2, 0}, {0, 2, 1},  {1, 2, 1}, {3, 3, 1},
                                      {9, 2, 1},  {26, 3, 1}, {17, 16, 0}};
    for (const SequencePlan& q : Sequences) {
        const int32_t dc = FindIsoSize(q.size)->dataCodewords;
        std::vector<int32_t> lengths;
        if (q.fnc1) {
            lengths = {(dc - 4) * q.count, (dc - 4) * q.count * 2 - 1, 2 * (dc - 4) * q.count + 3};
        } else {
            // The share per symbol leaves room for the header, the latch and the length field,
            // which takes two codewords when the whole input reaches 250 bytes in a large size.
            int32_t share = dc - 1 - 5;
            if (share * q.count >= 250 && dc >= 257) share = dc - 2 - 5;
            const int32_t full = share > 0 ? share * q.count : 3;
            lengths = {full, full - 1, full + 1};
        }
        for (size_t v = 0; v < lengths.size(); ++v)
            for (int32_t pos = 1; pos <= q.count; ++pos) {
                GoldenRequest r;
                r.group = "sequence";
                r.api = "symbol";
                r.sizeIndex = q.size;
                r.mode = static_cast<int32_t>(v) + 2;  // any mode: the sequence fixes its own
                r.gsAsFnc1 = q.fnc1;
                r.symbolCount = q.count;
                r.symbolPosition = pos;
                r.fileId1 = v == 0 ? 17 : 254;
                r.fileId2 = v == 0 ? 42 : 1;
                r.inputKind = q.fnc1 ? "gs1" : "bytes";
                r.inputLength = lengths[v] < 0 ? 0 : lengths[v];
                r.seed = Seed(q.size, q.count, 50 + static_cast<int32_t>(v));
                out.push_back(r);
            }
    }
    return out;
}

// ---- checks -----------------------------------------------------------------------------------

std::vector<uint8_t> ExpectedStandAlone(const GoldenRequest& r, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> want;
    for (uint8_t p : r.prefix) want.push_back(static_cast<uint8_t>(p - 1));  // ASCII codewords
    want.insert(want.end(), input.begin(), input.end());
    return want;
}

struct Frozen {
    GoldenCase c;
    std::vector<uint8_t> input;
    GoldenOutcome got;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s tests/golden/golden.txt\n", argv[0]);
        return 2;
    }
    std::vector<Frozen> cases;
    std::vector<std::string> failures;
    std::map<std::string, int> readers;
    for (const GoldenRequest& r : MakeCorpus()) {
        Frozen f;
        f.c.request = r;
        f.input = MakeGoldenInput(r.inputKind, r.inputLength, r.seed);
        f.c.inputFnv = Fnv1a64(f.input.data(), f.input.size());
        f.got = RunGoldenRequest(r, f.input);
        f.c.expected = f.got;
        f.c.imageField = ImageField(f.got);
        const std::string name = DescribeRequest(r);
        if (f.got.result == ResultOk) {
            if (f.got.rows != FindIsoSize(r.sizeIndex)->rows ||
                f.got.cols != FindIsoSize(r.sizeIndex)->cols)
                failures.push_back(name + ": wrong size");
            std::vector<uint8_t> rebuilt = RebuildImage(r.sizeIndex, DataCodewords(r, f.input));
            if (rebuilt != f.got.image)
                failures.push_back(name + ": image differs from the independent rebuild");
        }
        cases.push_back(f);
    }

    // Read every stand-alone, prefix and FNC1 symbol back.
    for (Frozen& f : cases) {
        const GoldenRequest& r = f.c.request;
        if (f.got.result != ResultOk || r.group == "sequence") continue;
        const std::string name = DescribeRequest(r);
        Reading read = ReadBack(f.got, r.sizeIndex);
        readers[read.reader]++;
        if (!read.ok) {
            failures.push_back(name + ": " + read.reader + " cannot read it");
            continue;
        }
        std::vector<uint8_t> want = ExpectedStandAlone(r, f.input);
        if (r.gsAsFnc1 && read.reader == "libdmtx") {
            // libdmtx drops every FNC1 it reads.
            want.erase(std::remove(want.begin(), want.end(), 29), want.end());
        } else if (r.gsAsFnc1 && r.mode == Ecc200ModeAscii && !want.empty() && want[0] == 29) {
            // FNC1 as the first codeword marks GS1 data; the reader reports it and drops it.
            // (In C40 and Text the latch comes first, so there it is an ordinary GS.)
            want.erase(want.begin());
            if (read.symbology != "]d2")
                failures.push_back(name + ": FNC1 first not read as GS1 (" + read.symbology + ")");
        }
        if (read.bytes != want)
            failures.push_back(name + ": " + read.reader + " reads " + Show(read.bytes) + " for " +
                               Show(want));
    }

    // Sequences: each symbol's position and count, and the pieces in order give the input.
    std::map<std::string, std::vector<Frozen*>> sequences;
    for (Frozen& f : cases)
        if (f.c.request.group == "sequence") {
            const GoldenRequest& r = f.c.request;
            sequences[std::to_string(r.sizeIndex) + "/" + std::to_string(r.symbolCount) + "/" +
                      std::to_string(r.gsAsFnc1) + "/" + std::to_string(r.inputLength) + "/" +
                      std::to_string(r.seed)]
                .push_back(&f);
        }
    for (auto& [key, symbols] : sequences) {
        size_t offset = 0;
        const std::vector<uint8_t>& input = symbols.front()->input;
        bool allOk = true;
        for (Frozen* f : symbols) {
            const GoldenRequest& r = f->c.request;
            const std::string name = DescribeRequest(r);
            if (f->got.result != ResultOk) {
                allOk = false;
                continue;
            }
            Reading read = ReadWithZxing(f->got);
            readers[read.reader]++;
            if (!read.ok) {
                failures.push_back(name + ": zxing-cpp cannot read it");
                allOk = false;
                continue;
            }
            if (read.sequenceIndex != r.symbolPosition - 1 || read.sequenceSize != r.symbolCount)
                failures.push_back(name + ": read as symbol " +
                                   std::to_string(read.sequenceIndex + 1) + " of " +
                                   std::to_string(read.sequenceSize));
            if (r.gsAsFnc1 && offset < input.size() && input[offset] == 29 &&
                (read.bytes.empty() || read.bytes[0] != 29)) {
                // FNC1 right behind the header stands in first position: read as the GS1 flag.
                if (read.symbology != "]d2")
                    failures.push_back(name + ": FNC1 first not read as GS1 (" + read.symbology +
                                       ")");
                ++offset;
            }
            std::vector<uint8_t> want(input.begin() + std::min(offset, input.size()),
                                      input.begin() +
                                          std::min(offset + read.bytes.size(), input.size()));
            if (read.bytes != want)
                failures.push_back(name + ": piece " + Show(read.bytes) + " is not the input at " +
                                   std::to_string(offset));
            offset += read.bytes.size();
        }
        if (allOk && offset != input.size())
            failures.push_back(key + ": the pieces hold " + std::to_string(offset) + " of " +
                               std::to_string(input.size()) + " bytes");
    }

    if (!failures.empty()) {
        for (const std::string& f : failures) std::fprintf(stderr, "FAIL %s\n", f.c_str());
        std::fprintf(stderr, "%zu failures; nothing written\n", failures.size());
        return 1;
    }
    std::ofstream out(argv[1]);
    std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof(date), "%Y-%m-%d", std::gmtime(&now));
    out << "# ecc200 golden corpus, made " << date
        << " by tests/golden/make_golden.cpp from the encoder\n"
        << "# as it stood then. Every symbol with result 0 was read back to its exact bytes (zxing-cpp "
           "1.4;\n# libdmtx for 144x144) and matched an image rebuilt from its data codewords by the "
           "tool's own\n# error correction, placement and framing. Do not regenerate to make a change pass.\n"
        << "# One case per line: request, then result, detail (with result 30), rows, cols and image\n"
        << "# (hex: packed bits, row-major, most significant bit first, 1 dark; fnv: FNV-1a 64 of the\n"
        << "# rows*cols module bytes).\n";
    for (const Frozen& f : cases) out << FormatGoldenLine(f.c) << "\n";
    std::fprintf(stderr, "wrote %zu cases;", cases.size());
    for (auto& [reader, n] : readers) std::fprintf(stderr, " %d read by %s;", n, reader.c_str());
    std::fprintf(stderr, "\n");
    return 0;
}
