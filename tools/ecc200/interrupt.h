// SPDX-License-Identifier: MIT
// Termination signals (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, PIPE, XFSZ): the temporary files
// in flight are removed, one line tells how many symbols were written, and the tool exits with
// 128 + the signal's number. Work that must not be cut in half holds them off.
#ifndef ECC200_TOOL_INTERRUPT_H
#define ECC200_TOOL_INTERRUPT_H

#include <stdint.h>

#include <sys/types.h>

#include <string>

// Blocks the termination signals in the calling thread (and so in every thread it starts
// later) and starts the thread that waits for them (all but a SIGHUP ignored on entry, as
// nohup leaves it). Call once, before any other thread starts. A SIGPIPE or SIGXFSZ that a write raises stays with the writing thread, whose write
// fails with EPIPE or EFBIG; sent by kill, they end the tool like the others. Without the
// waiting thread (it could not be started) the signals keep their default action, but for
// SIGPIPE and SIGXFSZ, which are ignored so that writes still fail rather than kill.
void StartInterruptWatch();

// Holds the termination signals off until the matching ReleaseInterrupts: a signal that comes
// meanwhile ends the tool only after it. Holds nest; each thread holds for itself.
void HoldInterrupts();
void ReleaseInterrupts();

// Fills the last six characters of pathTemplate (XXXXXX) with a name of their own.
void FillTemporaryName(std::string& pathTemplate);

// Creates a temporary file, write-only, from a template whose last six characters (XXXXXX)
// become a name of its own, with the permissions of a new file (mode less the umask), so that
// an interruption removes it. Returns the descriptor, or -1 with errno set.
int CreateTrackedTemporary(std::string& pathTemplate, mode_t mode);

// Renames a tracked temporary onto its final name and counts one symbol written. Returns 0,
// or an errno value (the temporary is then still tracked; drop it).
int CommitTrackedTemporary(const std::string& temporary, const std::string& finalPath);
// The same without counting, for outputs that are counted together once all are in place.
int RenameTrackedTemporary(const std::string& temporary, const std::string& finalPath);

// Removes a tracked temporary.
void DropTrackedTemporary(const std::string& temporary);

// Counts symbols written in place (standard output, a device, a file rewritten in place) or
// put in place together.
void CountSymbolsWritten(int64_t count);

#endif
