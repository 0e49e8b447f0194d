// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM: the temporary files in flight are removed, one line tells how many
// symbols were written, and the tool exits with 128 + the signal's number.
#ifndef ECC200_TOOL_INTERRUPT_H
#define ECC200_TOOL_INTERRUPT_H

#include <stdint.h>

#include <sys/types.h>

#include <string>

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts later)
// and starts the thread that waits for them. Call once, before any other thread starts.
// Without that thread (it could not be started) the signals keep their default action.
void StartInterruptWatch();

// Creates a temporary file, write-only, from a template whose last six characters (XXXXXX)
// become a name of its own, with the permissions of a new file (mode less the umask), so that
// an interruption removes it. Returns the descriptor, or -1 with errno set.
int CreateTrackedTemporary(std::string& pathTemplate, mode_t mode);

// Renames a tracked temporary onto its final name and counts one symbol written. Returns 0,
// or an errno value (the temporary is then still tracked; drop it).
int CommitTrackedTemporary(const std::string& temporary, const std::string& finalPath);

// Removes a tracked temporary.
void DropTrackedTemporary(const std::string& temporary);

// Counts a symbol written in place (standard output, a device).
void CountSymbolWritten();

#endif
