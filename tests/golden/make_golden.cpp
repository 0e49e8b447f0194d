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
// 2. The image equals one rebuilt here from the symbol's data codewords with an error
//    correction, placement and framing written for this tool (bit-serial GF(256) products,
//    the ISO/IEC 16022 placement walk, the module-position formula of the region grid).
//    A decoder corrects errors, so this catches a wrong error correction codeword or module
//    that a read-back would hide.
// The tool stops with a list of failures and writes nothing if any check fails. It is not
// run by ctest: the test compares the library with the frozen file.
#define ZX_USE_UTF8
#include <dmtx.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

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
#include "symbol/symbol.h"

namespace {

constexpr int32_t Square144 = 23;
const int32_t AllSizes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                            15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30};
const char* const NativeKind[] = {"runs", "digits", "c40", "text", "x12", "edifact", "bytes"};

// ---- independent reconstruction of stages after encodation -----------------------------------

uint8_t GfMultiply(uint8_t a, uint8_t b)
{
    uint32_t x = a, product = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit)) product ^= x;
        x <<= 1;
        if (x & 0x100) x ^= 301;
    }
    return static_cast<uint8_t>(product);
}

// Error correction codewords of one block, highest power first.
std::vector<uint8_t> BlockEcc(const std::vector<uint8_t>& data, int32_t eccCount)
{
    std::vector<uint8_t> g(1, 1);   // g[k]: coefficient of x^k
    uint8_t root = 1;
    for (int32_t i = 1; i <= eccCount; ++i) {
        root = GfMultiply(root, 2);
        std::vector<uint8_t> next(g.size() + 1, 0);
        for (size_t k = 0; k < g.size(); ++k) {
            next[k + 1] ^= g[k];
            next[k] ^= GfMultiply(g[k], root);
        }
        g = next;
    }
    std::vector<uint8_t> r(eccCount, 0);   // r[0] the highest power
    for (uint8_t d : data) {
        uint8_t f = d ^ (eccCount > 0 ? r[0] : 0);
        for (int32_t j = 0; j + 1 < eccCount; ++j) r[j] = r[j + 1] ^ GfMultiply(f, g[eccCount - 1 - j]);
        if (eccCount > 0) r[eccCount - 1] = GfMultiply(f, g[0]);
    }
    return r;
}

struct Placement {
    int32_t rows, cols;
    std::vector<int> m;                 // -1 while empty
    const std::vector<uint8_t>* cw;

    void Module(int32_t r, int32_t c, int32_t k, int32_t bit)   // bit 1 (most significant) .. 8
    {
        if (r < 0) {
            r += rows;
            c += 4 - ((rows + 4) % 8);
        }
        if (c < 0) {
            c += cols;
            r += 4 - ((cols + 4) % 8);
        }
        m[r * cols + c] = ((*cw)[k] >> (8 - bit)) & 1;
    }
    void Utah(int32_t r, int32_t c, int32_t k)
    {
        Module(r - 2, c - 2, k, 1);
        Module(r - 2, c - 1, k, 2);
        Module(r - 1, c - 2, k, 3);
        Module(r - 1, c - 1, k, 4);
        Module(r - 1, c, k, 5);
        Module(r, c - 2, k, 6);
        Module(r, c - 1, k, 7);
        Module(r, c, k, 8);
    }
    void Corner(const int32_t (*at)[2], int32_t k)
    {
        for (int32_t b = 0; b < 8; ++b) {
            int32_t r = at[b][0] < 0 ? rows + at[b][0] : at[b][0];
            int32_t c = at[b][1] < 0 ? cols + at[b][1] : at[b][1];
            Module(r, c, k, b + 1);
        }
    }
    void Run()
    {
        // Corner modules, most significant bit first; negative numbers count from the far edge.
        static const int32_t C1[8][2] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
        static const int32_t C2[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}};
        static const int32_t C3[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
        static const int32_t C4[8][2] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}};
        m.assign(static_cast<size_t>(rows) * cols, -1);
        int32_t k = 0, r = 4, c = 0;
        do {
            if (r == rows && c == 0) Corner(C1, k++);
            if (r == rows - 2 && c == 0 && cols % 4 != 0) Corner(C2, k++);
            if (r == rows - 2 && c == 0 && cols % 8 == 4) Corner(C3, k++);
            if (r == rows + 4 && c == 2 && cols % 8 == 0) Corner(C4, k++);
            do {
                if (r < rows && c >= 0 && m[r * cols + c] < 0) Utah(r, c, k++);
                r -= 2;
                c += 2;
            } while (r >= 0 && c < cols);
            r += 1;
            c += 3;
            do {
                if (r >= 0 && c < cols && m[r * cols + c] < 0) Utah(r, c, k++);
                r += 2;
                c -= 2;
            } while (r < rows && c >= 0);
            r += 3;
            c += 1;
        } while (r < rows || c < cols);
        if (m[rows * cols - 1] < 0) {
            m[rows * cols - 1] = m[(rows - 1) * cols - 2] = 1;
            m[(rows - 1) * cols - 1] = m[rows * cols - 2] = 0;
        }
    }
};

// The image of a symbol whose data codewords are data, or an empty vector if a module stays unset.
std::vector<uint8_t> RebuildImage(int32_t sizeIndex, const std::vector<uint8_t>& data)
{
    const SymbolSpec& s = SymbolSizeTable[sizeIndex];
    const int32_t blocks = sizeIndex == Square144 ? 10 : s.blockCount;
    std::vector<uint8_t> stream(data);
    stream.resize(static_cast<size_t>(s.dataCodewords) + s.blockEcc * blocks, 0);
    for (int32_t b = 0; b < blocks; ++b) {
        std::vector<uint8_t> block;
        for (int32_t i = b; i < s.dataCodewords; i += blocks) block.push_back(data[i]);
        std::vector<uint8_t> ecc = BlockEcc(block, s.blockEcc);
        for (int32_t k = 0; k < s.blockEcc; ++k) stream[s.dataCodewords + b + k * blocks] = ecc[k];
    }
    Placement p{s.matrixRows, s.matrixCols, {}, &stream};
    p.Run();
    std::vector<uint8_t> image(static_cast<size_t>(s.rows) * s.cols, 0);
    const int32_t tileRows = s.regionRows + 2, tileCols = s.regionCols + 2;
    for (int32_t y = 0; y < s.rows; ++y)
        for (int32_t x = 0; x < s.cols; ++x) {
            int32_t ty = y % tileRows, tx = x % tileCols;
            int32_t v;
            if (ty == 0) v = x % 2 == 0;                      // alternating top of each region
            else if (ty == tileRows - 1) v = 1;               // solid bottom
            else if (tx == 0) v = 1;                          // solid left
            else if (tx == tileCols - 1) v = y % 2 == 1;      // alternating right
            else {
                int32_t r = (y / tileRows) * s.regionRows + ty - 1;
                int32_t c = (x / tileCols) * s.regionCols + tx - 1;
                v = p.m[r * s.matrixCols + c];
                if (v < 0) return {};
            }
            image[static_cast<size_t>(y) * s.cols + x] = static_cast<uint8_t>(v);
        }
    return image;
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
    int sequenceIndex = -1;   // zxing-cpp only
    int sequenceSize = -1;
    std::string sequenceId;
    std::string symbology;
};

std::vector<uint8_t> Render(const GoldenOutcome& o, int scale, int quiet, int& width, int& height)
{
    width = (o.cols + 2 * quiet) * scale;
    height = (o.rows + 2 * quiet) * scale;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height, 255);
    for (int y = 0; y < o.rows; ++y)
        for (int x = 0; x < o.cols; ++x)
            if (o.image[static_cast<size_t>(y) * o.cols + x])
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        px[static_cast<size_t>((y + quiet) * scale + dy) * width + (x + quiet) * scale + dx] = 0;
    return px;
}

Reading ReadWithZxing(const GoldenOutcome& o)
{
    Reading out;
    int width, height;
    std::vector<uint8_t> px = Render(o, 4, 2, width, height);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix).setTryHarder(true);
    ZXing::Result r = ZXing::ReadBarcode(ZXing::ImageView(px.data(), width, height, ZXing::ImageFormat::Lum), hints);
    out.reader = "zxing-cpp";
    if (!r.isValid()) return out;
    out.ok = true;
    out.bytes.assign(r.bytes().begin(), r.bytes().end());
    out.sequenceIndex = r.sequenceIndex();
    out.sequenceSize = r.sequenceSize();
    out.sequenceId = r.sequenceId();
    out.symbology = r.symbologyIdentifier();
    return out;
}

Reading ReadWithLibdmtx(const GoldenOutcome& o)
{
    Reading out;
    out.reader = "libdmtx";
    int width, height;
    std::vector<uint8_t> px = Render(o, 4, 2, width, height);
    DmtxImage* img = dmtxImageCreate(px.data(), width, height, DmtxPack8bppK);
    DmtxDecode* dec = img ? dmtxDecodeCreate(img, 1) : nullptr;
    if (dec != nullptr) {
        DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 10000);
        DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout);
        if (reg != nullptr) {
            DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined);
            if (msg != nullptr) {
                out.ok = true;
                out.bytes.assign(msg->output, msg->output + msg->outputIdx);
                dmtxMessageDestroy(&msg);
            }
            dmtxRegionDestroy(&reg);
        }
        dmtxDecodeDestroy(&dec);
    }
    if (img != nullptr) dmtxImageDestroy(&img);
    return out;
}

Reading ReadBack(const GoldenOutcome& o, int32_t sizeIndex)
{
    return sizeIndex == Square144 ? ReadWithLibdmtx(o) : ReadWithZxing(o);
}

std::string Show(const std::vector<uint8_t>& b)
{
    std::string s;
    for (size_t i = 0; i < b.size() && i < 60; ++i) {
        char t[8];
        if (b[i] >= 32 && b[i] < 127) std::snprintf(t, sizeof(t), "%c", b[i]);
        else std::snprintf(t, sizeof(t), "\\x%02x", b[i]);
        s += t;
    }
    if (b.size() > 60) s += "...(" + std::to_string(b.size()) + " bytes)";
    return s;
}

// ---- the corpus -------------------------------------------------------------------------------

uint32_t Seed(int32_t size, int32_t mode, int32_t variant)
{
    return 0x6A09E667u ^ (static_cast<uint32_t>(size) * 0x01000193u) ^ (static_cast<uint32_t>(mode) << 20) ^
           (static_cast<uint32_t>(variant) << 26);
}

void AddStandAlone(std::vector<GoldenRequest>& out, int32_t size, int32_t mode, const std::string& kind,
                   int32_t length, int32_t variant)
{
    if (length < 0) length = 0;
    for (const GoldenRequest& r : out)
        if (r.group == "standalone" && r.sizeIndex == size && r.mode == mode && r.inputKind == kind &&
            r.inputLength == length)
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
    for (int32_t s : AllSizes) {
        const int32_t dc = SymbolSizeTable[s].dataCodewords;
        const int32_t tripletChars = ((dc - 1) / 2) * 3;      // C40, Text, X12 behind their latch
        const int32_t edifactChars = ((dc - 1) / 3) * 4;
        const int32_t base256Bytes = dc >= 257 ? dc - 3 : dc - 2;
        const int32_t mixed = dc < 40 ? dc : 40;
        for (int32_t mode = 0; mode <= 6; ++mode) {
            // The empty C40, Text and X12 symbols (a latch at once followed by the unlatch) are
            // mis-read by libdmtx, the only reader of 144x144 here; the other sizes cover them.
            if (!(s == Square144 && mode >= 2 && mode <= 4)) AddStandAlone(out, s, mode, "digits", 0, 0);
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
        for (int32_t mode = 2; mode <= 4; ++mode)
            for (int32_t d = -1; d <= 2; ++d) AddStandAlone(out, s, mode, NativeKind[mode], tripletChars + d, 16 + d);
        for (int32_t d = -1; d <= 2; ++d) AddStandAlone(out, s, 5, "edifact", edifactChars + d, 20 + d);
        for (int32_t d = -1; d <= 1; ++d) AddStandAlone(out, s, 6, "bytes", base256Bytes + d, 24 + d);
        AddStandAlone(out, s, 3, "english", dc, 26);
    }

    // Raw prefix codewords: the ASCII codewords of "PRE", then the data in each mode; a prefix
    // that fills the symbol exactly and one that is one codeword too long.
    const int32_t PrefixSizes[] = {0, 3, 9, 14, 23, 26, 30};
    for (int32_t s : PrefixSizes) {
        const int32_t dc = SymbolSizeTable[s].dataCodewords;
        for (int32_t mode = 0; mode <= 6; ++mode) {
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
        const int32_t dc = SymbolSizeTable[s].dataCodewords;
        for (int32_t mode = 0; mode <= 6; ++mode)
            for (const char* kind : {"gs1", "gs1lead"}) {
                if ((mode == 0 || mode >= 4) && std::strcmp(kind, "gs1lead") == 0) continue;
                // libdmtx, the reader of 144x144, garbles FNC1 in C40 and Text.
                if (s == Square144 && (mode == 2 || mode == 3)) continue;
                GoldenRequest r;
                r.group = "fnc1";
                r.api = "symbol";
                r.sizeIndex = s;
                r.mode = mode;
                r.gsAsFnc1 = 1;
                r.inputKind = kind;
                r.inputLength = mode == 1 ? dc : dc / 2 + 1;
                r.seed = Seed(s, mode, 40);
                out.push_back(r);
            }
    }

    // Structured append: Base 256 sequences (gsAsFnc1 0) and FNC1 sequences (gsAsFnc1 1), every
    // position, exactly full, one short and one too long; the caller's mode is replaced.
    struct SequencePlan {
        int32_t size, count, fnc1;
    };
    const SequencePlan Sequences[] = {{0, 2, 0},  {1, 2, 0},  {25, 3, 0}, {2, 3, 0},  {6, 2, 0},  {14, 4, 0},
                                      {27, 2, 0}, {0, 2, 1},  {1, 2, 1},  {3, 3, 1},  {9, 2, 1},  {26, 3, 1},
                                      {17, 16, 0}};
    for (const SequencePlan& q : Sequences) {
        const int32_t dc = SymbolSizeTable[q.size].dataCodewords;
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
                r.mode = static_cast<int32_t>(v) + 2;   // any mode: the sequence fixes its own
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
    for (uint8_t p : r.prefix) want.push_back(static_cast<uint8_t>(p - 1));   // ASCII codewords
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
            if (f.got.rows != SymbolSizeTable[r.sizeIndex].rows || f.got.cols != SymbolSizeTable[r.sizeIndex].cols)
                failures.push_back(name + ": wrong size");
            std::vector<uint8_t> rebuilt = RebuildImage(r.sizeIndex, DataCodewords(r, f.input));
            if (rebuilt != f.got.image) failures.push_back(name + ": image differs from the independent rebuild");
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
        } else if (r.gsAsFnc1 && r.mode == 1 && !want.empty() && want[0] == 29) {
            // FNC1 as the first codeword marks GS1 data; the reader reports it and drops it.
            // (In C40 and Text the latch comes first, so there it is an ordinary GS.)
            want.erase(want.begin());
            if (read.symbology != "]d2")
                failures.push_back(name + ": FNC1 first not read as GS1 (" + read.symbology + ")");
        }
        if (read.bytes != want)
            failures.push_back(name + ": " + read.reader + " reads " + Show(read.bytes) + " for " + Show(want));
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
                failures.push_back(name + ": read as symbol " + std::to_string(read.sequenceIndex + 1) + " of " +
                                   std::to_string(read.sequenceSize));
            if (r.gsAsFnc1 && offset < input.size() && input[offset] == 29 &&
                (read.bytes.empty() || read.bytes[0] != 29)) {
                // FNC1 right behind the header stands in first position: read as the GS1 flag.
                if (read.symbology != "]d2")
                    failures.push_back(name + ": FNC1 first not read as GS1 (" + read.symbology + ")");
                ++offset;
            }
            std::vector<uint8_t> want(input.begin() + std::min(offset, input.size()),
                                      input.begin() + std::min(offset + read.bytes.size(), input.size()));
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
    out << "# ecc200 golden corpus, made " << date << " by tests/golden/make_golden.cpp from the encoder\n"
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
