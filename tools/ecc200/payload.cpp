// SPDX-License-Identifier: MIT
// The bytes handed to the host calls for one data item.
#include "payload.h"

#include "data_text.h"

namespace {

// ISO-8859-1 bytes as UTF-8.
std::vector<uint8_t> Utf8OfLatin1(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> text;
    for (uint8_t b : bytes) {
        if (b < 0x80) {
            text.push_back(b);
        } else {
            text.push_back(static_cast<uint8_t>(0xC0 | (b >> 6)));
            text.push_back(static_cast<uint8_t>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

}  // namespace

bool DataIsText(const Options& options, bool fromCommandLine)
{
    if (options.textInput) return true;
    return fromCommandLine && !options.binary && options.eci < 0 && !HasSegments(options);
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
    if (decoded.empty() && !options.allowEmpty) {
        error = "no data to encode (--allow-empty makes a symbol of nothing)";
        return ExitUsage;
    }
    // The library treats text itself; the escapes are the tool's, so their characters come
    // back to UTF-8 here (ISO-8859-1 text as its UTF-8 form, which the library writes as it
    // was).
    payload.text = text;
    if (treatment == TextTreatment::Latin1) decoded = Utf8OfLatin1(decoded);
    std::vector<uint8_t> checked;
    TextTreatment again = TextTreatment::Bytes;
    std::string ignored;
    if (text && !DecodeUserData(decoded, true, false, checked, again, ignored)) {
        payload.text = false;
        payload.treatment = static_cast<int32_t>(treatment);
        payload.utf8Bytes = treatment == TextTreatment::Utf8Eci;
    }
    payload.data.swap(decoded);
    return ExitOk;
}
