// SPDX-License-Identifier: MIT
// The bytes handed to the encoder for one data item: the user's data after escapes, GS1
// element strings and macro headers, and the raw prefix codewords in front of it.
#ifndef ECC200_TOOL_PAYLOAD_H
#define ECC200_TOOL_PAYLOAD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"

struct Payload {
    std::vector<uint8_t> data;    // bytes for the encoder; GS stands for FNC1 when gs1
    std::vector<uint8_t> prefix;  // ECI, reader programming, macro codewords
    bool gs1 = false;
    std::string description;  // for -v: the text's treatment, GS1 elements, macro, ECI
};

// Turns one item of user data into a payload as the options ask (--esc, --gs1, --eci,
// --reader-init, --macro); text: the item is UTF-8 text (see DecodeUserData). Returns ExitOk,
// ExitUsage for a bad escape, text that is not UTF-8 or empty data (without --allow-empty),
// or ExitData with a one-line message in error.
int32_t BuildPayload(const std::vector<uint8_t>& userData, bool text, const Options& options,
                     Payload& payload, std::string& error);

// Whether a data item is UTF-8 text: the command line's DATA and -d unless --binary or
// --eci; files, standard input and batch lines with --text.
bool DataIsText(const Options& options, bool fromCommandLine);

// The ECI designator as codewords: 241, then one to three codewords for 0..999999.
std::vector<uint8_t> EciCodewords(int32_t eci);

#endif
