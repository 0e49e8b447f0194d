// SPDX-License-Identifier: MIT
// C40 and Text encodation: values 0..39 per byte, three values packed into two codewords.
#include "encodation/encodation.h"

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// Markers in cells that stand for no byte; none of them matches a byte.
constexpr int16_t Shift1 = -11, Shift2 = -12, Shift3 = -13, Fnc1 = -1, UpperShift = -2;
constexpr int16_t Unassigned = -99;

// Where each byte 0..127 stands in a value table: set 0 (basic) to 3, and the row.
struct C40Cell {
    uint8_t set;
    uint8_t value;
};
struct C40Cells {
    C40Cell cell[128];
};

// The reverse of a value table, derived from it at compile time.
static constexpr C40Cells ReverseTable(const C40ValueRow* table)
{
    C40Cells cells{};
    for (int value = 0; value < 40; value++)
        for (int set = 0; set < 4; set++) {
            int byte = table[value][set];
            if (byte >= 0 && byte < 128)
                cells.cell[byte] = C40Cell{static_cast<uint8_t>(set), static_cast<uint8_t>(value)};
        }
    return cells;
}
static constexpr C40Cells C40Cells_ = ReverseTable(C40ValueTable);
static constexpr C40Cells TextCells_ = ReverseTable(TextValueTable);
static_assert(C40ValueTable[0][0] == Shift1 && C40ValueTable[1][0] == Shift2 &&
                  C40ValueTable[2][0] == Shift3 && C40ValueTable[27][2] == Fnc1 &&
                  C40ValueTable[30][2] == UpperShift && C40ValueTable[39][3] == Unassigned,
              "C40 markers");

// Adds one value to the three-slot buffer (bit 7 marks a value that is not its byte's last)
// and writes the pair when the third slot fills. Returns 1 when the stream was full for
// either codeword of the pair (the first may then be written), else 0.
int32_t PushC40Value(SymbolState& state, uint8_t* values, int32_t value, int32_t& waiting,
                     int32_t continuation)
{
    values[waiting] = static_cast<uint8_t>(value | (continuation ? 0x80 : 0));
    waiting += 1;
    if (waiting < 3) return 0;
    waiting = 0;
    int32_t packed = 1600 * (values[0] & 0x7F) + 40 * (values[1] & 0x7F) + (values[2] & 0x7F) + 1;
    if (AppendCodeword(state, packed / 256) != 0) return 1;
    if (AppendCodeword(state, packed % 256) != 0) return 1;
    return 0;
}

// Emits the one to four values of byte b; returns 1 when a pair did not fit.
static int32_t PushByteValues(const EncodeRequest& request, SymbolState& state,
                              const C40Cells& cells, uint8_t* values, int32_t& waiting, uint8_t b)
{
    int32_t full = 0;
    if (b >= 128) {
        full |= PushC40Value(state, values, 1, waiting, 1);    // Shift 2
        full |= PushC40Value(state, values, 30, waiting, 1);   // Upper Shift
        b = static_cast<uint8_t>(b - 128);
    } else if (request.gsAsFnc1 == 1 && b == 29) {
        full |= PushC40Value(state, values, 1, waiting, 1);    // Shift 2
        full |= PushC40Value(state, values, 27, waiting, 0);   // FNC1
        return full;
    }
    const C40Cell cell = cells.cell[b];
    if (cell.set != 0) full |= PushC40Value(state, values, cell.set - 1, waiting, 1);
    full |= PushC40Value(state, values, cell.value, waiting, 0);
    return full;
}

// Encodes from inputPos behind the driver's latch until the data ends or, in automatic mode,
// the look-ahead names another scheme after a completed pair; then closes with the end rules
// and hands Ascii on. valueTable is C40ValueTable or TextValueTable.
int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode)
{
    // 1. The scheme we are in; no value waits behind the latch.
    const EncodationMode scheme = currentMode;
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    LookAheadMemo memo;   // what the look-ahead learnt about the bytes ahead, for its next question
    const C40Cells& cells = valueTable == TextValueTable ? TextCells_ : C40Cells_;
    uint8_t values[3] = {0, 0, 0};
    int32_t waiting = 0;

    // 2. to 5. Byte by byte; the look-ahead is asked only when no value waits.
    while (state.inputPos < state.inputLength) {
        uint8_t b = state.inputData[state.inputPos];
        state.inputPos += 1;
        if (PushByteValues(request, state, cells, values, waiting, b) != 0) {
            request.errorDetail = DetailDataTooLong;
            return ResultEncodeFailed;
        }
        if (automatic && waiting == 0) {
            LookAhead(state, currentMode, memo);
            if (currentMode != scheme) break;
        }
    }

    // 6. End rules, by the values still waiting and the free codewords F.
    const int32_t free = state.dataCodewords - state.codewordCount;
    if (waiting == 0) {
        if (free >= 1) AppendCodeword(state, UnlatchCodeword);
    } else if (waiting == 1) {
        // The waiting value is the last of the last byte read: that byte goes back to ASCII.
        if (free >= 2) AppendCodeword(state, UnlatchCodeword);
        state.inputPos -= 1;
    } else if (free == 2) {
        // Two values and exactly one pair of room: the pad value Shift 1 completes it.
        PushC40Value(state, values, 0, waiting, 0);
    } else if (free <= 0) {
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    } else {
        AppendCodeword(state, UnlatchCodeword);
        // Each unmarked waiting value ends a byte; those bytes go back to ASCII.
        state.inputPos -= ((values[0] & 0x80) == 0) + ((values[1] & 0x80) == 0);
    }

    // 7. ASCII follows.
    currentMode = EncodationMode::Ascii;
    return ResultOk;
}
