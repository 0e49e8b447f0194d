// SPDX-License-Identifier: MIT
// The fast edition's look-ahead: the same answers as LookAheadByRule, with a memo of what
// earlier questions on the same input found. For the fast edition's encoders only.
#ifndef ECC200_ENCODATION_LOOK_AHEAD_FAST_H
#define ECC200_ENCODATION_LOOK_AHEAD_FAST_H

#include <stdint.h>

#include "encodation/encodation.h"

// What earlier questions found about the input: a walk over C40 natives from hitStart, where
// the ASCII count minus the C40 count (the lead) stood at hitStartLead and the ASCII count was
// half a codeword over its whole codewords when hitStartHalf is 1, met the ASCII test's bound
// after byte hitAt - 1 with the lead at hitLead; hitStart is -1 while none has. Facts about
// state.inputData only: keep one memo per encoder run in the caller's frame, start it
// default-constructed, and never share it between inputs or threads.
struct LookAheadMemo {
    int32_t hitStart = -1;
    int32_t hitAt = -1;
    int32_t hitStartHalf = 0;
    int64_t hitStartLead = 0;
    int64_t hitLead = 0;
};

// LookAhead with a memo: the same answer, and where a question walks the same natives as an
// earlier one it may answer from the memo, so that an encoder that asks at every byte of a long
// stretch pays for the stretch about once. Calls may come at any inputPos, in any order.
void LookAhead(const SymbolState& state, EncodationMode& currentMode, LookAheadMemo& memo);

// For the C40 and Text encoders: a question asked in C40 or Text with four or more bytes left,
// the next four all natives of that scheme, answers that scheme at the fourth byte where bit p
// is set, p the four bytes' digit pattern (bit k: byte k is a digit): every pattern but three
// or four digits behind a native that rounds no half codeword up (0xB, 0xE, 0xF). So an
// encoder may go on in its scheme there without asking. look_ahead_fast.cpp checks it against
// the table LookAhead reads.
constexpr uint16_t StaysOverFourNatives = 0xFFFFu & ~((1u << 0xB) | (1u << 0xE) | (1u << 0xF));

#endif
