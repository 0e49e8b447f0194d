// SPDX-License-Identifier: MIT
// Data encodation: the codeword stream, the driver, the six schemes, the look-ahead and the
// structured append header. Every writer of the stream obeys AppendCodeword's rule.
#ifndef ECC200_ENCODATION_ENCODATION_H
#define ECC200_ENCODATION_ENCODATION_H

#include <stdint.h>

#include "ecc200.h"
#include "encodation/value_tables.h"
#include "symbol/symbol.h"

struct EncodeRequest;
struct EncodationReport;

// The header's mode numbers, plus End for the driver: no more data, pad and finish, and
// Minimal, which only the core's request accepts: the fewest codewords of any schemes.
enum class EncodationMode : int32_t {
    Auto = Ecc200ModeAuto,
    Ascii = Ecc200ModeAscii,
    C40 = Ecc200ModeC40,
    Text = Ecc200ModeText,
    X12 = Ecc200ModeX12,
    Edifact = Ecc200ModeEdifact,
    Base256 = Ecc200ModeBase256,
    Minimal = 7,
    End = -1,
};

// The control codewords of ECC 200 (ISO/IEC 16022, 5.2), named once for the encoders, the
// tool and the tests.
enum ControlCodeword : int32_t {
    PadCodeword = 129,  // first pad; the rest are randomised from it
    LatchC40 = 230,
    LatchBase256 = 231,
    Fnc1Codeword = 232,
    StructuredAppendCodeword = 233,
    ReaderProgrammingCodeword = 234,
    UpperShiftCodeword = 235,
    Macro05Codeword = 236,
    Macro06Codeword = 237,
    LatchX12 = 238,
    LatchText = 239,
    LatchEdifact = 240,
    EciCodeword = 241,
    UnlatchCodeword = 254,         // C40, Text and X12 back to ASCII
    EdifactUnlatchCodeword = 124,  // the EDIFACT unlatch value 31 alone in a codeword
};

// The character classes of the schemes (ISO/IEC 16022 5.2), named once for the encoders,
// the look-ahead and the minimal encodation.
constexpr bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsExtended(uint8_t c) { return c >= 128; }
// C40 basic set: space, digits, capitals.
constexpr bool IsC40Native(uint8_t c) { return c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z'); }
// Text basic set: space, digits, small letters.
constexpr bool IsTextNative(uint8_t c) { return c == ' ' || IsDigit(c) || (c >= 'a' && c <= 'z'); }
// X12 terminators: CR, '*', '>'; the X12 set is these and the C40 basic set.
constexpr bool IsX12Terminator(uint8_t c) { return c == 13 || c == '*' || c == '>'; }
constexpr bool IsX12Native(uint8_t c) { return IsX12Terminator(c) || IsC40Native(c); }
// EDIFACT set: the bytes 32..94, each standing for its low six bits.
constexpr bool IsEdifactByte(uint8_t c) { return c >= 32 && c <= 94; }

// Value-triple packing of C40, Text and X12: three values 0..39 become
// V = 1600 * first + 40 * second + third + 1, written as V div 256, then V mod 256.
constexpr int32_t PackValueTriple(int32_t first, int32_t second, int32_t third)
{
    return 1600 * first + 40 * second + third + 1;
}

// Codeword stream and driver.
// Appends the low 8 bits of value unless the stream is full; returns 1 when full, else 0.
// Full means codewordCount at or above dataCodewords, so nothing is ever written past the
// capacity, also when a caller has set the count beyond it. Inline: every codeword passes here.
inline int32_t AppendCodeword(SymbolState& state, int32_t value)
{
    if (state.codewordCount >= state.dataCodewords) return 1;
    state.codewords[state.codewordCount] = static_cast<uint8_t>(value);
    state.codewordCount += 1;
    return 0;
}
// The two codewords of a value triple through AppendCodeword; 1 when the stream was full for
// either (the first may then be written), else 0.
inline int32_t AppendValueTriple(SymbolState& state, int32_t first, int32_t second, int32_t third)
{
    const int32_t packed = PackValueTriple(first, second, third);
    if (AppendCodeword(state, packed / 256) != 0) return 1;
    return AppendCodeword(state, packed % 256);
}
int32_t CheckInputConsumed(int32_t inputLength, int32_t inputPos, int32_t& errorDetail);
int32_t AppendPrefixCodewords(EncodeRequest& request, SymbolState& state);
int32_t PadCodewords(SymbolState& state);
int32_t EncodeData(EncodeRequest& request, SymbolState& state, EncodationReport* report = nullptr);

// Scheme encoders: start at state.inputPos, return 0 or 30 with request.errorDetail set, and
// on 0 leave the mode to continue in within currentMode. Each scheme's rule is XxxByRule in
// xxx_encodation.cpp; the entry point without the suffix is the edition's: in the rule
// edition the rule itself (rule_edition.cpp), in the fast edition xxx_encodation_fast.cpp,
// which gives the same codewords, inputPos, mode and result.
int32_t EncodeAscii(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EncodeAsciiByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t FailAsciiUnit(EncodeRequest& request, SymbolState& state, int32_t unitStart,
                      EncodationMode& currentMode);
int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode);
int32_t EncodeC40TextByRule(EncodeRequest& request, SymbolState& state,
                            const C40ValueRow* valueTable, EncodationMode& currentMode);
int32_t EncodeX12(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EncodeX12ByRule(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EndX12(EncodeRequest& request, SymbolState& state, int32_t waiting);
int32_t EncodeEdifact(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EncodeEdifactByRule(EncodeRequest& request, SymbolState& state,
                            EncodationMode& currentMode);
int32_t EncodeBase256(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EncodeBase256ByRule(EncodeRequest& request, SymbolState& state,
                            EncodationMode& currentMode);
int32_t PushC40Value(SymbolState& state, uint8_t* values, int32_t value, int32_t& waiting,
                     int32_t continuation);
int32_t EndC40Text(EncodeRequest& request, SymbolState& state, uint8_t* values, int32_t waiting,
                   EncodationMode& currentMode);
int32_t Randomize255(int32_t value, int32_t position);

// Look-ahead (ISO/IEC 16022 look-ahead test): writes the scheme to continue in
// (Ascii..Base256; an Auto found there counts as Ascii) into currentMode. Reads the input from
// state.inputPos to its end at most and changes nothing in the state; cannot fail. Costs are
// counted in units of 1/300 codeword. LookAheadByRule (look_ahead.cpp) is the rule counted
// byte by byte; LookAhead is the edition's (look_ahead_fast.h has the fast edition's form
// that remembers what earlier questions on the same input found).
void LookAhead(const SymbolState& state, EncodationMode& currentMode);
void LookAheadByRule(const SymbolState& state, EncodationMode& currentMode);

// What the encodation wrote, scheme by scheme, for hosts that explain a symbol. The core fills
// it when the caller passes one; segments beyond MaxReportSegments are counted, not kept.
constexpr int32_t MaxReportSegments = 32;
struct EncodationSegment {
    int32_t mode;       // EncodationMode Ascii..Base256
    int32_t codewords;  // codewords of the segment: its latch, data and closing unlatch
};
struct EncodationReport {
    int32_t leadingCodewords;  // prefix or structured append header in front of the data
    int32_t segmentCount;      // segments written, possibly above MaxReportSegments
    EncodationSegment segment[MaxReportSegments];
    int32_t dataCodewordsUsed;               // codewords before padding, leading ones included
    int32_t dataCodewords;                   // the symbol's capacity
    int32_t eccCodewords;                    // error correction codewords behind them, once built
    uint8_t codewords[CodewordBufferBytes];  // data, then error correction codewords
};
void ReportSegment(EncodationReport* report, EncodationMode mode, int32_t codewords);

// Minimal encodation: the fewest data codewords that ISO/IEC 16022 allows for the input from
// state.inputPos on and the free room of the stream, found as a shortest path over the six
// schemes with their end-of-symbol rules. Inputs above MaxMinimalInput bytes never fit. The
// rule is XxxByRule in minimal_encodation.cpp; the names without the suffix are the edition's
// (minimal_encodation_fast.cpp in the fast edition), with the same codewords and results.
constexpr int32_t MaxMinimalInput = 3116;  // 1558 codewords of digit pairs
// Encodes the input from inputPos to end (at most inputLength) and pads; 0, or 30 with 100.
// fnc1Flag: an FNC1 (GS as FNC1) may be the first data codeword, read as the GS1 flag.
int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report);
int32_t EncodeMinimalByRule(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                            EncodationReport* report);
// Whether the input from inputPos to end fits the free room; writes nothing.
bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag);
bool MinimalFitsByRule(const SymbolState& state, int32_t end, bool fnc1Flag);
// The end of the longest share from inputPos on that fits the free room, or inputPos when
// none does.
int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag);
int32_t MinimalLongestFitByRule(const SymbolState& state, bool fnc1Flag);
// The C40 (text false) or Text values of byte b into values[0..3], their count 1..4; fnc1: b is
// GS read as FNC1 (Shift 2, FNC1). The rule searches the value table's cells; the edition's
// gives the same (the fast edition's from a table worked out at compile time). The minimal
// encodation's writer takes the edition's.
int32_t MinimalByteValues(bool text, uint8_t b, bool fnc1, uint8_t* values);
int32_t MinimalByteValuesByRule(bool text, uint8_t b, bool fnc1, uint8_t* values);

// Structured append header and the start of this symbol's share of the input.
int32_t ApplyStructuredAppend(EncodeRequest& request, SymbolState& state);

#endif
