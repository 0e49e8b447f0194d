// SPDX-License-Identifier: MIT
// The bytes handed to the encoder for one data item, and the prefix codewords in front.
#include "payload.h"

#include <stdio.h>

#include "gs1.h"

namespace {

// Codewords of ISO/IEC 16022 that a prefix writes in front of the data.
constexpr uint8_t CodewordReaderProgramming = 234;
constexpr uint8_t CodewordMacro05 = 236;
constexpr uint8_t CodewordMacro06 = 237;
constexpr uint8_t CodewordEci = 241;

// The envelope that Macro 05 and 06 stand for: "[)>" RS "05" GS ... RS EOT.
const uint8_t Macro05Header[] = {'[', ')', '>', 30, '0', '5', 29};
const uint8_t Macro06Header[] = {'[', ')', '>', 30, '0', '6', 29};
const uint8_t MacroTrailer[] = {30, 4};

bool HasEnvelope(const std::vector<uint8_t>& data, const uint8_t* header)
{
    const size_t headerLength = sizeof Macro05Header;
    const size_t trailerLength = sizeof MacroTrailer;
    if (data.size() < headerLength + trailerLength) return false;
    for (size_t i = 0; i < headerLength; ++i) {
        if (data[i] != header[i]) return false;
    }
    for (size_t i = 0; i < trailerLength; ++i) {
        if (data[data.size() - trailerLength + i] != MacroTrailer[i]) return false;
    }
    return true;
}

std::vector<uint8_t> StripEnvelope(const std::vector<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin() + sizeof Macro05Header, data.end() - sizeof MacroTrailer);
}

int32_t HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ApplyEscapes(const std::vector<uint8_t>& text, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) {
            error = "escape at position " + std::to_string(i) + " is cut off (write \\\\ for a backslash)";
            return false;
        }
        uint8_t c = text[++i];
        switch (c) {
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 't': bytes.push_back('\t'); break;
        case '\\': bytes.push_back('\\'); break;
        case 'G': bytes.push_back(29); break;
        case '0': bytes.push_back(0); break;
        case 'x': {
            int32_t high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            int32_t low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "escape \\x at position " + std::to_string(i - 1) + " needs two hex digits";
                return false;
            }
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
            i += 2;
            break;
        }
        default: {
            char shown[8];
            snprintf(shown, sizeof shown, c >= 32 && c < 127 ? "\\%c" : "\\x%02X", c);
            error = std::string("unknown escape ") + shown + " at position " + std::to_string(i - 1) +
                    " (known: \\n \\r \\t \\\\ \\xHH \\G \\0)";
            return false;
        }
        }
    }
    return true;
}

std::vector<uint8_t> EciCodewords(int32_t eci)
{
    std::vector<uint8_t> codewords = {CodewordEci};
    if (eci <= 126) {
        codewords.push_back(static_cast<uint8_t>(eci + 1));
    } else if (eci <= 16382) {
        codewords.push_back(static_cast<uint8_t>((eci - 127) / 254 + 128));
        codewords.push_back(static_cast<uint8_t>((eci - 127) % 254 + 1));
    } else {
        codewords.push_back(static_cast<uint8_t>((eci - 16383) / 64516 + 192));
        codewords.push_back(static_cast<uint8_t>(((eci - 16383) / 254) % 254 + 1));
        codewords.push_back(static_cast<uint8_t>((eci - 16383) % 254 + 1));
    }
    return codewords;
}

int32_t BuildPayload(const std::vector<uint8_t>& userData, const Options& options, Payload& payload,
                     std::string& error)
{
    payload = Payload();
    std::vector<uint8_t> data = userData;
    if (options.chomp && !data.empty() && data.back() == '\n') {
        data.pop_back();
        if (!data.empty() && data.back() == '\r') data.pop_back();
    }
    if (options.escapes) {
        std::vector<uint8_t> unescaped;
        if (!ApplyEscapes(data, unescaped, error)) return ExitData;
        data.swap(unescaped);
    }
    if (options.gs1) {
        std::string readable;
        if (!EncodeGs1ElementStrings(data, options.gs1Check, payload.data, readable, error)) return ExitData;
        payload.gs1 = true;
        payload.description = "GS1 " + readable;
        return ExitOk;
    }
    if (options.readerInit) {
        payload.prefix.push_back(CodewordReaderProgramming);
        payload.description = "reader programming";
    }
    MacroUse macro = options.macro;
    if (macro == MacroUse::Detect) {
        if (HasEnvelope(data, Macro05Header)) macro = MacroUse::Macro05;
        else if (HasEnvelope(data, Macro06Header)) macro = MacroUse::Macro06;
        else macro = MacroUse::None;
        if (macro == MacroUse::None) payload.description = "no Macro 05/06 envelope found in the data";
        else data = StripEnvelope(data);
    }
    if (macro == MacroUse::Macro05) {
        payload.prefix.push_back(CodewordMacro05);
        payload.description = "Macro 05";
    } else if (macro == MacroUse::Macro06) {
        payload.prefix.push_back(CodewordMacro06);
        payload.description = "Macro 06";
    }
    if (options.eci >= 0) {
        std::vector<uint8_t> eci = EciCodewords(options.eci);
        payload.prefix.insert(payload.prefix.end(), eci.begin(), eci.end());
        if (!payload.description.empty()) payload.description += ", ";
        payload.description += "ECI " + std::to_string(options.eci);
    }
    payload.data.swap(data);
    return ExitOk;
}
