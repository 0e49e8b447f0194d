// SPDX-License-Identifier: MIT
// GS1 element strings: the bracketed form checked against the Application Identifiers in
// common use and turned into encoder bytes, GS (byte 29) standing for FNC1.
#include "gs1.h"

#include <string.h>

namespace {

// Serves both as the FNC1 in first position and as the separator behind elements of variable
// length.
constexpr uint8_t GroupSeparator = 29;

// Application Identifiers in common use, after the GS1 General Specifications. Format:
// components joined by '+'; each is N (digits) or X (GS1 character set 82) with a fixed
// length ("N14"), a maximum ("X..20") or a range ("N6..12"), and optionally ",csum" (the
// last digit is a GS1 check digit) or ",date" (YYMMDD). In an AI, 'n' stands for any digit
// and 'p' for the decimal point position 0 to 5.
struct Gs1AiRule {
    // Pattern of 2 to 4 characters, compared by AiMatches. Its length must equal that of the AI,
    // so "310" does not match "310p".
    const char* ai;
    // Read by ParseFormat at each check. Every component but the last has a fixed length, which
    // MatchFormat needs to know where the next one starts.
    const char* format;
    // Opens the messages about wrong data, as in "USE BY takes 6 digits, not 5".
    const char* title;
};
// For a 'p' row the last digit of the AI says how many decimals the data has: (3103)001250 is
// 1.250 kg.
const Gs1AiRule Gs1AiTable[] = {
    // ai      format              title
    {"00", "N18,csum", "SSCC"},
    {"01", "N14,csum", "GTIN"},
    {"02", "N14,csum", "CONTENT"},
    {"03", "N14,csum", "MTO GTIN"},
    {"10", "X..20", "BATCH/LOT"},
    {"11", "N6,date", "PROD DATE"},
    {"12", "N6,date", "DUE DATE"},
    {"13", "N6,date", "PACK DATE"},
    {"15", "N6,date", "BEST BEFORE"},
    {"16", "N6,date", "SELL BY"},
    {"17", "N6,date", "USE BY"},
    {"20", "N2", "VARIANT"},
    {"21", "X..20", "SERIAL"},
    {"22", "X..20", "CPV"},
    {"235", "X..28", "TPX"},
    {"240", "X..30", "ADDITIONAL ID"},
    {"241", "X..30", "CUST. PART No."},
    {"242", "N..6", "MTO VARIANT"},
    {"243", "X..20", "PCN"},
    {"250", "X..30", "SECONDARY SERIAL"},
    {"251", "X..30", "REF. TO SOURCE"},
    {"253", "N13,csum+X..17", "GDTI"},
    {"254", "X..20", "GLN EXTENSION COMPONENT"},
    {"255", "N13,csum+N..12", "GCN"},
    {"30", "N..8", "VAR. COUNT"},
    {"310p", "N6", "NET WEIGHT (kg)"},
    {"311p", "N6", "LENGTH (m)"},
    {"312p", "N6", "WIDTH (m)"},
    {"313p", "N6", "HEIGHT (m)"},
    {"314p", "N6", "AREA (m2)"},
    {"315p", "N6", "NET VOLUME (l)"},
    {"316p", "N6", "NET VOLUME (m3)"},
    {"320p", "N6", "NET WEIGHT (lb)"},
    {"321p", "N6", "LENGTH (in)"},
    {"322p", "N6", "LENGTH (ft)"},
    {"323p", "N6", "LENGTH (yd)"},
    {"324p", "N6", "WIDTH (in)"},
    {"325p", "N6", "WIDTH (ft)"},
    {"326p", "N6", "WIDTH (yd)"},
    {"327p", "N6", "HEIGHT (in)"},
    {"328p", "N6", "HEIGHT (ft)"},
    {"329p", "N6", "HEIGHT (yd)"},
    {"330p", "N6", "GROSS WEIGHT (kg)"},
    {"331p", "N6", "LENGTH (m), log"},
    {"332p", "N6", "WIDTH (m), log"},
    {"333p", "N6", "HEIGHT (m), log"},
    {"334p", "N6", "AREA (m2), log"},
    {"335p", "N6", "VOLUME (l), log"},
    {"336p", "N6", "VOLUME (m3), log"},
    {"337p", "N6", "KG PER m2"},
    {"340p", "N6", "GROSS WEIGHT (lb)"},
    {"341p", "N6", "LENGTH (in), log"},
    {"342p", "N6", "LENGTH (ft), log"},
    {"343p", "N6", "LENGTH (yd), log"},
    {"344p", "N6", "WIDTH (in), log"},
    {"345p", "N6", "WIDTH (ft), log"},
    {"346p", "N6", "WIDTH (yd), log"},
    {"347p", "N6", "HEIGHT (in), log"},
    {"348p", "N6", "HEIGHT (ft), log"},
    {"349p", "N6", "HEIGHT (yd), log"},
    {"350p", "N6", "AREA (in2)"},
    {"351p", "N6", "AREA (ft2)"},
    {"352p", "N6", "AREA (yd2)"},
    {"353p", "N6", "AREA (in2), log"},
    {"354p", "N6", "AREA (ft2), log"},
    {"355p", "N6", "AREA (yd2), log"},
    {"356p", "N6", "NET WEIGHT (t oz)"},
    {"357p", "N6", "NET VOLUME (oz)"},
    {"360p", "N6", "NET VOLUME (qt)"},
    {"361p", "N6", "NET VOLUME (gal)"},
    {"362p", "N6", "VOLUME (qt), log"},
    {"363p", "N6", "VOLUME (gal), log"},
    {"364p", "N6", "VOLUME (in3)"},
    {"365p", "N6", "VOLUME (ft3)"},
    {"366p", "N6", "VOLUME (yd3)"},
    {"367p", "N6", "VOLUME (in3), log"},
    {"368p", "N6", "VOLUME (ft3), log"},
    {"369p", "N6", "VOLUME (yd3), log"},
    {"37", "N..8", "COUNT"},
    {"390n", "N..15", "AMOUNT"},
    {"391n", "N3+N..15", "AMOUNT"},
    {"392n", "N..15", "PRICE"},
    {"393n", "N3+N..15", "PRICE"},
    {"394n", "N4", "PRCNT OFF"},
    {"395n", "N6", "PRICE/UoM"},
    {"400", "X..30", "ORDER NUMBER"},
    {"401", "X..30", "GINC"},
    {"402", "N17,csum", "GSIN"},
    {"403", "X..30", "ROUTE"},
    {"410", "N13,csum", "SHIP TO LOC"},
    {"411", "N13,csum", "BILL TO"},
    {"412", "N13,csum", "PURCHASE FROM"},
    {"413", "N13,csum", "SHIP FOR LOC"},
    {"414", "N13,csum", "LOC No."},
    {"415", "N13,csum", "PAY TO"},
    {"416", "N13,csum", "PROD/SERV LOC"},
    {"417", "N13,csum", "PARTY"},
    {"420", "X..20", "SHIP TO POST"},
    {"421", "N3+X..9", "SHIP TO POST"},
    {"422", "N3", "ORIGIN"},
    {"423", "N3..15", "COUNTRY - INITIAL PROCESS"},
    {"424", "N3", "COUNTRY - PROCESS"},
    {"425", "N3..15", "COUNTRY - DISASSEMBLY"},
    {"426", "N3", "COUNTRY - FULL PROCESS"},
    {"427", "X..3", "ORIGIN SUBDIVISION"},
    {"7001", "N13", "NSN"},
    {"7002", "X..30", "MEAT CUT"},
    {"7003", "N10", "EXPIRY TIME"},
    {"7004", "N..4", "ACTIVE POTENCY"},
    {"7005", "X..12", "CATCH AREA"},
    {"7006", "N6,date", "FIRST FREEZE DATE"},
    {"7007", "N6..12", "HARVEST DATE"},
    {"7008", "X..3", "AQUATIC SPECIES"},
    {"7009", "X..10", "FISHING GEAR TYPE"},
    {"7010", "X..2", "PROD METHOD"},
    {"7020", "X..20", "REFURB LOT"},
    {"7021", "X..20", "FUNC STAT"},
    {"7022", "X..20", "REV STAT"},
    {"7023", "X..30", "GIAI - ASSEMBLY"},
    {"703n", "N3+X..27", "PROCESSOR #"},
    {"7240", "X..20", "PROTOCOL"},
    {"8001", "N14", "DIMENSIONS"},
    {"8002", "X..20", "CMT No."},
    {"8003", "N14,csum+X..16", "GRAI"},
    {"8004", "X..30", "GIAI"},
    {"8005", "N6", "PRICE PER UNIT"},
    {"8006", "N14,csum+N4", "ITIP"},
    {"8007", "X..34", "IBAN"},
    {"8008", "N8..12", "PROD TIME"},
    {"8010", "X..30", "CPID"},
    {"8011", "N..12", "CPID SERIAL"},
    {"8012", "X..20", "VERSION"},
    {"8013", "X..25", "GMN"},
    {"8017", "N18,csum", "GSRN - PROVIDER"},
    {"8018", "N18,csum", "GSRN - RECIPIENT"},
    {"8019", "N..10", "SRIN"},
    {"8020", "X..25", "REF No."},
    {"8026", "N14,csum+N4", "ITIP CONTENT"},
    {"8110", "X..70", "COUPON"},
    {"8111", "N4", "POINTS"},
    {"8112", "X..70", "COUPON"},
    {"8200", "X..70", "PRODUCT URL"},
    {"90", "X..30", "INTERNAL"},
    {"91", "X..90", "INTERNAL"},
    {"92", "X..90", "INTERNAL"},
    {"93", "X..90", "INTERNAL"},
    {"94", "X..90", "INTERNAL"},
    {"95", "X..90", "INTERNAL"},
    {"96", "X..90", "INTERNAL"},
    {"97", "X..90", "INTERNAL"},
    {"98", "X..90", "INTERNAL"},
    {"99", "X..90", "INTERNAL"},
};

// Element lengths (AI and data together) that the GS1 General Specifications predefine by
// the AI's first two digits; such an element never takes an FNC1 separator.
struct PredefinedLength {
    // The first two digits of the AI, whatever its full length: "31" covers 3100 to 3169 and the
    // rest of that range.
    const char* start;
    // Counts the AI's own digits but not the brackets: "01" is 2 + 14 = 16, "31" is 4 + 6 = 10,
    // "41" is 3 + 13 = 16.
    int32_t length;
};
// Some starts here, such as "04" and "14", have no row in Gs1AiTable. They still take effect when
// the table check is off, because the length rule is applied in both cases.
const PredefinedLength PredefinedLengths[] = {
    // start  AI + data
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8}, {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4}, {"31", 10},
    {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
};

// GS1 character set 82: the only characters an X component may hold.
// Text of the input as a message shows it: printable ASCII as it is, any other byte as \xHH,
// so that a line break or a terminal control in the data never reaches the terminal.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        // char may be signed; without the cast a byte from 0x80 up could be negative and would not
        // give a valid index into Hex.
        const uint8_t u = static_cast<uint8_t>(c);
        if (u >= 32 && u <= 126) {
            shown += c;
        } else {
            static const char Hex[] = "0123456789ABCDEF";
            // The high half of the byte comes first: a line feed, byte 10, is shown as \x0A.
            shown += {'\\', 'x', Hex[u >> 4], Hex[u & 15]};
        }
    }
    return shown;
}

// The set is 62 letters and digits plus the 20 punctuation marks below. Space is not among them,
// although the general byte check in EncodeGs1ElementStrings lets it through.
bool IsCharacterSet82(uint8_t c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // strchr also finds the terminating NUL of the list, so byte 0 has to be excluded first.
    return c != 0 && strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr;
}

// Empty text passes; MatchFormat has checked the length before it asks.
bool IsDigits(const std::string& text)
{
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Compares position by position, with 'n' and 'p' as wildcards. It relies on ai holding digits
// only, which the bracket parser ensures.
bool AiMatches(const char* pattern, const std::string& ai)
{
    if (strlen(pattern) != ai.size()) return false;
    for (size_t i = 0; i < ai.size(); ++i) {
        char p = pattern[i];
        if (p == 'n') continue;
        if (p == 'p') {
            // Only the upper bound needs a test, since the character is known to be a digit: 3105
            // matches "310p", 3106 does not.
            if (ai[i] > '5') return false;
            continue;
        }
        if (p != ai[i]) return false;
    }
    return true;
}

// Returns the first row that matches, or null for an AI that the table does not hold; the caller
// turns that into an error.
const Gs1AiRule* FindAiRule(const std::string& ai)
{
    for (const Gs1AiRule& rule : Gs1AiTable) {
        if (AiMatches(rule.ai, ai)) return &rule;
    }
    return nullptr;
}

// Returns the full element length for the AI's first two digits, or 0 when none is predefined. 0
// also tells the caller that a separator is due before a following element.
int32_t PredefinedElementLength(const std::string& ai)
{
    for (const PredefinedLength& entry : PredefinedLengths) {
        if (ai.compare(0, 2, entry.start) == 0) return entry.length;
    }
    return 0;
}

// One component of a format: "N14,csum", "X..20", "N6..12", "N6,date".
struct FormatComponent {
    bool numeric = false;
    // Stays 1 for an open form such as "X..20": a component with only a maximum still needs one
    // character.
    int32_t minLength = 1;
    int32_t maxLength = 0;
    // Set by ",csum": the last digit of this component, not of the whole data, is checked.
    bool checkDigit = false;
    bool date = false;
};

// Splits at '+' and reads each piece. "N14,csum+X..16" gives a numeric component of exactly 14
// with a check digit, then a character component of 1 to 16. Formats come from Gs1AiTable alone; a
// row without a readable length would make std::stoi throw.
std::vector<FormatComponent> ParseFormat(const std::string& format)
{
    std::vector<FormatComponent> components;
    size_t start = 0;
    while (start <= format.size()) {
        size_t plus = format.find('+', start);
        std::string piece =
            format.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        FormatComponent component;
        component.numeric = piece[0] == 'N';
        size_t comma = piece.find(',');
        // Takes what stands between the type letter and the comma: in "N18,csum" the comma is at
        // 3, so 2 characters, "18", remain.
        std::string lengths =
            piece.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
        if (comma != std::string::npos) {
            std::string flag = piece.substr(comma + 1);
            component.checkDigit = flag == "csum";
            component.date = flag == "date";
        }
        size_t dots = lengths.find("..");
        if (dots == std::string::npos) {
            component.minLength = component.maxLength = std::stoi(lengths);
        } else {
            // "N6..12" gives 6 and 12. In "X..20" the dots come first, no minimum is written, and
            // it becomes 1.
            component.minLength = dots == 0 ? 1 : std::stoi(lengths.substr(0, dots));
            component.maxLength = std::stoi(lengths.substr(dots + 2));
        }
        components.push_back(component);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return components;
}

// Expects exactly six digits; MatchFormat checks length and digits before calling. On false, why
// holds the reason.
bool IsValidDate(const std::string& yymmdd, std::string& why)
{
    int32_t year = (yymmdd[0] - '0') * 10 + (yymmdd[1] - '0');
    int32_t month = (yymmdd[2] - '0') * 10 + (yymmdd[3] - '0');
    int32_t day = (yymmdd[4] - '0') * 10 + (yymmdd[5] - '0');
    static const int32_t monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        why = "month " + yymmdd.substr(2, 2) + " is not 01 to 12";
        return false;
    }
    // Day 00 means the end of the month.
    int32_t lastDay = monthDays[month - 1];
    // The table gives February 29 days, and this takes one away outside leap years. 240229 passes;
    // 250229 fails, as 25 % 4 is 1. Two-digit year 00 counts as a leap year.
    if (month == 2 && year % 4 != 0) lastDay = 28;
    if (day > lastDay) {
        why = "day " + yymmdd.substr(4, 2) + " is past the end of the month";
        return false;
    }
    return true;
}

// Checks data against the AI's format; false with the reason in why.
bool MatchFormat(const Gs1AiRule& rule, const std::string& data, std::string& why)
{
    // Works through the components from left to right, pos marking where the next one starts. In
    // each, length is checked before characters, and characters before check digit and date,
    // because the later steps do arithmetic on the digits and index into the part.
    std::vector<FormatComponent> components = ParseFormat(rule.format);
    size_t pos = 0;
    for (size_t k = 0; k < components.size(); ++k) {
        const FormatComponent& component = components[k];
        bool last = k + 1 == components.size();
        size_t left = data.size() - pos;
        // The last component takes everything left, so that data too long fails its length test;
        // an earlier one takes its fixed length. For "N14,csum+N4" with 17 digits, the first part
        // takes 14 and the second finds 3 where 4 are needed.
        size_t take = last ? left : static_cast<size_t>(component.maxLength);
        // Data that ends early gives a short part, which the length test below then reports.
        if (take > left) take = left;
        if (static_cast<int32_t>(take) < component.minLength ||
            static_cast<int32_t>(take) > component.maxLength) {
            // Words the allowed length as "6", "6 to 12" or "up to 20", depending on the
            // component's limits.
            std::string expected =
                component.minLength == component.maxLength
                    ? std::to_string(component.maxLength)
                    : (component.minLength > 1 ? std::to_string(component.minLength) + " to "
                                               : "up to ") +
                          std::to_string(component.maxLength);
            why = std::string(rule.title) + " takes " + expected +
                  (component.numeric ? " digits" : " characters") +
                  (components.size() > 1 ? " in part " + std::to_string(k + 1) : "") + ", not " +
                  std::to_string(last ? left : take);
            return false;
        }
        std::string part = data.substr(pos, take);
        if (component.numeric && !IsDigits(part)) {
            why = std::string(rule.title) + " takes digits only";
            return false;
        }
        if (!component.numeric) {
            for (char c : part) {
                if (!IsCharacterSet82(static_cast<uint8_t>(c))) {
                    why = std::string("character '") + c + "' is not in the GS1 character set";
                    return false;
                }
            }
        }
        // The part is known to be all digits here and, by the lengths of the csum rows, never
        // empty.
        if (component.checkDigit) {
            int32_t expected = Gs1CheckDigit(part.substr(0, part.size() - 1));
            if (part.back() - '0' != expected) {
                why = std::string("check digit is ") + part.back() + ", should be " +
                      std::to_string(expected);
                return false;
            }
        }
        if (component.date && !IsValidDate(part, why)) return false;
        pos += take;
    }
    if (pos != data.size()) {
        why = std::string(rule.title) + " data is too long";
        return false;
    }
    return true;
}

}  // namespace

// Weights the digits 3, 1, 3, ... from the right and returns what lifts the sum to a multiple of
// 10. For 0950110153000 the sum is 47, so the check digit is 3, as in 09501101530003. The input
// must be digits only.
int32_t Gs1CheckDigit(const std::string& digitsWithoutCheck)
{
    int32_t sum = 0;
    int32_t weight = 3;
    // Testing before the decrement lets the unsigned index reach 0 without wrapping round.
    for (size_t i = digitsWithoutCheck.size(); i-- > 0;) {
        sum += (digitsWithoutCheck[i] - '0') * weight;
        // Swaps between 3 and 1.
        weight = 4 - weight;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of 10.
    return (10 - sum % 10) % 10;
}

// Parses one element per pass, checks it and appends AI and data without brackets. "(10)AB12(21)7"
// gives GS, 10AB12, GS, 217, and readable becomes "(10)AB12 (21)7". On failure, bytes and readable
// may hold the part done so far, so the caller must not use them.
bool EncodeGs1ElementStrings(const std::vector<uint8_t>& text, bool checkTable,
                             std::vector<uint8_t>& bytes, std::string& readable, std::string& error)
{
    std::string input(text.begin(), text.end());
    bytes.clear();
    readable.clear();
    bytes.push_back(GroupSeparator);  // FNC1 in first position: the symbol carries GS1 data
    if (input.empty()) {
        error = "GS1: no element string given, e.g. (01)09501101530003(10)AB12";
        return false;
    }
    // An element starts at an opening bracket followed by 2 to 4 digits and the closing
    // bracket; its data runs to the next such start or the end. The first character sets the
    // brackets: "(01)..." or "[01]..." (in the second form, parentheses are ordinary data).
    // The test looks at most 6 characters ahead, so the whole parse is linear.
    const char open = input[0] == '[' ? '[' : '(';
    const char close = open == '[' ? ']' : ')';
    // On true, aiEnd is the index just behind the closing bracket; on false it is not written.
    // Brackets around anything but 2 to 4 digits, such as "(A)" or "(12345)", remain data, whereas
    // "(12)" inside data starts a new element.
    auto elementStartAt = [&](size_t pos, size_t& aiEnd) {
        if (pos >= input.size() || input[pos] != open) return false;
        size_t digits = 0;
        while (digits < 4 && pos + 1 + digits < input.size() && input[pos + 1 + digits] >= '0' &&
               input[pos + 1 + digits] <= '9') {
            ++digits;
        }
        if (digits < 2 || pos + 1 + digits >= input.size() || input[pos + 1 + digits] != close)
            return false;
        // Two brackets plus the digits: "(01)" at position 0 ends at 4.
        aiEnd = pos + digits + 2;
        return true;
    };
    size_t pos = 0;
    bool separatorDue = false;
    while (pos < input.size()) {
        size_t aiEnd = 0;
        if (!elementStartAt(pos, aiEnd)) {
            error = std::string("GS1: expected an AI in brackets such as ") +
                    (open == '[' ? "[01]" : "(01)") + " at position " + std::to_string(pos) +
                    ", found '" + Shown(input.substr(pos, 8)) + "'";
            return false;
        }
        // Leaves out both brackets: for "(01)" at position 0 the length is 4 - 0 - 2 = 2.
        std::string ai = input.substr(pos + 1, aiEnd - pos - 2);
        // The search starts right behind the bracket, so "(01)(10)X" gives the first element empty
        // data, which is refused below.
        size_t dataEnd = aiEnd;
        size_t nextAiEnd = 0;
        while (dataEnd < input.size() && !elementStartAt(dataEnd, nextAiEnd)) ++dataEnd;
        std::string data = input.substr(aiEnd, dataEnd - aiEnd);
        // Written with round brackets even when the input uses square ones; both readable and the
        // messages take this form.
        std::string element = "(" + ai + ")" + data;
        if (data.empty()) {
            error = "GS1 element (" + ai + ") has no data";
            return false;
        }
        // Runs with or without the AI table. Among others it refuses byte 29 in the data, which
        // would otherwise read as FNC1 and split the element.
        for (char c : data) {
            uint8_t u = static_cast<uint8_t>(c);
            if (u < 32 || u > 126) {
                // Quotes only the bracketed AI, since the data holds a byte that should not be
                // printed. The messages further down can quote the whole element because this
                // check has passed.
                error = "GS1 element " + element.substr(0, ai.size() + 2) + ": byte " +
                        std::to_string(u) + " cannot stand in GS1 data";
                return false;
            }
        }
        // Skipping the table leaves format, check digit and date untested; the byte check above
        // and the length rule below still apply.
        if (checkTable) {
            const Gs1AiRule* rule = FindAiRule(ai);
            if (rule == nullptr) {
                error = "GS1 element " + element + ": unknown Application Identifier (" + ai +
                        ") (--gs1-nocheck skips the AI table)";
                return false;
            }
            std::string why;
            if (!MatchFormat(*rule, data, why)) {
                error = "GS1 element " + element + ": " + why;
                return false;
            }
        }
        // Predefined lengths are the reader's rule for splitting without separators, so
        // they hold with or without the AI table.
        int32_t predefined = PredefinedElementLength(ai);
        // Counts AI and data as PredefinedLengths does. "(01)123" has 2 + 3 = 5 instead of 16 and
        // is refused.
        int32_t length = static_cast<int32_t>(ai.size() + data.size());
        if (predefined != 0 && length != predefined) {
            error = "GS1 element " + element + ": an element starting " + ai.substr(0, 2) + " is " +
                    std::to_string(predefined) + " characters long with its AI, not " +
                    std::to_string(length);
            return false;
        }
        // Added in front of the next element rather than behind the current one, so the last
        // element gets no trailing separator.
        if (separatorDue) bytes.push_back(GroupSeparator);
        bytes.insert(bytes.end(), ai.begin(), ai.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Depends on the predefined list, not on the format: 7003 has a fixed ten digits but is
        // not in the list, so a following element still gets a separator.
        separatorDue = predefined == 0;
        if (!readable.empty()) readable += ' ';
        readable += element;
        // dataEnd is the start of the next element or the end of the input. Empty data was
        // refused, so each pass moves forward.
        pos = dataEnd;
    }
    return true;
}
