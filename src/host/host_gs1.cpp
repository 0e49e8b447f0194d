// SPDX-License-Identifier: MIT
// GS1 element strings: the bracketed form checked against the Application Identifiers in
// common use and turned into the core's bytes, GS (byte 29) standing for FNC1.
#include "host/host.h"

#include <string.h>

namespace {

// Splits a bracketed string into elements, checks each one and writes its AI digits and data to
// the output without the brackets. HostGs1Bytes drives it in one forward pass: it finds where an
// element starts and ends, then matches it against Gs1AiTable if checks are asked for, then holds
// it to PredefinedLengths, and copies it last. A table row's format is text that ParseFormat turns
// into components, and MatchFormat walks the data along them. The checks build on each other:
// digits are confirmed before CheckDigitOf and IsValidDate do arithmetic on them. A refusal
// returns an error code, in most cases with its reason added to the caller's MessageLine.
constexpr uint8_t GroupSeparator = 29;

// Application Identifiers in common use, after the GS1 General Specifications. Format:
// components joined by '+'; each is N (digits) or X (GS1 character set 82) with a fixed
// length ("N14"), a maximum ("X..20") or a range ("N6..12"), and optionally ",csum" (the
// last digit is a GS1 check digit) or ",date" (YYMMDD). In an AI, 'n' stands for any digit
// and 'p' for the decimal point position 0 to 5.
// Text held in the rows themselves, so that the table is constant data without relocations.
struct Gs1AiRule {
    // Four pattern characters at most and the terminating zero, which AiMatches needs for strlen.
    char ai[5];
    // Holds 15 characters and the terminating zero; "N13,csum+X..17" takes 14 of them.
    char format[16];
    char title[28];
};
// No two rows match the same AI, so their order does not matter. A new row has to fit MatchFormat:
// a component of variable length can stand only in last place, because an earlier one is handed
// its maximum; ",csum" and ",date" belong on N components of fixed length, as their arithmetic
// needs digits and a date reads six of them; and ParseFormat stops after four components.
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
    char start[3];
    // Counts the AI's digits too: 16 for "01" is 2 + 14, and 10 for "31" is a four-digit AI such
    // as 3102 with 6 digits of data.
    int32_t length;
};
// Kept apart from Gs1AiTable because it also holds for unchecked input. It lists starts that have
// no row there (04, 14, 18, 19): with checks these are refused as unknown, without checks they
// must still have the length given here.
const PredefinedLength PredefinedLengths[] = {
    // start  AI + data
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8}, {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4}, {"31", 10},
    {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
};

// One piece of the input: text[from, from + length).
struct Piece {
    const uint8_t* text;
    int32_t length;
};

// GS1 character set 82: the only characters an X component may hold.
bool IsCharacterSet82(uint8_t c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // strchr also finds the terminating zero of its string, so without the test for 0 a zero byte
    // would count as a member of the set.
    return c != 0 && strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr;
}

bool IsDigitByte(uint8_t c) { return c >= '0' && c <= '9'; }

// Compares a table pattern with the digits between the brackets. Pattern "310p" matches 3102 and
// 3105 but not 3106, and not 310, whose length differs.
bool AiMatches(const char* pattern, Piece ai)
{
    // Equal lengths come first, so that the loop stays inside both the pattern and the AI, and a
    // short AI cannot match the beginning of a longer pattern.
    if (static_cast<int32_t>(strlen(pattern)) != ai.length) return false;
    for (int32_t i = 0; i < ai.length; i++) {
        const char p = pattern[i];
        if (p == 'n') continue;
        if (p == 'p') {
            if (ai.text[i] > '5') return false;
            continue;
        }
        if (p != static_cast<char>(ai.text[i])) return false;
    }
    return true;
}

// Returns a pointer into the constant table, which the caller does not own, or null for an AI
// without a row.
const Gs1AiRule* FindAiRule(Piece ai)
{
    for (const Gs1AiRule& rule : Gs1AiTable) {
        if (AiMatches(rule.ai, ai)) return &rule;
    }
    return nullptr;
}

// Reads two bytes of the AI without a length test, so the AI must have at least two digits, which
// elementStartAt ensures. The result 0 means that no length is predefined, and the caller then
// separates the element from the next one.
int32_t PredefinedElementLength(Piece ai)
{
    for (const PredefinedLength& entry : PredefinedLengths) {
        if (ai.text[0] == entry.start[0] && ai.text[1] == entry.start[1]) return entry.length;
    }
    return 0;
}

// One component of a format: "N14,csum", "X..20", "N6..12", "N6,date".
struct FormatComponent {
    bool numeric;
    int32_t minLength;
    int32_t maxLength;
    bool checkDigit;
    bool date;
};

// Moves p past the digits to the first other character, where ParseFormat goes on. Without a digit
// at p it returns 0 and leaves p in place.
int32_t ReadNumber(const char*& p)
{
    int32_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
    return value;
}

// The components of a format into components[0..3]; returns their count.
int32_t ParseFormat(const char* format, FormatComponent* components)
{
    int32_t count = 0;
    const char* p = format;
    // The limit of 4 is the size of the array that MatchFormat passes in.
    while (*p != 0 && count < 4) {
        // The minimum starts at 1, which is what "X..20" keeps: 1 to 20 characters. "N14" sets
        // both ends to 14, and "N6..12" gives 6 to 12.
        FormatComponent component = {*p == 'N', 1, 0, false, false};
        p++;
        if (p[0] == '.' && p[1] == '.') {
            p += 2;
            component.maxLength = ReadNumber(p);
        } else {
            component.minLength = ReadNumber(p);
            component.maxLength = component.minLength;
            if (p[0] == '.' && p[1] == '.') {
                p += 2;
                component.maxLength = ReadNumber(p);
            }
        }
        if (*p == ',') {
            p++;
            component.checkDigit = strncmp(p, "csum", 4) == 0;
            component.date = strncmp(p, "date", 4) == 0;
            // Both words, "csum" and "date", have four letters, so one step passes either and
            // leaves p at '+' or at the end.
            p += 4;
        }
        components[count++] = component;
        if (*p == '+') p++;
    }
    return count;
}

// Takes the digits without the check digit and returns what that digit should be. For
// 09501101530003 it gets the first 13 digits, whose weighted sum is 47, and returns 10 - 7 = 3,
// the last digit given. The bytes must already be known to be digits.
int32_t CheckDigitOf(const uint8_t* digits, int32_t count)
{
    int32_t sum = 0;
    int32_t weight = 3;
    // Runs from the right, since the weight 3 belongs to the digit next to the check digit
    // whatever the length of the number.
    for (int32_t i = count; i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        // Switches between 3 and 1.
        weight = 4 - weight;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

// Input as a message shows it: printable ASCII as it is, any other byte as \xHH, so that a
// line break or a terminal control in the data never reaches the terminal.
void AddPiece(MessageLine& message, Piece piece)
{
    static const char Hex[] = "0123456789ABCDEF";
    for (int32_t i = 0; i < piece.length; i++) {
        const uint8_t c = piece.text[i];
        // Room for the longest form, a backslash, 'x', two hex digits and the terminating zero:
        // byte 10 becomes \x0A.
        char shown[5] = {static_cast<char>(c), 0, 0, 0, 0};
        if (c < 32 || c > 126) {
            shown[0] = '\\';
            shown[1] = 'x';
            shown[2] = Hex[c >> 4];
            shown[3] = Hex[c & 15];
        }
        AddText(message, shown);
    }
}

void AddTwoDigits(MessageLine& message, const uint8_t* digits)
{
    AddPiece(message, Piece{digits, 2});
}

// Expects six bytes that MatchFormat has already found to be digits. 240229 passes, while 230229
// fails because 23 is not a multiple of 4; on failure the reason is added to message.
bool IsValidDate(const uint8_t* yymmdd, MessageLine& message)
{
    const int32_t year = (yymmdd[0] - '0') * 10 + (yymmdd[1] - '0');
    const int32_t month = (yymmdd[2] - '0') * 10 + (yymmdd[3] - '0');
    const int32_t day = (yymmdd[4] - '0') * 10 + (yymmdd[5] - '0');
    // February stands at its leap year length and is shortened below for other years.
    static const int32_t monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        AddText(message, "month ");
        AddTwoDigits(message, yymmdd + 2);
        AddText(message, " is not 01 to 12");
        return false;
    }
    // Day 00 means the end of the month.
    int32_t lastDay = monthDays[month - 1];
    // The two-digit year carries no century, so each multiple of 4 counts as a leap year, 00
    // included.
    if (month == 2 && year % 4 != 0) lastDay = 28;
    // There is no lower bound, which is what lets day 00 through.
    if (day > lastDay) {
        AddText(message, "day ");
        AddTwoDigits(message, yymmdd + 4);
        AddText(message, " is past the end of the month");
        return false;
    }
    return true;
}

// Checks data against the AI's format; false with the reason added to message.
bool MatchFormat(const Gs1AiRule& rule, Piece data, MessageLine& message)
{
    // Same size as the limit in ParseFormat.
    FormatComponent components[4];
    const int32_t count = ParseFormat(rule.format, components);
    int32_t pos = 0;
    for (int32_t k = 0; k < count; k++) {
        const FormatComponent& component = components[k];
        const bool last = k + 1 == count;
        const int32_t left = data.length - pos;
        // The last component gets all that is left, so surplus data shows up as too long there; an
        // earlier one gets its fixed length. For AI 3912 with "9781250", format "N3+N..15", part 1
        // takes 978 and part 2 the remaining 1250.
        int32_t take = last ? left : component.maxLength;
        // Data that ends early is cut to what is there, so that nothing past its end is read and
        // the length test below reports it: "97" for the same format gives "takes 3 digits in part
        // 1, not 2".
        if (take > left) take = left;
        if (take < component.minLength || take > component.maxLength) {
            AddText(message, rule.title);
            AddText(message, " takes ");
            if (component.minLength == component.maxLength) {
                AddNumber(message, component.maxLength);
            } else {
                if (component.minLength > 1) {
                    AddNumber(message, component.minLength);
                    AddText(message, " to ");
                } else {
                    AddText(message, "up to ");
                }
                AddNumber(message, component.maxLength);
            }
            AddText(message, component.numeric ? " digits" : " characters");
            if (count > 1) {
                AddText(message, " in part ");
                AddNumber(message, k + 1);
            }
            AddText(message, ", not ");
            AddNumber(message, last ? left : take);
            return false;
        }
        const uint8_t* part = data.text + pos;
        for (int32_t i = 0; i < take; i++) {
            if (component.numeric && !IsDigitByte(part[i])) {
                AddText(message, rule.title);
                AddText(message, " takes digits only");
                return false;
            }
            if (!component.numeric && !IsCharacterSet82(part[i])) {
                // Can be shown without escaping, because HostGs1Bytes has refused bytes outside 32
                // to 126 before this point. What arrives here is printable but outside the set,
                // such as '#' or a space.
                const char shown[2] = {static_cast<char>(part[i]), 0};
                AddText(message, "character '");
                AddText(message, shown);
                AddText(message, "' is not in the GS1 character set");
                return false;
            }
        }
        if (component.checkDigit) {
            // Leaves the last digit out of the sum, as that is the one being checked.
            const int32_t expected = CheckDigitOf(part, take - 1);
            if (part[take - 1] - '0' != expected) {
                const char shown[2] = {static_cast<char>(part[take - 1]), 0};
                AddText(message, "check digit is ");
                AddText(message, shown);
                AddText(message, ", should be ");
                AddNumber(message, expected);
                return false;
            }
        }
        // Comes after the digit loop, since IsValidDate subtracts '0' from each byte without
        // looking at it.
        if (component.date && !IsValidDate(part, message)) return false;
        pos += take;
    }
    if (pos != data.length) {
        AddText(message, rule.title);
        AddText(message, " data is too long");
        return false;
    }
    return true;
}

// "GS1 element (10)ABC: " and the like, the element shown as written in parentheses.
void AddElement(MessageLine& message, Piece ai, Piece data)
{
    AddText(message, "GS1 element (");
    AddPiece(message, ai);
    AddText(message, ")");
    AddPiece(message, data);
}

}  // namespace

// Writes the elements to bytes and counts them in elements; written is the number of bytes used.
// "[01]09501101530003[10]AB12" gives GS, 0109501101530003 and 10AB12: 23 bytes and 2 elements. On
// an error return both counts stand at what was finished before it, so the output is usable only
// with ECC200_OK. When capacity runs out, ECC200_ERROR_TOO_LONG is returned without adding to
// message.
int32_t HostGs1Bytes(const uint8_t* text, int32_t length, bool checked, uint8_t* bytes,
                     int32_t capacity, int32_t& written, int32_t& elements, MessageLine& message)
{
    written = 0;
    elements = 0;
    // Has to come before text[0] is read below.
    if (length <= 0) {
        AddText(message, "GS1: no element string given, e.g. [01]09501101530003[10]AB12");
        return ECC200_ERROR_BAD_GS1;
    }
    // An element starts at an opening bracket followed by 2 to 4 digits and the closing
    // bracket; its data runs to the next such start or the end. The first character sets the
    // brackets: "(01)..." or "[01]..." (in the second form, parentheses are ordinary data).
    // The test looks at most 6 characters ahead, so the whole parse is linear.
    const uint8_t open = text[0] == '[' ? '[' : '(';
    const uint8_t close = open == '[' ? ']' : ')';
    // Sets aiEnd to the position behind the closing bracket, and only when it returns true. "(1)"
    // and "(12345)" have the wrong number of digits and stay data, but "(99)" inside data in the
    // parentheses form begins a new element; the square form avoids that.
    auto elementStartAt = [&](int32_t pos, int32_t& aiEnd) {
        if (pos >= length || text[pos] != open) return false;
        int32_t digits = 0;
        while (digits < 4 && pos + 1 + digits < length && IsDigitByte(text[pos + 1 + digits]))
            digits++;
        if (digits < 2 || pos + 1 + digits >= length || text[pos + 1 + digits] != close)
            return false;
        aiEnd = pos + digits + 2;
        return true;
    };
    // Every output byte goes through here, so written cannot pass capacity.
    auto put = [&](uint8_t b) {
        if (written >= capacity) return false;
        bytes[written++] = b;
        return true;
    };
    if (!put(GroupSeparator)) return ECC200_ERROR_TOO_LONG;  // FNC1 in first position
    int32_t pos = 0;
    bool separatorDue = false;
    while (pos < length) {
        int32_t aiEnd = 0;
        // Can fail only at position 0: later rounds begin where the search for the data's end
        // stopped, which is at an element start.
        if (!elementStartAt(pos, aiEnd)) {
            AddText(message, "GS1: expected an AI in brackets such as ");
            AddText(message, open == '[' ? "[01]" : "(01)");
            AddText(message, " at position ");
            AddNumber(message, pos);
            AddText(message, ", found '");
            // Shows at most 8 bytes of the input and stops at its end.
            AddPiece(message, Piece{text + pos, length - pos < 8 ? length - pos : 8});
            AddText(message, "'");
            return ECC200_ERROR_BAD_GS1;
        }
        // Leaves out both brackets: for "[01]" at position 0, aiEnd is 4 and the AI is the 2 bytes
        // from position 1.
        const Piece ai = {text + pos + 1, aiEnd - pos - 2};
        int32_t dataEnd = aiEnd;
        int32_t nextAiEnd = 0;
        while (dataEnd < length && !elementStartAt(dataEnd, nextAiEnd)) dataEnd++;
        const Piece data = {text + aiEnd, dataEnd - aiEnd};
        // Happens when the next element start or the end of the input follows the closing bracket
        // directly, as in "(10)(21)5".
        if (data.length == 0) {
            AddText(message, "GS1 element (");
            AddPiece(message, ai);
            AddText(message, ") has no data");
            return ECC200_ERROR_BAD_GS1;
        }
        for (int32_t i = 0; i < data.length; i++) {
            const uint8_t u = data.text[i];
            // Applies with and without the table. It also refuses byte 29 in the data, so each GS
            // in the output is one that this function placed.
            if (u < 32 || u > 126) {
                AddText(message, "GS1 element (");
                AddPiece(message, ai);
                AddText(message, "): byte ");
                AddNumber(message, u);
                AddText(message, " cannot stand in GS1 data");
                return ECC200_ERROR_BAD_GS1;
            }
        }
        if (checked) {
            const Gs1AiRule* rule = FindAiRule(ai);
            if (rule == nullptr) {
                AddElement(message, ai, data);
                AddText(message, ": unknown Application Identifier (");
                AddPiece(message, ai);
                AddText(message, ") (GS1 without checks skips the AI table)");
                return ECC200_ERROR_BAD_GS1;
            }
            // The element's heading goes into a copy, because it is wanted only if MatchFormat
            // fails; message takes over the copy in that case.
            MessageLine why = message;
            AddElement(why, ai, data);
            AddText(why, ": ");
            if (!MatchFormat(*rule, data, why)) {
                message = why;
                return ECC200_ERROR_BAD_GS1;
            }
            // Ends the text again at the length message had before this element's check, so that a
            // passed check leaves no heading behind it.
            if (message.capacity > 0) message.text[message.used] = 0;
        }
        // Predefined lengths are the reader's rule for splitting without separators, so
        // they hold with or without the AI table.
        const int32_t predefined = PredefinedElementLength(ai);
        const int32_t elementLength = ai.length + data.length;
        // Unchecked input can fail here as well: "(01)123" is 5 characters with its AI, not 16. A
        // reader that splits by length would otherwise take bytes of the next element into this
        // one.
        if (predefined != 0 && elementLength != predefined) {
            AddElement(message, ai, data);
            AddText(message, ": an element starting ");
            AddTwoDigits(message, ai.text);
            AddText(message, " is ");
            AddNumber(message, predefined);
            AddText(message, " characters long with its AI, not ");
            AddNumber(message, elementLength);
            return ECC200_ERROR_BAD_GS1;
        }
        // The separator that an element needs is written in front of the next one, so the last
        // element gets none. "[10]AB12[01]09501101530003" has a GS after AB12 and takes 24 bytes,
        // one more than the other order.
        if (separatorDue && !put(GroupSeparator)) return ECC200_ERROR_TOO_LONG;
        for (int32_t i = 0; i < ai.length; i++) {
            if (!put(ai.text[i])) return ECC200_ERROR_TOO_LONG;
        }
        for (int32_t i = 0; i < data.length; i++) {
            if (!put(data.text[i])) return ECC200_ERROR_TOO_LONG;
        }
        // The predefined lengths decide here, not the format in the AI table: 422 has exactly
        // three digits of data, but no entry starts with "42", so a separator follows it if
        // another element does.
        separatorDue = predefined == 0;
        elements++;
        pos = dataEnd;
    }
    return ECC200_OK;
}
