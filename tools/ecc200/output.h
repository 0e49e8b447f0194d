// SPDX-License-Identifier: MIT
// Output files: formats by name and extension, numbered names, and writing that never
// replaces what it should not (a device, a FIFO, a symlink) and never leaves half a file.
#ifndef ECC200_TOOL_OUTPUT_H
#define ECC200_TOOL_OUTPUT_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "options.h"

// "png", "svg", "eps", "pbm", "txt" (also "text"), "bmp", "gif", "tif" (also "tiff"), "pcx",
// "emf"; None for anything else.
OutputFormat FormatFromName(const std::string& name);
// The format of a file name's extension, case-insensitive; None when unknown.
OutputFormat FormatFromPath(const std::string& path);

// A name with one number conversion: %d or %Nd / %0Nd (N any width), %% a percent sign.
struct NumberPattern {
    std::string before;  // the name before the number, %% already a single %
    std::string after;
    int32_t width = 0;            // digits at least; 0: not given
    bool zeroPad = true;          // %Nd pads with spaces, as printf does
    bool numberInFolder = false;  // a slash follows the number: lines get folders of their own
};

// Parses the pattern; false with the reason (another conversion, two numbers, a name part
// longer than a file system allows with numbers up to maxNumber digits).
bool ParseNumberPattern(const std::string& pattern, int32_t maxNumberDigits, NumberPattern& parsed,
                        std::string& error);
// The name of number: the pattern's width, else zero-padded to defaultWidth digits.
std::string NumberedName(const NumberPattern& pattern, int64_t number, int32_t defaultWidth);
// A sequence member's name (members 1 to 16, two digits unless the pattern sets a width):
// the pattern's number if it has one, else "-NN" before the extension (label-01.png).
std::string SequenceMemberName(const std::string& path, int32_t number);

// A buffer in front of a file descriptor. The first write error is kept and ends writing.
struct Sink {
    int descriptor = -1;
    int error = 0;  // errno of the first failed write; 0: none
    size_t used = 0;
    char buffer[65536];
};
void SinkWrite(Sink& sink, const void* bytes, size_t length);
inline void SinkWrite(Sink& sink, const std::string& text)
{
    SinkWrite(sink, text.data(), text.size());
}
// Writes out what is buffered; false on an error (kept in sink.error).
bool SinkFlush(Sink& sink);

// Where one output goes, looked at before anything is written:
// - standard output ("-") and devices, FIFOs and sockets are written in place;
// - a regular file or a new name is written to a temporary beside it and renamed over it
//   (keeping an existing file's mode and owner), so it appears whole or not at all; the
//   temporary's name is the file's own with a dot before and six characters after, or a
//   short one where that would be longer than the folder allows;
// - a regular file in a folder where no temporary can be made is rewritten in place, and
//   never lost: the image is made in memory first, the file's new length reserved on its
//   file system, and only then is the file overwritten, with the termination signals held
//   off; where no space can be reserved (the file system cannot, the disk is full, ulimit -f)
//   the file is left as it was;
// - a symbolic link is followed, and its target written as above.
struct OutputTarget {
    std::string name;       // as the user gave it, for messages
    std::string finalPath;  // the file that gets the bytes, links followed
    std::string temporary;  // non-empty: written here, renamed to finalPath
    int descriptor = -1;    // where the image is written
    int inPlace = -1;       // >= 0: the file rewritten in place; descriptor is then a file in
                            // memory that holds the image until it is placed
};

// Opens the target; when makeFolders, missing folders on the way are made first. Returns
// ExitOk, or ExitFile with "cannot write NAME: reason".
int32_t OpenOutput(const std::string& path, bool makeFolders, OutputTarget& target,
                   std::string& error);
// Flushes the sink into the target and puts the file in place. Returns ExitOk, or ExitFile
// with the reason (the temporary is then gone). The two halves, for outputs that appear
// together: CloseOutput flushes and closes, PlaceOutput renames the temporary into place
// (or rewrites the file in place).
int32_t CommitOutput(OutputTarget& target, Sink& sink, std::string& error);
int32_t CloseOutput(OutputTarget& target, Sink& sink, std::string& error);
int32_t PlaceOutput(OutputTarget& target, std::string& error);
// Puts closed outputs in place all or none (a sequence), with the termination signals held
// off meanwhile: the files they replace are kept aside (hard links, or renamed where a link
// cannot be made) until every one is in place, and put back if one fails; the files to be
// rewritten in place get their space first and are written last. Returns ExitOk, or
// ExitFile with the reason and what was left (every output is then abandoned).
int32_t PlaceOutputs(std::vector<OutputTarget>& targets, std::string& error);
// Closes the target and removes its temporary, if any.
void AbandonOutput(OutputTarget& target);

// Whether every part of path fits the name limit of the file system it is on (folders that
// do not exist yet count as their nearest existing parent's), and the whole the path limit.
// False with "File name too long" and the limit in error.
bool NameFits(const std::string& path, std::string& error);

// --sync: flushes the file systems of the files committed so far to disk. Returns ExitOk, or
// ExitFile with the reason.
int32_t SyncCommittedOutputs(std::string& error);

// Writes all of text to standard output. Returns ExitOk, or ExitFile with the reason.
int32_t WriteStandardOutput(const std::string& text, std::string& error);

// Makes sure descriptors 0, 1 and 2 are open, so that no file opened later takes their
// place: a closed one gets a descriptor on which every read and write fails.
void GuardStandardDescriptors();
// Whether standard input was closed when the tool started (it then reads as a folder).
bool StandardInputWasClosed();

#endif
