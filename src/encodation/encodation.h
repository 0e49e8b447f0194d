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
int32_t CheckInputConsumed(int32_t inputLength, int32_t inputPos, int32_t& errorDetail);
int32_t AppendPrefixCodewords(EncodeRequest& request, SymbolState& state);
int32_t PadCodewords(SymbolState& state);
int32_t EncodeData(EncodeRequest& request, SymbolState& state, EncodationReport* report = nullptr);

// Scheme encoders: start at state.inputPos, return 0 or 30 with request.errorDetail set, and
// on 0 leave the mode to continue in within currentMode.
int32_t EncodeAscii(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t PushC40Value(SymbolState& state, uint8_t* values, int32_t value, int32_t& waiting,
                     int32_t continuation);
int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode);
int32_t EncodeX12(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t EncodeEdifact(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);
int32_t Randomize255(int32_t value, int32_t position);
int32_t EncodeBase256(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode);

// Look-ahead (ISO/IEC 16022 look-ahead test): writes the scheme to continue in
// (Ascii..Base256; an Auto found there counts as Ascii) into currentMode. Reads the input from
// state.inputPos to its end at most and changes nothing in the state; cannot fail. Costs are
// counted in units of 1/300 codeword.
//
// LookAheadByRule is the rule counted byte by byte. LookAhead gives the same answer faster;
// the memo lets calls on the same input reuse what earlier calls found about the bytes
// ahead (where long runs and stretches end, where a tie scan stopped), so that asking once
// per byte stays linear in the input. A memo holds facts about state.inputData only: keep one
// per encoder run in the caller's frame, start it default-constructed, and never share it
// between inputs or threads. Calls may come at any inputPos, in any order.
struct LookAheadMemo {
    // [stretchFrom, stretchEnd): capitals and spaces only, byte stretchEnd is neither (or the
    // end); stretchSpaces of them are spaces.
    int32_t stretchFrom = -1;
    int32_t stretchEnd = -1;
    int32_t stretchSpaces = 0;
    // [runFrom, runEnd): bytes of one cost class, byte runEnd is of another (or the end).
    int32_t runFrom = -1;
    int32_t runEnd = -1;
    // The C40 test's read-ahead from any position in [tieFrom, tieEnd] meets the same deciding
    // byte (at tieEnd) and gives tieAnswer: X12, C40, or End for none (tieEnd is the end).
    int32_t tieFrom = -1;
    int32_t tieEnd = -1;
    EncodationMode tieAnswer = EncodationMode::End;
};
void LookAheadByRule(const SymbolState& state, EncodationMode& currentMode);
// Every question that LookAhead does not answer inline.
void LookAheadCounted(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo);
// Inline: in ASCII four digits ahead answer ASCII at the fourth byte (ASCII 600, every other
// count at least 1100, the table of look_ahead.cpp agrees), and the ASCII encoder asks this
// after every digit pair of a run.
inline void LookAhead(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo)
{
    if ((currentMode == EncodationMode::Ascii || currentMode == EncodationMode::Auto) &&
        state.inputLength - state.inputPos >= 4) {
        uint32_t four;
        __builtin_memcpy(&four, state.inputData + state.inputPos, 4);
        // Each byte minus '0' in 0..9: no high bit in x, nor in x + 0x76 (whose carries start
        // only at bytes with the high bit set in x).
        const uint32_t x = four ^ 0x30303030u;
        if ((((x + 0x76767676u) | x) & 0x80808080u) == 0) {
            currentMode = EncodationMode::Ascii;
            return;
        }
    }
    LookAheadCounted(state, currentMode, memo);
}
// One question on its own, with a fresh memo.
inline void LookAhead(const SymbolState& state, EncodationMode& currentMode)
{
    LookAheadMemo memo;
    LookAhead(state, currentMode, memo);
}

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
// schemes with their end-of-symbol rules. Inputs above MaxMinimalInput bytes never fit.
constexpr int32_t MaxMinimalInput = 3116;  // 1558 codewords of digit pairs
// Encodes the input from inputPos to end (at most inputLength) and pads; 0, or 30 with 100.
// fnc1Flag: an FNC1 (GS as FNC1) may be the first data codeword, read as the GS1 flag.
int32_t EncodeMinimal(EncodeRequest& request, SymbolState& state, int32_t end, bool fnc1Flag,
                      EncodationReport* report);
// Whether the input from inputPos to end fits the free room; writes nothing.
bool MinimalFits(const SymbolState& state, int32_t end, bool fnc1Flag);
// The end of the longest share from inputPos on that fits the free room, or inputPos when
// none does.
int32_t MinimalLongestFit(const SymbolState& state, bool fnc1Flag);

// Structured append header and the start of this symbol's share of the input.
int32_t ApplyStructuredAppend(EncodeRequest& request, SymbolState& state);

#endif
