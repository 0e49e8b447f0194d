// SPDX-License-Identifier: MIT
// The fast edition's look-ahead: the same answers as LookAheadByRule, with a memo of what
// earlier questions on the same input found. For the fast edition's encoders only.
#ifndef ECC200_ENCODATION_LOOK_AHEAD_FAST_H
#define ECC200_ENCODATION_LOOK_AHEAD_FAST_H

#include <stdint.h>

#include "encodation/encodation.h"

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
    // Which check to make first for each test in a run (any value gives the same answers).
    uint8_t runHints[6] = {};
    // The C40 test's read-ahead from any position in [tieFrom, tieEnd] meets the same deciding
    // byte (at tieEnd) and gives tieAnswer: X12, C40, or End for none (tieEnd is the end).
    int32_t tieFrom = -1;
    int32_t tieEnd = -1;
    EncodationMode tieAnswer = EncodationMode::End;
    // A reference count over the states [refFrom, refEnd] (the counts before byte refFrom up to
    // after byte refEnd - 1), started at 0 before byte refFrom: refCount where it stands before
    // byte refAt, refEndCount after byte refEnd - 1, and for each count minus C40 (ASCII, Text,
    // X12, EDIFACT, Base 256) the most it falls (refDrop) and rises (refRise) from one state to
    // a later one. A count that stands at the reference plus a fixed shift moves by the same
    // amounts. [refEnd, refRunEnd): bytes of one cost class, or refRunEnd is -1. Nothing here
    // is read while refFrom is -1.
    int32_t refFrom = -1;
    int32_t refEnd = -1;
    int32_t refAt = -1;
    int32_t refRunEnd = -1;
    int64_t refCount[6];
    int64_t refEndCount[6];
    int64_t refDrop[5];
    int64_t refRise[5];
};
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

#endif
