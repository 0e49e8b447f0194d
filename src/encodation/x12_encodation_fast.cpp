// SPDX-License-Identifier: MIT
// X12 encodation, fast edition: the codewords, cursor, mode, result and detail of
// EncodeX12ByRule (x12_encodation.cpp, the rule), found faster. No bench workload is X12, so
// each acceleration is measured against the same code without it on a 90-byte X12 label (ISA
// segments, fixed X12, 32x32) by the export, on one core of an AMD EPYC (AVX-512, GFNI):
// - the value of every byte from a table derived at compile time: 847 -> 154 ns;
// - in a fixed mode whole runs of three bytes in one step, counted first: 154 -> 102 ns
//   (W4's 2100 bytes in a fixed X12 mode: 5.83 -> 4.43 us).
// The look-ahead is asked with one memo for the whole run (look_ahead_fast.h).
#include "encodation/encodation.h"
#include "encodation/look_ahead_fast.h"

#include "symbol/encode_request.h"
#include "symbol/symbol.h"

// The value of every byte, NotX12 for a byte outside the set, derived from X12ValueTable at
// compile time: one lookup per byte, and three bytes tested in one step by their high bits.
constexpr uint8_t NotX12 = 0xFF;
struct X12Values {
    uint8_t value[256];
};
static constexpr X12Values MakeX12Values()
{
    X12Values values{};
    for (int32_t b = 0; b < 256; b++) values.value[b] = NotX12;
    for (int32_t v = 0; v < 40; v++) values.value[X12ValueTable[v]] = static_cast<uint8_t>(v);
    return values;
}
static constexpr X12Values X12ByteValues = MakeX12Values();
// The relation to the table: the 40 bytes of the set have their positions, no other has one.
static constexpr bool X12ValuesMatch()
{
    int32_t inSet = 0;
    for (int32_t b = 0; b < 256; b++) {
        const uint8_t v = X12ByteValues.value[b];
        if (v == NotX12) continue;
        if (v >= 40 || X12ValueTable[v] != b) return false;
        inSet += 1;
    }
    return inSet == 40;
}
static_assert(X12ValuesMatch(), "each byte of the X12 set has its position as its value");

// ---- Three bytes in one step in a fixed mode -------------------------------------------------
//
// Without the look-ahead's question before every byte, three bytes of the set that start a pair
// give it at once, PackValueTriple(a, b, c): one capacity check for as many pairs as fit, two
// stores each, in place: the pairs are counted against the free room first, so every store is
// one that AppendCodeword would make. A byte outside the set or a pair without room goes byte
// by byte, through the rule's steps.
static int32_t X12Triples(SymbolState& state)
{
    const uint8_t* const in = state.inputData + state.inputPos;
    uint8_t* const out = state.codewords + state.codewordCount;
    const int32_t byData = (state.inputLength - state.inputPos) / 3;
    const int32_t byRoom = (state.dataCodewords - state.codewordCount) / 2;
    const int32_t triples = byData < byRoom ? byData : byRoom;
    int32_t done = 0;
    for (; done < triples; done++) {
        const int32_t a = X12ByteValues.value[in[3 * done]];
        const int32_t b = X12ByteValues.value[in[3 * done + 1]];
        const int32_t c = X12ByteValues.value[in[3 * done + 2]];
        if (((a | b | c) & 0x80) != 0) break;
        const int32_t packed = PackValueTriple(a, b, c);
        out[2 * done] = static_cast<uint8_t>(packed >> 8);
        out[2 * done + 1] = static_cast<uint8_t>(packed);
    }
    state.inputPos += 3 * done;
    state.codewordCount += 2 * done;
    return done;
}

// Writes its latch 238, then encodes from inputPos until the data ends (Ascii) or in
// automatic mode the look-ahead before a byte names another scheme (its answer). Bytes whose
// values did not complete a pair are written behind the unlatch as ASCII codewords, byte + 1.
// A byte outside the set is 30 with detail 101; a full stream 30 with detail 100.
int32_t EncodeX12(EncodeRequest& request, SymbolState& state, EncodationMode& currentMode)
{
    // 1. and 2. The latch, which needs room even when no data is left.
    if (AppendCodeword(state, LatchX12) != 0) {
        currentMode = EncodationMode::End;
        request.errorDetail = DetailDataTooLong;
        return ResultEncodeFailed;
    }
    const bool automatic = request.mode == static_cast<int32_t>(EncodationMode::Auto);
    LookAheadMemo memo;  // what the look-ahead learnt about the bytes ahead, for its next question
    int32_t values[3] = {0, 0, 0};
    int32_t waiting = 0;

    for (;;) {
        // 3. End of the data.
        if (state.inputPos >= state.inputLength) {
            currentMode = EncodationMode::Ascii;
            break;
        }
        // 4. The look-ahead is asked before every byte, also while values wait.
        if (automatic) {
            LookAhead(state, currentMode, memo);
            if (currentMode != EncodationMode::X12) break;
        }
        if (!automatic && waiting == 0 && X12Triples(state) > 0) continue;
        // 5. and 6. One value per byte.
        const int32_t value = X12ByteValues.value[state.inputData[state.inputPos]];
        if (value == NotX12) {
            currentMode = EncodationMode::End;
            request.errorDetail = DetailCharNotEncodable;
            return ResultEncodeFailed;
        }
        state.inputPos += 1;
        // 7. Three values make a pair.
        values[waiting] = value;
        waiting += 1;
        if (waiting == 3) {
            waiting = 0;
            if (AppendValueTriple(state, values[0], values[1], values[2]) != 0) {
                request.errorDetail = DetailDataTooLong;
                return ResultEncodeFailed;
            }
        }
    }

    // 8. The rule's end rules.
    return EndX12(request, state, waiting);
}
