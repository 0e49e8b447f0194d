// SPDX-License-Identifier: MIT
// The fast edition's look-ahead: the same answers as LookAheadByRule, with a memo of what
// earlier questions on the same input found. For the fast edition's encoders only.
#ifndef ECC200_ENCODATION_LOOK_AHEAD_FAST_H
#define ECC200_ENCODATION_LOOK_AHEAD_FAST_H

#include <stdint.h>

#include "encodation/encodation.h"

// What the ASCII count minus the C40 count does over the 64 bytes of one block of C40 natives
// (bytes 64 j to 64 j + 63 of the input), for each half codeword carried in (index 0: the ASCII
// count in whole codewords, 1: half a codeword over).
struct LookAheadNativesBlock {
    int16_t low[2];  // lowest and highest value after any of the 64 bytes, from 0 before them
    int16_t high[2];
    int16_t change[2];  // value after the last byte
    uint8_t halfOut;    // bit h: the half codeword carried out for h carried in
    uint8_t capitals;   // how many of the 64 bytes are capitals; MixedBlock: not all C40 natives
};
constexpr uint8_t MixedBlock = 0xFF;
// Blocks a memo holds: 3584 bytes, more than the longest input (3116 bytes) that automatic mode
// lets reach the look-ahead.
constexpr int32_t LookAheadMemoBlocks = 56;

// LookAheadByRule is the rule counted byte by byte. LookAhead gives the same answer faster;
// the memo lets calls on the same input reuse what earlier calls found about the bytes ahead
// (where a stretch of C40 natives ends, and block by block what the ASCII count does over
// natives), so that asking once per byte stays cheap. A memo holds facts about
// state.inputData only: keep one per encoder run in the caller's frame, start it
// default-constructed, and never share it between inputs or threads. Calls may come at any
// inputPos, in any order.
struct LookAheadMemo {
    // [nativesFrom, nativesEnd): C40 natives; byte nativesEnd is none (or the end of the input).
    int32_t nativesFrom = -1;
    int32_t nativesEnd = -1;
    // block[k] describes input block firstBlock + k, for k below blockCount; the rest is unset.
    int32_t firstBlock = 0;
    int32_t blockCount = 0;
    LookAheadNativesBlock block[LookAheadMemoBlocks];
};
// Every question that LookAhead does not answer inline.
void LookAheadCounted(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo);
// Inline: in ASCII four digits ahead answer ASCII at the fourth byte (ASCII 600, every other
// count at least 1100, the table of look_ahead_fast.cpp agrees), and the ASCII encoder asks this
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

#endif
