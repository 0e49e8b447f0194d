// SPDX-License-Identifier: MIT
// C40 and Text encodation: values 0..39 per byte, three values packed into two codewords.
#include "encodation/encodation.h"

#include <string.h>

#include "interface/encode_request.h"
#include "symbol/symbol.h"

// Markers in cells that stand for no byte; none of them matches a byte.
constexpr int16_t Shift1 = -11, Shift2 = -12, Shift3 = -13, Fnc1 = -1, UpperShift = -2;
constexpr int16_t Unassigned = -99;

// The C40 and Text character sets of ISO/IEC 16022. Row = value 0..39; columns: basic set,
// shift 1 set, shift 2 set, shift 3 set. Every byte 0..127 stands in exactly one cell.
extern const C40ValueRow C40ValueTable[40];
constexpr C40ValueRow C40ValueTable[40] = {
    { -11,    0,   33,   96},  // 0
    { -12,    1,   34,   97},  // 1
    { -13,    2,   35,   98},  // 2
    {  32,    3,   36,   99},  // 3
    {  48,    4,   37,  100},  // 4
    {  49,    5,   38,  101},  // 5
    {  50,    6,   39,  102},  // 6
    {  51,    7,   40,  103},  // 7
    {  52,    8,   41,  104},  // 8
    {  53,    9,   42,  105},  // 9
    {  54,   10,   43,  106},  // 10
    {  55,   11,   44,  107},  // 11
    {  56,   12,   45,  108},  // 12
    {  57,   13,   46,  109},  // 13
    {  65,   14,   47,  110},  // 14
    {  66,   15,   58,  111},  // 15
    {  67,   16,   59,  112},  // 16
    {  68,   17,   60,  113},  // 17
    {  69,   18,   61,  114},  // 18
    {  70,   19,   62,  115},  // 19
    {  71,   20,   63,  116},  // 20
    {  72,   21,   64,  117},  // 21
    {  73,   22,   91,  118},  // 22
    {  74,   23,   92,  119},  // 23
    {  75,   24,   93,  120},  // 24
    {  76,   25,   94,  121},  // 25
    {  77,   26,   95,  122},  // 26
    {  78,   27,   -1,  123},  // 27
    {  79,   28,  -99,  124},  // 28
    {  80,   29,  -99,  125},  // 29
    {  81,   30,   -2,  126},  // 30
    {  82,   31,  -99,  127},  // 31
    {  83,  -99,  -99,  -99},  // 32
    {  84,  -99,  -99,  -99},  // 33
    {  85,  -99,  -99,  -99},  // 34
    {  86,  -99,  -99,  -99},  // 35
    {  87,  -99,  -99,  -99},  // 36
    {  88,  -99,  -99,  -99},  // 37
    {  89,  -99,  -99,  -99},  // 38
    {  90,  -99,  -99,  -99},  // 39
};

extern const C40ValueRow TextValueTable[40];
constexpr C40ValueRow TextValueTable[40] = {
    { -11,    0,   33,   96},  // 0
    { -12,    1,   34,   65},  // 1
    { -13,    2,   35,   66},  // 2
    {  32,    3,   36,   67},  // 3
    {  48,    4,   37,   68},  // 4
    {  49,    5,   38,   69},  // 5
    {  50,    6,   39,   70},  // 6
    {  51,    7,   40,   71},  // 7
    {  52,    8,   41,   72},  // 8
    {  53,    9,   42,   73},  // 9
    {  54,   10,   43,   74},  // 10
    {  55,   11,   44,   75},  // 11
    {  56,   12,   45,   76},  // 12
    {  57,   13,   46,   77},  // 13
    {  97,   14,   47,   78},  // 14
    {  98,   15,   58,   79},  // 15
    {  99,   16,   59,   80},  // 16
    { 100,   17,   60,   81},  // 17
    { 101,   18,   61,   82},  // 18
    { 102,   19,   62,   83},  // 19
    { 103,   20,   63,   84},  // 20
    { 104,   21,   64,   85},  // 21
    { 105,   22,   91,   86},  // 22
    { 106,   23,   92,   87},  // 23
    { 107,   24,   93,   88},  // 24
    { 108,   25,   94,   89},  // 25
    { 109,   26,   95,   90},  // 26
    { 110,   27,   -1,  123},  // 27
    { 111,   28,  -99,  124},  // 28
    { 112,   29,  -99,  125},  // 29
    { 113,   30,   -2,  126},  // 30
    { 114,   31,  -99,  127},  // 31
    { 115,  -99,  -99,  -99},  // 32
    { 116,  -99,  -99,  -99},  // 33
    { 117,  -99,  -99,  -99},  // 34
    { 118,  -99,  -99,  -99},  // 35
    { 119,  -99,  -99,  -99},  // 36
    { 120,  -99,  -99,  -99},  // 37
    { 121,  -99,  -99,  -99},  // 38
    { 122,  -99,  -99,  -99},  // 39
};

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

// ---- The values of every byte, worked out at compile time ----------------------------------
//
// The values a byte takes in C40 or Text follow from its cell of the value table: a basic set
// byte is its value; a shift set byte is Shift 1, 2 or 3 and then its value; an extended byte
// is Shift 2, Upper Shift and then the values of the byte less 128; GS read as FNC1 is Shift 2
// and value 27. ByteValues holds these one to four values for each byte and for FNC1 (entry
// 256), derived from the value tables, so the encoder does one lookup per byte instead of
// walking the shifts. Bit 7 marks a value that is not its byte's last, as in PushC40Value.
// Measured (callgrind, instructions per call, look-ahead not counted): EncodeC40Text with its
// pushes on W7 (2000 capitals) 117,400 -> 82,700, W4 123,300 -> 86,900, W2 (44-byte URL)
// 2,980 -> 2,040; before, each value went through PushC40Value and AppendCodeword.
struct ByteValueList {
    uint8_t count;
    uint8_t value[4];
};
struct ByteValueLists {
    ByteValueList byte[257];   // 0..255, then GS as FNC1
};
constexpr int32_t Fnc1Entry = 256;

static constexpr ByteValueLists MakeByteValues(const C40Cells& cells)
{
    ByteValueLists lists{};
    for (int32_t b = 0; b < 256; b++) {
        ByteValueList& list = lists.byte[b];
        int32_t low = b;
        if (b >= 128) {
            list.value[list.count++] = 1 | 0x80;    // Shift 2
            list.value[list.count++] = 30 | 0x80;   // Upper Shift
            low = b - 128;
        }
        const C40Cell cell = cells.cell[low];
        if (cell.set != 0) list.value[list.count++] = static_cast<uint8_t>((cell.set - 1) | 0x80);
        list.value[list.count++] = cell.value;
    }
    lists.byte[Fnc1Entry] = ByteValueList{2, {1 | 0x80, 27, 0, 0}};   // Shift 2, FNC1
    return lists;
}
static constexpr ByteValueLists C40ByteValues = MakeByteValues(C40Cells_);
static constexpr ByteValueLists TextByteValues = MakeByteValues(TextCells_);
constexpr int32_t LetterA = 'A', LetterAExtended = 128 + 'a';
static_assert(C40ByteValues.byte[LetterA].count == 1 && C40ByteValues.byte[LetterA].value[0] == 14 &&
                  TextByteValues.byte[LetterA].count == 2 &&
                  TextByteValues.byte[LetterA].value[0] == (2 | 0x80) &&
                  C40ByteValues.byte[LetterAExtended].count == 4,
              "C40 'A' is basic value 14; Text 'A' is Shift 3, 1; extended 'a' takes four values");

// Encodes from inputPos behind the driver's latch until the data ends or, in automatic mode,
// the look-ahead names another scheme after a completed pair; then closes with the end rules
// and hands Ascii on. valueTable is C40ValueTable or TextValueTable.
int32_t EncodeC40Text(EncodeRequest& request, SymbolState& state, const C40ValueRow* valueTable,
                      EncodationMode& currentMode)
{
    // 1. The scheme we are in; no value waits behind the latch.
    const EncodationMode scheme = currentMode;
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    const bool gsAsFnc1 = request.gsAsFnc1 == 1;
    LookAheadMemo memo;   // what the look-ahead learnt about the bytes ahead, for its next question
    const ByteValueLists& lists = valueTable == TextValueTable ? TextByteValues : C40ByteValues;
    // The waiting values (at most two between bytes), room for a byte's four behind them.
    uint8_t values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t waiting = 0;

    // 2. to 5. Byte by byte; the look-ahead is asked only when no value waits. The stream's
    // count and capacity are kept here and written back before the look-ahead reads the state:
    // the codeword stores could alias the state, which would otherwise be reread every time.
    const uint8_t* const data = state.inputData;
    const int32_t length = state.inputLength;
    const int32_t capacity = state.dataCodewords;
    uint8_t* const stream = state.codewords;
    int32_t pos = state.inputPos;
    int32_t count = state.codewordCount;
    while (pos < length) {
        const uint8_t b = data[pos];
        pos += 1;
        const ByteValueList& list = lists.byte[gsAsFnc1 && b == 29 ? Fnc1Entry : b];
        // The byte's values join the waiting ones; every three make a pair (at most two).
        memcpy(values + waiting, list.value, 4);
        waiting += list.count;
        if (waiting < 3) continue;
        for (int32_t first = 0; first + 3 <= waiting; first += 3) {
            // A completed pair; when only one codeword is free its first is still written.
            const int32_t packed = 1600 * (values[first] & 0x7F) + 40 * (values[first + 1] & 0x7F) +
                                   (values[first + 2] & 0x7F) + 1;
            if (count + 2 > capacity) {
                if (count < capacity) stream[count++] = static_cast<uint8_t>(packed / 256);
                state.inputPos = pos;
                state.codewordCount = count;
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
            stream[count] = static_cast<uint8_t>(packed / 256);
            stream[count + 1] = static_cast<uint8_t>(packed % 256);
            count += 2;
        }
        // What is left after the pairs (at most two values) moves to the front.
        const int32_t paired = waiting >= 6 ? 6 : 3;
        values[0] = values[paired];
        values[1] = values[paired + 1];
        waiting -= paired;
        if (automatic && waiting == 0) {
            state.inputPos = pos;
            state.codewordCount = count;
            LookAhead(state, currentMode, memo);
            if (currentMode != scheme) break;
        }
    }
    state.inputPos = pos;
    state.codewordCount = count;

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
