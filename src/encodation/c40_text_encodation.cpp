// SPDX-License-Identifier: MIT
// C40 and Text encodation of ISO/IEC 16022: each byte becomes one to four values 0..39, and
// every three values are packed into two codewords.
//
// The rule: the two schemes differ only in their value table (value_tables.h), 40 rows of a
// basic set and three shift sets. A byte of the basic set is its row; a byte of shift set s is
// the value of Shift s, then its row; a byte of 128..255 is Shift 2, Upper Shift, then the
// values of the byte less 128; GS read as FNC1 is Shift 2, then FNC1. Every third value
// completes a pair of two codewords (AppendValueTriple). The driver writes the latch (230 or
// 239) in front; in automatic mode the look-ahead is asked after each byte whose last value
// completed a pair. At the end the values still waiting decide, by the free room, between the
// unlatch 254, the pad value Shift 1 and bytes handed back to ASCII.
#include "encodation/encodation.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// The markers of the value tables' cells that stand for no byte: the shift values in the
// basic set's rows 0..2, FNC1 and Upper Shift in the shift 2 set's rows 27 and 30.
constexpr int16_t Shift1Marker = -11, Shift2Marker = -12, Shift3Marker = -13;
constexpr int16_t Fnc1Marker = -1, UpperShiftMarker = -2;
// The shift marker of each set; the basic set (0) has none.
constexpr int16_t ShiftMarkerOfSet[4] = {0, Shift1Marker, Shift2Marker, Shift3Marker};
// Bit 7 of a slot of the value buffer: the value is not the last of its byte.
constexpr uint8_t ContinuationMark = 0x80;

// Adds one value 0..39 to the three-slot buffer values behind the waiting ones, marked in bit 7
// when continuation is 1; with the third slot filled it writes the pair through
// AppendValueTriple (marks left out) and sets waiting to 0. Returns 1 when the stream was full
// for either codeword of the pair (the first may then be written), else 0.
int32_t PushC40Value(SymbolState& state, uint8_t* values, int32_t value, int32_t& waiting,
                     int32_t continuation)
{
    values[waiting] = static_cast<uint8_t>(value | (continuation != 0 ? ContinuationMark : 0));
    waiting += 1;
    if (waiting < 3) return 0;
    waiting = 0;
    return AppendValueTriple(state, values[0] & 0x7F, values[1] & 0x7F, values[2] & 0x7F);
}

// The cell of valueTable that holds entry (a byte 0..127 or a marker), searched row by row,
// each row through its four sets: its set 0..3 and its row, the value. Every byte 0..127 and
// every marker stands in exactly one cell of both tables, so the search always finds it.
static void FindCell(const C40ValueRow* valueTable, int32_t entry, int32_t& set, int32_t& value)
{
    for (value = 0; value < 40; value++)
        for (set = 0; set < 4; set++)
            if (valueTable[value][set] == entry) return;
}

// The row of a marker: the value that stands for it.
static int32_t ValueOfMarker(const C40ValueRow* valueTable, int16_t marker)
{
    int32_t set = 0, value = 0;
    FindCell(valueTable, marker, set, value);
    return value;
}

// Emits the values of one input byte through PushC40Value. Returns 1 as soon as a pair finds
// the stream full, else 0.
static int32_t EmitByteValues(const EncodeRequest& request, SymbolState& state,
                              const C40ValueRow* valueTable, uint8_t byte, uint8_t* values,
                              int32_t& waiting)
{
    const int32_t shift2 = ValueOfMarker(valueTable, Shift2Marker);
    int32_t low = byte;
    if (byte >= 128) {
        // 1. An extended byte: Shift 2 and Upper Shift, both marked, then the byte less 128.
        const int32_t upperShift = ValueOfMarker(valueTable, UpperShiftMarker);
        if (PushC40Value(state, values, shift2, waiting, 1) != 0) return 1;
        if (PushC40Value(state, values, upperShift, waiting, 1) != 0) return 1;
        low = byte - 128;
    } else if (request.gsAsFnc1 == 1 && byte == 29) {
        // 2. GS read as FNC1: Shift 2, marked, then FNC1; the byte is done.
        const int32_t fnc1 = ValueOfMarker(valueTable, Fnc1Marker);
        if (PushC40Value(state, values, shift2, waiting, 1) != 0) return 1;
        return PushC40Value(state, values, fnc1, waiting, 0);
    }
    // 3. The cell of the byte: in the basic set its row; in shift set s the value of Shift s,
    // marked, then its row.
    int32_t set = 0, value = 0;
    FindCell(valueTable, low, set, value);
    if (set != 0) {
        const int32_t shift = ValueOfMarker(valueTable, ShiftMarkerOfSet[set]);
        if (PushC40Value(state, values, shift, waiting, 1) != 0) return 1;
    }
    return PushC40Value(state, values, value, waiting, 0);
}

// Steps 6 and 7 of C40 and Text, shared by both editions: the end of the scheme by the values
// still waiting (0..2, in values) and the free codewords F, then ASCII. Returns 0, or 30 with
// 100 when two values wait and no codeword is free.
int32_t EndC40Text(EncodeRequest& request, SymbolState& state, uint8_t* values, int32_t waiting,
                   EncodationMode& currentMode)
{
    // 6. End rules, by the values waiting and the free codewords F.
    const int32_t freeCodewords = state.dataCodewords - state.codewordCount;
    if (waiting == 0) {
        if (freeCodewords >= 1) AppendCodeword(state, UnlatchCodeword);
    } else if (waiting == 1) {
        // The waiting value is the last of the last byte read: that byte goes back to ASCII.
        if (freeCodewords >= 2) AppendCodeword(state, UnlatchCodeword);
        state.inputPos -= 1;
    } else if (freeCodewords == 2) {
        // Two values and room for one pair: the pad value Shift 1 completes it; no unlatch.
        // (Shift 1 has the same value in the C40 and the Text table.)
        PushC40Value(state, values, ValueOfMarker(C40ValueTable, Shift1Marker), waiting, 0);
    } else if (freeCodewords <= 0) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    } else {
        // F = 1 or F >= 3: the unlatch, and each byte whose last value waits goes back to ASCII
        // (two bytes, or one when both values are the last byte's).
        AppendCodeword(state, UnlatchCodeword);
        for (int32_t slot = 0; slot < 2; slot++)
            if ((values[slot] & ContinuationMark) == 0) state.inputPos -= 1;
    }

    // 7. ASCII follows.
    currentMode = EncodationMode::Ascii;
    return ResultOk;
}

// Encodes from inputPos behind the driver's latch until the data ends or, in automatic mode,
// the look-ahead names another scheme after a completed pair; then closes with the end rules
// and hands Ascii on (0), leaving inputPos on the first byte not encoded. valueTable is
// C40ValueTable or TextValueTable; currentMode holds C40 or Text on entry. A pair that finds
// the stream full is 30 with detail 100, inputPos behind the byte being encoded, currentMode
// kept. Writes through PushC40Value and AppendCodeword only.
int32_t EncodeC40TextByRule(EncodeRequest& request, SymbolState& state,
                            const C40ValueRow* valueTable, EncodationMode& currentMode)
{
    // 1. The scheme latched; no value waits.
    const EncodationMode scheme = currentMode;
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    uint8_t values[3] = {0, 0, 0};
    int32_t waiting = 0;

    // 2. Until the data ends.
    while (state.inputPos < state.inputLength) {
        // 3. The next byte's values.
        const uint8_t byte = state.inputData[state.inputPos];
        state.inputPos += 1;
        if (EmitByteValues(request, state, valueTable, byte, values, waiting) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
        // 4. In automatic mode, where no value waits, the look-ahead; another scheme ends C40
        // or Text.
        if (automatic && waiting == 0) {
            LookAhead(state, currentMode);
            if (currentMode != scheme) break;
        }
        // 5. The next byte.
    }

    // 6. and 7. The end rules, then ASCII.
    return EndC40Text(request, state, values, waiting, currentMode);
}
