// SPDX-License-Identifier: MIT
// The first-call measurement: --first-call prints the table, --first-call-child=... is one
// sample in a fresh process (the bench runs itself for it).
#ifndef ECC200_BENCH_FIRST_CALL_H
#define ECC200_BENCH_FIRST_CALL_H

int RunFirstCall(int argc, char** argv);

#endif
