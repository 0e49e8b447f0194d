// SPDX-License-Identifier: MIT
// The bytes handed to the host calls for one data item: the user's data after escapes, and
// whether the library is to treat it as text.
#ifndef ECC200_TOOL_PAYLOAD_H
#define ECC200_TOOL_PAYLOAD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "options.h"

struct Payload {
    std::vector<uint8_t> data;  // the data as the library takes it
    bool text = false;          // UTF-8 text: the library writes it as ISO-8859-1 or ECI 26
    // Text whose escapes gave bytes that are no UTF-8 (\xHH beside the characters): the bytes
    // go as they are, behind ECI 26 when the characters need it, and -v names the treatment
    // (an Ecc200Treatment) the tool chose; -1 when the library chooses.
    int32_t treatment = -1;
    bool utf8Bytes = false;
};

// Turns one item of user data into a payload as the options ask (--chomp, --esc); text: the
// item is UTF-8 text (see DecodeUserData). Returns ExitOk, or ExitUsage for a bad escape,
// text that is not UTF-8 or empty data (without --allow-empty), with a message in error.
int32_t BuildPayload(const std::vector<uint8_t>& userData, bool text, const Options& options,
                     Payload& payload, std::string& error);

// Whether a data item is UTF-8 text: the command line's DATA and -d unless --binary or
// --eci; files, standard input and batch lines with --text.
bool DataIsText(const Options& options, bool fromCommandLine);

#endif
