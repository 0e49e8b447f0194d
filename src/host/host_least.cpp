// SPDX-License-Identifier: MIT
// The fewest data codewords that the data can take in any encodation of ISO/IEC 16022: the
// bounds by which an automatic size passes over the sizes that could only fail, so that it
// costs about one encoding instead of one core call a size tried. Built for speed with the
// core, not for size with the rest of the host layer: it reads every byte of the data, where
// the rest of the host layer only chooses. Ecc200Encode with its defaults on W8's 600 labels:
// 2.30 -> 1.56 us a label (80.3k -> 50.0k instructions, 2.23 -> 1.02 core calls; the size
// fixed 1.18 us), bench/host_bench.cpp, medians of 5, AMD EPYC, 2027-01-04.
#include "encodation/encodation.h"
#include "host/host.h"

namespace {

// The fewest twelfths of a codeword that a byte takes in any scheme of ISO/IEC 16022: a digit
// 6 (two in an ASCII codeword), a basic value of C40, Text or X12 (space, capitals, small
// letters, CR, '*', '>') 8 (three values in two codewords), any other byte of the EDIFACT set
// (32..94) 9 (four in three codewords), every other byte 12 (an ASCII or Base 256 codeword).
// No encodation takes fewer codewords than the sum over its bytes, so that sum, rounded up,
// bounds the codewords of every symbol of the data:
// - ASCII: a byte alone is one codeword or more (two above 127), at least its 12 or less; a
//   digit pair is one codeword for 6 + 6.
// - C40, Text, X12: every byte gives one value or more, each value 8 (two codewords a triple);
//   one value only for a basic value (8 or less), two or more 16 above 12.
// - EDIFACT: only bytes 32..94 (9 or less), each value 9 (three codewords a group of four); a
//   group closed early, with k = 1, 2, 3 values and the unlatch, takes 2, 3, 3 codewords,
//   more than 9k twelfths.
// - Base 256: a codeword a byte besides the latch and the length.
// Latches, unlatches, the pad value Shift 1 and the structured append or ECI codewords only
// add, and the end rules of a symbol (an unlatch left out, the last bytes in ASCII without
// one, a length of 0 for a field to the symbol's end) only leave out codewords that carry
// no byte. tests/host/host_size_test.cpp holds every symbol it makes to this bound.
constexpr uint8_t LeastTwelfthsOf(int32_t b)
{
    const uint8_t c = static_cast<uint8_t>(b);
    return IsDigit(c)                                                ? 6
           : IsC40Native(c) || IsTextNative(c) || IsX12Terminator(c) ? 8
           : IsEdifactByte(c)                                        ? 9
                                                                     : 12;
}
struct LeastTwelfthsTable {
    uint8_t of[256];
};
constexpr LeastTwelfthsTable MakeLeastTwelfths()
{
    LeastTwelfthsTable t{};
    for (int32_t b = 0; b < 256; b++) t.of[b] = LeastTwelfthsOf(b);
    return t;
}
// Worked out at compile time: read-only data.
constexpr LeastTwelfthsTable LeastTwelfths = MakeLeastTwelfths();
// By number, as clang's char-subscript warning wants: '7' 55, 'a' 97, '>' 62, '/' 47, '~' 126.
static_assert(LeastTwelfths.of[55] == 6 && LeastTwelfths.of[97] == 8 && LeastTwelfths.of[62] == 8 &&
                  LeastTwelfths.of[47] == 9 && LeastTwelfths.of[126] == 12 &&
                  LeastTwelfths.of[29] == 12 && LeastTwelfths.of[200] == 12,
              "digits 6, basic values 8, EDIFACT 9, the rest 12");

// A tighter bound for one symbol: the cheapest path through the schemes in the twelfths above,
// with the switches that every encodation pays: a latch from ASCII 12 (Base 256 24, the latch
// and a length), back to ASCII from C40, Text or X12 12 (the unlatch) and from EDIFACT 9 (a
// group closed early costs at least that beyond its values' 9: 24 - 9, 36 - 18, 36 - 27), and
// from any scheme nothing within the last four bytes (the end rules) or behind a Base 256
// field. In each scheme a byte costs what it costs there in the twelfths above: in C40 and Text
// 8 for each of its values (one to four), in X12 8, in EDIFACT 9, in ASCII 6 a digit, 24 above
// 127, else 12, in Base 256 12. Every encodation of ISO/IEC 16022 is such a path and costs at
// least as much, so no symbol holds the data in fewer codewords. Not additive over the shares
// of a sequence (each share's end is free), which keep to HostLeastCodewords.
// A byte that X12 or EDIFACT cannot take costs Cannot there: more than any path elsewhere
// over that byte (ASCII and a latch back are at most 24 + 12), so the path is never the
// cheapest, and the state starts afresh from ASCII's at the next byte.
struct SchemeCosts {
    uint8_t ascii, c40, text, x12, edifact;  // twelfths
};
constexpr uint8_t Cannot = 255;
constexpr int32_t Least(int32_t a, int32_t b) { return a < b ? a : b; }
constexpr int32_t ValuesIn(const C40ValueRow* table, int32_t b)
{
    for (int32_t value = 0; value < 40; value++)
        for (int32_t set = 0; set < 4; set++)
            if (table[value][set] == (b & 127)) return (b >= 128 ? 2 : 0) + (set == 0 ? 1 : 2);
    return 0;
}
struct SchemeCostTable {
    SchemeCosts of[256];
};
constexpr SchemeCostTable MakeSchemeCosts()
{
    SchemeCostTable t{};
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t c = static_cast<uint8_t>(b);
        t.of[b] = SchemeCosts{static_cast<uint8_t>(IsDigit(c) ? 6
                                                   : b >= 128 ? 24
                                                              : 12),
                              static_cast<uint8_t>(8 * ValuesIn(C40ValueTable, b)),
                              static_cast<uint8_t>(8 * ValuesIn(TextValueTable, b)),
                              IsX12Native(c) ? uint8_t{8} : Cannot,
                              IsEdifactByte(c) ? uint8_t{9} : Cannot};
    }
    return t;
}
// Worked out at compile time: read-only data.
constexpr SchemeCostTable SchemeCostsOf = MakeSchemeCosts();
// 'A' 65, 'a' 97, '1' 49.
static_assert(SchemeCostsOf.of[65].c40 == 8 && SchemeCostsOf.of[97].c40 == 16 &&
                  SchemeCostsOf.of[97].text == 8 && SchemeCostsOf.of[0xE1].c40 == 32 &&
                  SchemeCostsOf.of[0xC1].text == 32 && SchemeCostsOf.of[97].x12 == Cannot &&
                  SchemeCostsOf.of[97].edifact == Cannot && SchemeCostsOf.of[49].ascii == 6,
              "a value 8 in C40 and Text, four values for an extended shifted byte");

// What one pass over the data adds up for each byte, in four 16-bit fields: its twelfths
// (bits 0..15), twice its ASCII codewords, or 1 for a digit (16..31), its C40 values (32..47)
// and its Text values (48..63). PassChunk bytes add at most 12 x PassChunk to a field.
struct PassCostTable {
    uint64_t of[256];
};
constexpr int32_t PassChunk = 4096;
constexpr PassCostTable MakePassCosts()
{
    PassCostTable t{};
    for (int32_t b = 0; b < 256; b++) {
        const uint64_t ascii = IsDigit(static_cast<uint8_t>(b)) ? 1 : b >= 128 ? 4 : 2;
        t.of[b] = LeastTwelfths.of[b] | ascii << 16 |
                  static_cast<uint64_t>(ValuesIn(C40ValueTable, b)) << 32 |
                  static_cast<uint64_t>(ValuesIn(TextValueTable, b)) << 48;
    }
    return t;
}
constexpr PassCostTable PassCostsOf = MakePassCosts();
static_assert(12 * PassChunk < 65536, "no field of a chunk's sums overflows");

}  // namespace

int32_t HostLeastCodewords(const uint8_t* data, int32_t length, int32_t& plain)
{
    // The four sums of PassCosts in the four 16-bit fields of one word, emptied every
    // PassChunk bytes before any field can overflow; digit runs apart.
    int64_t twelfths = 0, ascii = 0, values[2] = {0, 0};
    uint32_t runs = 0, digitBefore = 0;
    for (int32_t start = 0; start < length; start += PassChunk) {
        const int32_t end = length - start > PassChunk ? start + PassChunk : length;
        uint64_t sums = 0;
        for (int32_t i = start; i < end; i++) {
            sums += PassCostsOf.of[data[i]];
            const uint32_t digit = static_cast<uint32_t>(data[i] - '0') < 10 ? 1 : 0;
            runs += digit & (digitBefore ^ 1);
            digitBefore = digit;
        }
        twelfths += static_cast<int64_t>(sums & 0xFFFF);
        ascii += static_cast<int64_t>((sums >> 16) & 0xFFFF);
        values[0] += static_cast<int64_t>((sums >> 32) & 0xFFFF);
        values[1] += static_cast<int64_t>(sums >> 48);
    }
    // ASCII throughout: a digit run of L takes (L + 1) / 2 codewords, so all of them at most
    // half of the digits and runs; the field holds twice the other bytes' codewords and one a
    // digit. C40 or Text throughout: the latch, two codewords a triple (the last completed by
    // pad values) and the unlatch. Base 256: the latch, one or two length codewords and the
    // bytes.
    ascii = (ascii + runs) / 2;
    const int64_t triples = 2 * (((values[0] < values[1] ? values[0] : values[1]) + 2) / 3) + 2;
    const int64_t field = length + (length > 249 ? 3 : 2);
    const int64_t fewest =
        ascii < triples ? (ascii < field ? ascii : field) : (triples < field ? triples : field);
    plain = static_cast<int32_t>(fewest);
    return static_cast<int32_t>((twelfths + 11) / 12);
}

int32_t HostLeastSymbolCodewords(const uint8_t* data, int32_t length)
{
    constexpr int32_t Never = 1 << 28;
    int32_t ascii = 0, c40 = Never, text = Never, x12 = Never, edifact = Never, field = Never;
    int32_t unlatch = length > 4 ? 12 : 0;
    int32_t closing = length > 4 ? 9 : 0;
    for (int32_t i = 0; i < length; i++) {
        // 1. Back to ASCII in front of byte i (free within the last four bytes), then the
        // latches from there.
        if (i == length - 4) unlatch = closing = 0;
        const int32_t triples = Least(Least(c40, text), x12) + unlatch;
        const int32_t a = Least(Least(ascii, field), Least(triples, edifact + closing));
        const SchemeCosts& cost = SchemeCostsOf.of[data[i]];
        // 2. Byte i in each scheme.
        ascii = a + cost.ascii;
        c40 = Least(c40, a + 12) + cost.c40;
        text = Least(text, a + 12) + cost.text;
        x12 = Least(x12, a + 12) + cost.x12;
        edifact = Least(edifact, a + 12) + cost.edifact;
        field = Least(field, a + 24) + 12;
    }
    const int32_t least = Least(Least(Least(ascii, field), Least(c40, text)), Least(x12, edifact));
    return (least + 11) / 12;
}
