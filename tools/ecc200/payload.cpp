// SPDX-License-Identifier: MIT
// The bytes handed to the encoder for one data item, and the prefix codewords in front.
#include "payload.h"

#include <stdio.h>

#include "data_text.h"
#include "encodation/encodation.h"
#include "gs1.h"

namespace {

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
    return std::vector<uint8_t>(data.begin() + sizeof Macro05Header,
                                data.end() - sizeof MacroTrailer);
}

}  // namespace

std::vector<uint8_t> EciCodewords(int32_t eci)
{
    std::vector<uint8_t> codewords = {EciCodeword};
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

bool DataIsText(const Options& options, bool fromCommandLine)
{
    if (options.textInput) return true;
    return fromCommandLine && !options.binary && options.eci < 0;
}

int32_t BuildPayload(const std::vector<uint8_t>& userData, bool text, const Options& options,
                     Payload& payload, std::string& error)
{
    payload = Payload();
    std::vector<uint8_t> data = userData;
    if (options.chomp && !data.empty() && data.back() == '\n') {
        data.pop_back();
        if (!data.empty() && data.back() == '\r') data.pop_back();
    }
    TextTreatment treatment = TextTreatment::Bytes;
    std::vector<uint8_t> decoded;
    if (!DecodeUserData(data, text, options.escapes, decoded, treatment, error)) return ExitUsage;
    data.swap(decoded);
    if (data.empty() && !options.allowEmpty) {
        error = "no data to encode (--allow-empty makes a symbol of nothing)";
        return ExitUsage;
    }
    if (treatment == TextTreatment::Utf8Eci && options.sequenceCount != 0) {
        error =
            "this text needs UTF-8 behind ECI 26, which a sequence cannot carry; --binary writes its bytes without";
        return ExitUsage;
    }
    if (text) payload.description = TreatmentName(treatment);
    if (options.gs1) {
        std::string readable;
        if (!EncodeGs1ElementStrings(data, options.gs1Check, payload.data, readable, error))
            return ExitData;
        payload.gs1 = true;
        payload.description = "GS1 " + readable;
        if (options.gsSeparator && !payload.data.empty()) {
            // --gssep: FNC1 leads as a codeword of its own and the separators stay GS bytes.
            payload.prefix.push_back(Fnc1Codeword);
            payload.data.erase(payload.data.begin());
            payload.gs1 = false;
            payload.description += ", GS separators";
        }
        return ExitOk;
    }
    auto note = [&](const std::string& what) {
        if (!payload.description.empty()) payload.description += ", ";
        payload.description += what;
    };
    if (options.readerInit) {
        payload.prefix.push_back(ReaderProgrammingCodeword);
        note("reader programming");
    }
    MacroUse macro = options.macro;
    if (macro == MacroUse::Detect) {
        if (HasEnvelope(data, Macro05Header)) macro = MacroUse::Macro05;
        else if (HasEnvelope(data, Macro06Header)) macro = MacroUse::Macro06;
        else macro = MacroUse::None;
        if (macro == MacroUse::None) note("no Macro 05/06 envelope found in the data");
        else data = StripEnvelope(data);
    }
    if (macro == MacroUse::Macro05) {
        payload.prefix.push_back(Macro05Codeword);
        note("Macro 05");
    } else if (macro == MacroUse::Macro06) {
        payload.prefix.push_back(Macro06Codeword);
        note("Macro 06");
    }
    int32_t eci = treatment == TextTreatment::Utf8Eci ? EciUtf8 : options.eci;
    if (eci >= 0) {
        std::vector<uint8_t> codewords = EciCodewords(eci);
        payload.prefix.insert(payload.prefix.end(), codewords.begin(), codewords.end());
        if (treatment != TextTreatment::Utf8Eci) note("ECI " + std::to_string(eci));
    }
    payload.data.swap(data);
    return ExitOk;
}
