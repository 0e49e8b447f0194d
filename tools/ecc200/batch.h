// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line of a file, encoded on several threads.
#ifndef ECC200_TOOL_BATCH_H
#define ECC200_TOOL_BATCH_H

#include <stdint.h>

#include "options.h"

// Encodes every non-empty line of options.batchFile into the file named by the pattern
// options.outputPath with the line number, in options.format. The lines are read and written
// in chunks, so memory does not grow with the file. Prints the failed lines and a count on
// standard error. Returns ExitOk when every line was written, else the gravest failure:
// ExitFile (a file not read or written) before ExitUsage before ExitData.
int32_t RunBatch(const Options& options);

#endif
