// SPDX-License-Identifier: MIT
// The host layer's own records and steps: the data made ready for the core (text, GS1
// element strings, Macro 05/06, the codewords in front), the sizes in the order an automatic
// size takes them, one core call with its report, and the one-line messages. The calls of
// ecc200_host.h are built from these; nothing here keeps state or takes heap.
#ifndef ECC200_HOST_HOST_H
#define ECC200_HOST_HOST_H

#include <stdint.h>

#include "ecc200_host.h"

// The most data bytes one symbol holds (digit pairs filling 144x144), and one sequence.
constexpr int32_t HostMostSymbolBytes = 2 * 1558;
constexpr int32_t HostSequenceHeader = 4;  // 233, position and count, fileId1, fileId2
constexpr int32_t HostMostSequenceBytes =
    ECC200_HOST_MAX_SEQUENCE * 2 * (1558 - HostSequenceHeader);
// Codewords the host puts in front of the data besides the caller's prefix: a sequence
// header, reader programming, a macro, ECI (up to 4) and an FNC1 for C40 and Text GS1.
constexpr int32_t HostMostOwnLeading = 12;
constexpr int32_t HostMostLeading = 1558 + HostMostOwnLeading;

// A one-line message, built in place: never longer than the buffer, always terminated.
struct MessageLine {
    char* text;
    int32_t capacity;  // bytes at text, the terminating zero included; at least 1
    int32_t used;      // characters written so far
};
MessageLine StartMessage(char* text, int32_t capacity);
void AddText(MessageLine& line, const char* part);
void AddNumber(MessageLine& line, int64_t value);
void AddSize(MessageLine& line, int32_t sizeIndex);  // "16x48"

// Sizes: the selectable core size indices, smallest first (by area, then capacity, squares
// first on a tie), and which of them a shape admits.
extern const int32_t HostSizeOrder[];
extern const int32_t HostSizeOrderCount;
int32_t HostShapeOf(int32_t sizeIndex);  // ECC200_SHAPE_SQUARE, _RECTANGLE or _DMRE
bool HostShapeAdmits(int32_t shape, int32_t sizeIndex);
int32_t HostSizeIndexOf(int32_t rows, int32_t cols);  // -1 when no symbol has that size
int32_t HostCapacity(int32_t sizeIndex);
// The fewest data codewords that any encodation of data[0..length) can take, the leading
// codewords apart: no size of smaller capacity holds it (host_least.cpp proves it). plain:
// the codewords of the data in one scheme throughout (ASCII, C40, Text or a Base 256 field),
// the fewest of them, what a symbol of that capacity holds as a rule (a hint, not a bound).
int32_t HostLeastCodewords(const uint8_t* data, int32_t length, int32_t& plain);
// The same for one symbol of the data with the switches between schemes counted: at least
// HostLeastCodewords, often the size the data needs, and some four times the cost a byte.
int32_t HostLeastSymbolCodewords(const uint8_t* data, int32_t length);
const char* HostShapeWord(int32_t shape);  // "square", "rectangle", "symbol"

// GS1 element strings in square brackets or parentheses into the core's bytes, GS standing
// for FNC1: GS first, then each AI and its data, GS behind every element whose length the AI
// does not fix, but the last. checked: every AI in the table, its data of the AI's format.
// Writes at most capacity bytes; returns ECC200_OK with the length and element count,
// ECC200_ERROR_BAD_GS1 with the message, or ECC200_ERROR_TOO_LONG when the bytes outgrow
// capacity.
int32_t HostGs1Bytes(const uint8_t* text, int32_t length, bool checked, uint8_t* bytes,
                     int32_t capacity, int32_t& written, int32_t& elements, MessageLine& message);

// What the core is given for one symbol (or one share of a sequence): the data, its
// leading codewords, the scheme, and what -v says of them.
struct HostInput {
    const uint8_t* data;  // the bytes for the core; GS is FNC1 when gs1
    int32_t length;
    int32_t mode;  // the core's mode: 0..6 or 7 (minimal)
    bool gs1;
    bool fnc1First;       // C40 or Text GS1, or GS separators: FNC1 goes in front as a
                          // leading codeword
    bool gsSeparators;    // GS1 with GS bytes between elements instead of FNC1
    bool iso144;          // 144x144 in the arrangement of ISO/IEC 16022, not the industry's
    int32_t scheme;       // Ecc200Scheme asked for
    int32_t treatment;    // Ecc200Treatment
    int32_t gs1Elements;  //
    int32_t macro;        // 5, 6 or 0
    int32_t eci;          // -1 none
    int32_t readerInit;   // 0 or 1
    int32_t userPrefixLength;
    const uint8_t* userPrefix;
};

// The leading codewords of a symbol in order: the sequence header (when position > 0), the
// caller's prefix, reader programming, the macro, the ECI, the FNC1 of C40 and Text GS1.
// Returns their count.
int32_t HostLeadingCodewords(const HostInput& input, int32_t position, int32_t count,
                             int32_t fileId1, int32_t fileId2, uint8_t* leading);

// One core call of a stand-alone symbol of sizeIndex with the given leading codewords;
// ECC200_OK with the symbol filled (modules, codewords, report), else the core's detail
// (100 data too long, 101 a byte the scheme cannot hold) in detail and symbol untouched
// beyond scratch. The modules serve as the encodation's scratch.
int32_t HostEncodeOnce(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                       int32_t leadingLength, Ecc200Symbol& symbol, int32_t& detail);
// Whether data[from..end) fits sizeIndex behind the leading codewords in the input's mode,
// encoded as HostEncodeOnce would (no error correction, no image). scratch: ImageBufferBytes
// the encodation may use (a symbol record's modules), left stale.
bool HostShareFits(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                   int32_t leadingLength, int32_t from, int32_t end, uint8_t* scratch);
// The end of the longest share of input.data from `from` on that fits (from when none does).
int32_t HostLongestShare(const HostInput& input, int32_t sizeIndex, const uint8_t* leading,
                         int32_t leadingLength, int32_t from, uint8_t* scratch);

// Options checked and the data made ready: text, GS1, macro (05/06 given, or found when
// macroFound), ECI. buffer holds converted bytes (ISO-8859-1 text, GS1). Returns ECC200_OK or
// a code with the message written.
int32_t HostPrepare(const uint8_t* data, int32_t length, const Ecc200Options& options,
                    bool inSequence, uint8_t* buffer, int32_t capacity, HostInput& input,
                    MessageLine& message);
// The options' record checked field by field; ECC200_OK or the code with the message.
int32_t HostCheckOptions(const Ecc200Options& options, MessageLine& message);
// The size index of options' rows x cols: -1 for 0 x 0 (automatic), ECC200_OK; or
// ECC200_ERROR_BAD_SIZE with the message when no symbol has that size.
int32_t HostAskedSize(const Ecc200Options& options, int32_t& sizeIndex, MessageLine& message);

// The ECI designator as codewords at leading[count..]: 241, then one to three codewords for
// 0..999999; count grows by 2 to 4.
void HostAddEciCodewords(int32_t eci, uint8_t* leading, int32_t& count);

// A symbol record reset to a failure with no modules; the message stays.
void HostClearSymbol(Ecc200Symbol& symbol);

// The derived file identification of a sequence: the same data, the same id.
void HostDeriveFileId(const uint8_t* data, int32_t length, int32_t& fileId1, int32_t& fileId2);

// Messages shared by the single and sequence calls.
void HostNotEncodableMessage(const HostInput& input, MessageLine& message);

#endif
