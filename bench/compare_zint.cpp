// SPDX-License-Identifier: MIT
// Symbol size and data codewords of ecc200's minimal encodation against zint's default
// encodation (its own minimal one), both choosing the smallest size, over a corpus of
// realistic inputs and random strings. zint is used as a black box through libzint; its
// data codewords are read back from its modules and counted up to the pad codewords.
//
//   ecc200_compare_zint [--shape square|any|dmre] [--random N] [--show] [--iso]
//
// --iso measures the library's automatic mode (the look-ahead) instead.
//
// Every symbol of both encoders is read back with zxing-cpp (libdmtx for 144x144) first; an
// input either reads wrongly is reported and left out of the counts.
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "encodation/encodation.h"
#include "interface/encode_request.h"
#include "oracle/placement_walk.h"
#include "oracle/printing.h"
#include "oracle/readers.h"
#include "symbol/symbol.h"

namespace {

// One corpus entry. Both strings describe the same content: plain inputs store identical bytes in
// both, while AddGs1 builds them side by side in two notations, so a change to one must be
// mirrored in the other.
struct Input {
    std::string kind;
    std::string data;      // what ecc200 encodes (GS as FNC1 for GS1)
    std::string zintData;  // what zint encodes ([AI] form for GS1)
    bool gs1 = false;
};

// What one encoder made of one input. While ok is false the other fields keep their defaults and
// mean nothing. modules holds one byte per module, row after row, and stream holds the data
// codewords read back from those modules.
struct Encoded {
    bool ok = false;
    int rows = 0, cols = 0, capacity = 0, used = 0;  // used < 0: not known
    std::vector<uint8_t> modules;
    std::vector<uint8_t> stream;
};

// ---- corpus --------------------------------------------------------------------------------

std::string Pick(std::mt19937& rng, const std::vector<std::string>& v)
{
    // v must not be empty, since the index is taken modulo its size. Callers build the whole list
    // before the pick, so Chars calls inside candidates that are not chosen still advance rng and
    // change what is drawn later.
    return v[rng() % v.size()];
}

std::string Chars(std::mt19937& rng, const std::string& alphabet, int n)
{
    // An n of 0 gives an empty string, which the url and text kinds rely on for tails that may be
    // missing. The alphabet needs at least one character.
    std::string s;
    for (int i = 0; i < n; i++) s += alphabet[rng() % alphabet.size()];
    return s;
}

const std::string Digits = "0123456789";
const std::string Upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string Lower = "abcdefghijklmnopqrstuvwxyz";

// GS1 element strings: fixed-length AIs need no separator, variable ones end with FNC1 unless
// last. The first FNC1 is the GS1 flag.
void AddGs1(std::mt19937& rng, std::vector<Input>& out)
{
    struct Ai {
        const char* ai;
        bool fixed;
        int minLen, maxLen;
        bool alpha;
    };
    // The order matters: AddGs1 picks by index and counts on (01) at 0 and (00) at 9. The table
    // has eleven entries, so a new one also needs the modulus in the draw of further AIs raised.
    const Ai ais[] = {
        {"01", true, 14, 14, false}, {"17", true, 6, 6, false},  {"11", true, 6, 6, false},
        {"10", false, 3, 20, true},  {"21", false, 4, 20, true}, {"30", false, 1, 8, false},
        {"3103", true, 6, 6, false}, {"91", false, 5, 30, true}, {"400", false, 5, 20, true},
        {"00", true, 18, 18, false}, {"240", false, 4, 20, true}};
    for (int n = 0; n < 60; n++) {
        // data opens with the GS that stands for the leading FNC1. zintData starts empty because
        // zint, in GS1 mode, adds the FNC1 characters itself from the bracketed AIs.
        Input in{"gs1", "\x1D", "", true};
        const int count = 2 + static_cast<int>(rng() % 4);
        std::vector<int> chosen;
        chosen.push_back(rng() % 2 == 0 ? 0 : 9);  // (01) or (00) first
        // Draws indices 1 to 10, so (01) can only come first, while (00) and the others may turn
        // up later or more than once.
        for (int k = 1; k < count; k++) chosen.push_back(1 + static_cast<int>(rng() % 10));
        for (size_t k = 0; k < chosen.size(); k++) {
            const Ai& a = ais[chosen[k]];
            // For a fixed-length AI both limits are equal, the modulus is 1 and the length is
            // minLen. For (10) it is 3 + 0..17, so 3 to 20 characters.
            const int len = a.minLen + static_cast<int>(rng() % (a.maxLen - a.minLen + 1));
            // The values are random, so check digits and dates are generally not valid ones.
            // EncodeZint passes GS1NOCHECK_MODE so that zint does not reject them.
            const std::string value =
                a.alpha ? Chars(rng, Upper + Digits + (rng() % 3 == 0 ? "-/" : ""), len)
                        : Chars(rng, Digits, len);
            in.data += a.ai + value;
            in.zintData += std::string("[") + a.ai + "]" + value;
            // A variable-length value followed by another AI needs the separator, or a reader
            // would run the two together. For (01), (10), (17) the data is GS 01... 10... GS
            // 17..., with no GS after the fixed-length (01) or at the end.
            if (!a.fixed && k + 1 < chosen.size()) in.data += "\x1D";
        }
        out.push_back(in);
    }
}

// Makes 40 rounds of eleven realistic kinds, 60 GS1 strings and randomCount random ones, so the
// default of 3000 gives 440 + 60 + 3000 = 3500 inputs. The draws share one generator: adding a
// draw anywhere changes the inputs after it.
std::vector<Input> Corpus(std::mt19937& rng, int randomCount)
{
    std::vector<Input> out;
    auto add = [&](const std::string& kind, const std::string& data) {
        out.push_back({kind, data, data, false});
    };
    for (int n = 0; n < 40; n++) {
        add("serial", Pick(rng, {"SN", "S/N ", "SER", ""}) + Chars(rng, Upper, 1 + rng() % 3) +
                          Pick(rng, {"-", "", " "}) + Chars(rng, Digits, 6 + rng() % 10));
        add("url",
            Pick(rng, {"https://", "http://www.", "HTTPS://"}) + Chars(rng, Lower, 4 + rng() % 10) +
                Pick(rng, {".com", ".de", ".org/"}) + "/" + Chars(rng, Lower + Digits, rng() % 20) +
                Pick(rng,
                     {"", "?id=" + Chars(rng, Digits, 6), "/" + Chars(rng, Upper + Digits, 8)}));
        add("part",
            Pick(rng, {"PN:", "P/N ", "ART-", ""}) + Chars(rng, Digits, 4) + "-" +
                Chars(rng, Upper, 2) + "-" + Chars(rng, Digits, 3 + rng() % 3) +
                Pick(rng, {"", "/REV " + Chars(rng, Upper, 1), " LOT " + Chars(rng, Digits, 5)}));
        add("text", Pick(rng, {"The quick brown fox jumps over the lazy dog.", "Handle with care",
                               "Made in Germany. Batch ", "Please return to sender at ",
                               "Fragile - this side up"}) +
                        Chars(rng, Digits, rng() % 6));
        add("contact",
            "BEGIN:VCARD\nVERSION:3.0\nN:" + Pick(rng, {"Doe;John", "Muster;Erika", "Smith;Ann"}) +
                "\nTEL:+" + Chars(rng, Digits, 11) + "\nEMAIL:" + Chars(rng, Lower, 6) +
                "@example.com\nEND:VCARD");
        add("wifi", "WIFI:S:" + Chars(rng, Lower + Upper, 5 + rng() % 8) + ";T:WPA;P:" +
                        Chars(rng, Lower + Digits + Upper + "!#", 8 + rng() % 12) + ";;");
        {
            // Binary inputs have 4 to 83 bytes of any value, zero included, so the data has to
            // travel with its length and not as a C string.
            std::string b;
            for (int i = 0, len = 4 + static_cast<int>(rng() % 80); i < len; i++)
                b += static_cast<char>(rng() & 0xFF);
            add("binary", b);
        }
        // From 10 to 299 digits, which covers small symbols up to fairly large ones in a kind
        // where digit pairs share a codeword.
        add("digits", Chars(rng, Digits, 10 + static_cast<int>(rng() % 290)));
        // Capitals and digits broken by *, > and carriage return are the character set of the X12
        // encodation, so this kind gives it long runs to work on.
        add("x12", "ISA*00*" + std::string(10, ' ') + "*00*" + std::string(10, ' ') + "*ZZ*" +
                       Chars(rng, Upper + Digits, 8) + "*" + Chars(rng, Digits, 6) + "*U*00401*" +
                       Chars(rng, Digits, 9) + "*0*P*>\r" +
                       Pick(rng, {"GS*PO*", "ST*850*", "BEG*00*SA*"}) +
                       Chars(rng, Upper + Digits, 10) + "\r");
        // The same sort of text appears as single Latin-1 bytes and as UTF-8 sequences. Some
        // literals are split in two because a hex escape takes every hex digit that follows:
        // unsplit, the e after \xDF and the 5 after \xAC would become part of the escape.
        add("latin", Pick(rng, {"Gr\xFC\xDF"
                                "e aus M\xFCnchen",
                                "Caf\xE9 cr\xE8me", "\xC5ngstr\xF6m 12",
                                "Gr\xC3\xBC\xC3\x9F"
                                "e aus M\xC3\xBCnchen",
                                "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC"
                                "5"}) +
                         Pick(rng, {"", " Nr. " + Chars(rng, Digits, 4)}));
        // Changes character class every few characters, so that the cost of switching encodation
        // weighs against the gain of each run.
        add("mix", Chars(rng, Upper, 3) + Chars(rng, Digits, 8) + Chars(rng, Lower, 5) + "*" +
                       Chars(rng, Upper + Digits, 6) + Pick(rng, {"\xE9", "", "."}) +
                       Chars(rng, Digits, 5));
    }
    AddGs1(rng, out);
    const std::string printable = [] {
        std::string s;
        for (int c = 32; c < 127; c++) s += static_cast<char>(c);
        return s;
    }();
    for (int n = 0; n < randomCount; n++) {
        const int len = 1 + static_cast<int>(rng() % 60);
        // Takes the four random kinds in turn, so each gets a quarter of the count, 750 of 3000.
        switch (n % 4) {
        case 0: add("random-printable", Chars(rng, printable, len)); break;
        case 1: add("random-upper-digits", Chars(rng, Upper + Digits + " ", len)); break;
        case 2:
            add("random-mixed-classes", Chars(rng, Upper + Lower + Digits + "*>\r.,", len));
            break;
        default: {
            std::string b;
            for (int i = 0; i < len; i++) b += static_cast<char>(rng() & 0xFF);
            add("random-bytes", b);
        }
        }
    }
    return out;
}

// ---- the two encoders ----------------------------------------------------------------------

// Sizes of a shape in order of area, then capacity: the first that holds the data is the
// smallest symbol.
std::vector<int> SizesOf(const std::string& shape)
{
    // A square shape keeps square sizes only and any drops the DMRE sizes. Every other name, dmre
    // among them, passes both tests and so keeps every valid size, squares included.
    std::vector<int> sizes;
    for (int i = 0; i < CoreSizeCount; i++) {
        // The index range may hold values that are no symbol size, so each one is tested before
        // its table row is used.
        if (!CoreIsSizeIndex(i)) continue;
        const bool square = SymbolSizeTable[i].rows == SymbolSizeTable[i].cols;
        const bool dmre = i >= FirstDmreSizeIndex;
        if (shape == "square" && !square) continue;
        if (shape == "any" && dmre) continue;
        sizes.push_back(i);
    }
    // EncodeOurs stops at the first size that fits, so this order decides what smallest means.
    // With shape any, 8x32 and 16x16 both cover 256 modules, and 8x32 comes first because it holds
    // 10 data codewords against 12.
    std::stable_sort(sizes.begin(), sizes.end(), [](int a, int b) {
        const SymbolSpec& x = SymbolSizeTable[a];
        const SymbolSpec& y = SymbolSizeTable[b];
        if (x.rows * x.cols != y.rows * y.cols) return x.rows * x.cols < y.rows * y.cols;
        return x.dataCodewords < y.dataCodewords;
    });
    return sizes;
}

// The 253-state pad codeword at 1-based position P (ISO/IEC 16022).
int PadAt(int position)
{
    // The sum lies between 130 and 382, and values above 254 wrap round to 1 to 128. Position 2:
    // 298 mod 253 is 45, giving 175. Position 6: 894 mod 253 is 135, giving 265, which wraps to
    // 11.
    const int v = 129 + ((149 * position) % 253) + 1;
    return v <= 254 ? v : v - 254;
}

// Codewords before the pads: the first index from which the stream is 129 and the
// randomised pads to the end.
int UsedBeforePads(const std::vector<uint8_t>& stream)
{
    // Starts from the full length, which is the answer when the symbol has no pads. For 142 164
    // 186 129 115 the result is 3: index 3 holds the first pad, 129, and 115 is the pad value for
    // position 5.
    int used = static_cast<int>(stream.size());
    for (int k = static_cast<int>(stream.size()) - 1; k >= 0; k--) {
        bool pads = stream[k] == 129;
        for (size_t j = k + 1; pads && j < stream.size(); j++)
            pads = stream[j] == PadAt(static_cast<int>(j) + 1);
        // The walk goes on to index 0 after a match or a mismatch, because randomised pads are
        // themselves no valid start. The smallest index that qualifies wins.
        if (pads) used = k;
    }
    return used;
}

// The encodation ecc200 uses: minimal (7), or with --iso the library's automatic mode (GS1 in
// ASCII, which is all it carries FNC1 in).
int32_t OurMode = 7;

// Tries the sizes in the order given and returns the first that encodes, so sizes must come sorted
// from SizesOf. Any result other than ResultOk moves on to the next size, and ok stays false when
// none is left.
Encoded EncodeOurs(const Input& in, const std::vector<int>& sizes)
{
    Encoded e;
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    for (int sizeIndex : sizes) {
        const int32_t mode = OurMode == 0 && in.gs1 ? 1 : OurMode;
        EncodeRequest request =
            StandAloneRequest(sizeIndex, mode, reinterpret_cast<const uint8_t*>(in.data.data()),
                              static_cast<int32_t>(in.data.size()), image.data());
        // Only GS1 inputs turn the GS byte into FNC1. The binary and random kinds can contain the
        // same byte as plain data and must keep it.
        request.gsAsFnc1 = in.gs1 ? 1 : 0;
        EncodationReport report{};
        if (EncodeSymbolReported(request, &report) != ResultOk) continue;
        e.ok = true;
        e.rows = request.resultRows;
        e.cols = request.resultCols;
        e.capacity = SymbolSizeTable[sizeIndex].dataCodewords;
        e.used = report.dataCodewordsUsed;
        e.modules.assign(image.begin(), image.begin() + e.rows * e.cols);
        // Counted from the modules like zint's, so both sides are measured alike (a data
        // codeword that happens to equal the pad sequence counts as a pad on either side).
        std::vector<uint8_t> stream;
        std::string why;
        // When the stream cannot be read from the modules, used keeps the figure the encoder
        // reported and stream stays empty.
        if (CheckSymbolStructure(e.modules.data(), e.rows, e.cols, &stream, &why)) {
            e.used = UsedBeforePads(stream);
            e.stream = stream;
        }
        return e;
    }
    return e;
}

// Lets zint choose the size within the shape and copies what is needed out of its symbol before
// deleting it, so the result holds no pointer into zint's memory.
Encoded EncodeZint(const Input& in, const std::string& shape)
{
    Encoded e;
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_DATAMATRIX;
    // DATA_MODE makes zint take the input as raw bytes. The Latin-1 and binary kinds are not valid
    // UTF-8 in general and would not pass as text.
    symbol->input_mode = in.gs1 ? (GS1_MODE | GS1NOCHECK_MODE) : DATA_MODE;
    symbol->option_3 = shape == "square" ? DM_SQUARE : shape == "dmre" ? DM_DMRE : 0;
    const int rc =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(in.zintData.data()),
                        static_cast<int>(in.zintData.size()));
    // zint numbers its warnings below ZINT_ERROR, and a symbol made with a warning is still
    // compared.
    if (rc < ZINT_ERROR) {
        e.ok = true;
        e.rows = symbol->rows;
        e.cols = symbol->width;
        // zint packs eight modules to a byte, lowest bit first, while the readers take a byte for
        // each. Column 10 is bit 2 of byte 1.
        e.modules.assign(static_cast<size_t>(e.rows) * e.cols, 0);
        for (int y = 0; y < e.rows; ++y)
            for (int x = 0; x < e.cols; ++x)
                e.modules[static_cast<size_t>(y) * e.cols + x] =
                    (symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1;
        for (int i = 0; i < CoreSizeCount; i++)
            if (CoreIsSizeIndex(i) && SymbolSizeTable[i].rows == e.rows &&
                SymbolSizeTable[i].cols == e.cols)
                e.capacity = SymbolSizeTable[i].dataCodewords;
        std::vector<uint8_t> stream;
        std::string why;
        // The -1 tells main to leave this input out of the codeword comparison; its size is still
        // compared.
        e.used = CheckSymbolStructure(e.modules.data(), e.rows, e.cols, &stream, &why)
                     ? UsedBeforePads(stream)
                     : -1;
        e.stream = stream;
    }
    ZBarcode_Delete(symbol);
    return e;
}

bool ReadsBack(const Encoded& e, const Input& in)
{
    std::string content;
    DecodeInfo info;
    // Chooses the reader by height: 144 rows occur only in the 144x144 symbol, and that one goes
    // to libdmtx.
    const bool big = e.rows == 144;
    const bool ok = big ? DecodeWithDmtx(e.modules.data(), e.rows, e.cols, &content, &info)
                        : DecodeWithZxing(e.modules.data(), e.rows, e.cols, &content, &info);
    if (!ok) return false;
    if (big && in.gs1)
        return true;  // libdmtx writes FNC1 its own way; the codewords are compared below
    // The leading GS in data is only the GS1 flag and not part of the content, so it is cut off
    // before the comparison. Later GS separators must match.
    return content == (in.gs1 ? in.data.substr(1) : in.data);
}

// Counts for one kind of input. smaller, same and larger add up to compared, and fewer, equalCw
// and moreCw to cwKnown. Inputs that neither encoder fits, or that were misread, appear only in
// inputs and the unread counters.
struct Tally {
    int inputs = 0, compared = 0, unreadOurs = 0, unreadZint = 0;
    int smaller = 0, same = 0, larger = 0;  // by symbol area
    long areaSaved = 0;                     // modules, over the smaller ones
    int fewer = 0, equalCw = 0, moreCw = 0, cwKnown = 0;
    long codewordsSaved = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string shape = "square";
    int randomCount = 3000;
    bool show = false;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--shape") && i + 1 < argc) shape = argv[++i];
        else if (!std::strcmp(argv[i], "--random") && i + 1 < argc)
            randomCount = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--show")) show = true;
        else if (!std::strcmp(argv[i], "--iso")) OurMode = 0;
    }
    // The fixed seed repeats the corpus from run to run, so counts can be compared after a change
    // to the encoder.
    std::mt19937 rng(1224);
    const std::vector<Input> corpus = Corpus(rng, randomCount);
    const std::vector<int> sizes = SizesOf(shape);
    std::map<std::string, Tally> byKind;
    int failures = 0;
    for (const Input& in : corpus) {
        Tally& t = byKind[in.kind];
        t.inputs++;
        const Encoded ours = EncodeOurs(in, sizes);
        const Encoded zint = EncodeZint(in, shape);
        if (!zint.ok && !ours.ok) continue;
        // The ecc200 symbol is checked first, and a misread one counts as a failure for the exit
        // status. A misread zint symbol is only tallied.
        if (ours.ok && !ReadsBack(ours, in)) {
            t.unreadOurs++;
            failures++;
            std::printf("ecc200 symbol does not read back: %s\n", ShowBytes(in.data).c_str());
            continue;
        }
        if (!zint.ok) {  // ecc200 fits, zint does not: the largest saving
            // Without a zint symbol there is no area to subtract, so this case raises smaller but
            // adds nothing to areaSaved.
            t.compared++;
            t.smaller++;
            continue;
        }
        if (!ReadsBack(zint, in)) {
            t.unreadZint++;
            continue;
        }
        if (!ours.ok) {
            t.compared++;
            t.larger++;
            failures++;
            std::printf("ecc200 fits no size where zint does: %s\n", ShowBytes(in.data).c_str());
            continue;
        }
        t.compared++;
        const int oursArea = ours.rows * ours.cols, zintArea = zint.rows * zint.cols;
        // At equal area the lower capacity counts as the smaller symbol, the same order SizesOf
        // sorts by. Such a case adds 0 to areaSaved.
        if (oursArea < zintArea || (oursArea == zintArea && ours.capacity < zint.capacity)) {
            t.smaller++;
            t.areaSaved += zintArea - oursArea;
        } else if (oursArea == zintArea) {
            t.same++;
        } else {
            t.larger++;
            failures++;
        }
        // In minimal mode a larger symbol is printed even without --show. In automatic mode it is
        // counted and fails the run, but is listed only on request.
        if (show || (oursArea > zintArea && OurMode != 0))
            std::printf("%-10s %3dx%-3d vs zint %3dx%-3d, %d vs %d codewords: %s\n",
                        in.kind.c_str(), ours.rows, ours.cols, zint.rows, zint.cols, ours.used,
                        zint.used, ShowBytes(in.data, 80).c_str());
        // Codewords are compared even when the sizes are equal, which shows savings too small to
        // reach the next smaller symbol.
        if (zint.used >= 0) {
            t.cwKnown++;
            if (ours.used < zint.used) {
                t.fewer++;
                t.codewordsSaved += zint.used - ours.used;
            } else if (ours.used == zint.used) {
                t.equalCw++;
            } else {
                t.moreCw++;
                failures++;
                std::printf(
                    "more codewords (%d vs %d) at %dx%d / %dx%d: %s\n  ecc200 %s\n  zint   %s\n",
                    ours.used, zint.used, ours.rows, ours.cols, zint.rows, zint.cols,
                    ShowBytes(in.data, 120).c_str(), ShowCodewords(ours.stream).c_str(),
                    ShowCodewords(zint.stream).c_str());
            }
        }
    }
    std::printf("\nshape %s: ecc200 minimal encodation against zint %d (default encodation)\n",
                shape.c_str(), ZBarcode_Version());
    std::printf("%-20s %6s %6s | %7s %5s %6s %8s | %7s %5s %5s %8s\n", "kind", "inputs", "cmp",
                "smaller", "same", "larger", "modules", "fewerCw", "same", "more", "cw saved");
    // Summed from the per-kind tallies, so the means in the last row weigh each input alike and
    // not each kind.
    Tally all;
    for (const auto& [kind, t] : byKind) {
        std::printf("%-20s %6d %6d | %7d %5d %6d %8.1f | %7d %5d %5d %8.2f\n", kind.c_str(),
                    t.inputs, t.compared, t.smaller, t.same, t.larger,
                    t.smaller ? double(t.areaSaved) / t.smaller : 0.0, t.fewer, t.equalCw, t.moreCw,
                    t.fewer ? double(t.codewordsSaved) / t.fewer : 0.0);
        all.inputs += t.inputs;
        all.compared += t.compared;
        all.smaller += t.smaller;
        all.same += t.same;
        all.larger += t.larger;
        all.areaSaved += t.areaSaved;
        all.fewer += t.fewer;
        all.equalCw += t.equalCw;
        all.moreCw += t.moreCw;
        all.codewordsSaved += t.codewordsSaved;
        all.unreadOurs += t.unreadOurs;
        all.unreadZint += t.unreadZint;
    }
    std::printf("%-20s %6d %6d | %7d %5d %6d %8.1f | %7d %5d %5d %8.2f\n", "all", all.inputs,
                all.compared, all.smaller, all.same, all.larger,
                all.smaller ? double(all.areaSaved) / all.smaller : 0.0, all.fewer, all.equalCw,
                all.moreCw, all.fewer ? double(all.codewordsSaved) / all.fewer : 0.0);
    std::printf(
        "(modules: mean area saved where smaller; cw saved: mean data codewords saved where fewer;\n"
        " codewords compared where zint's stream could be read from its modules, not for DMRE)\n");
    std::printf("unreadable: ecc200 %d, zint %d\n", all.unreadOurs, all.unreadZint);
    // One input can raise failures twice, by area and by codewords, so only zero or not zero
    // carries meaning here.
    return failures == 0 ? 0 : 1;
}
