// SPDX-License-Identifier: MIT
// ecc200_docs: the bash completion and the man page's option list, made from the tool's table
// of options, so that neither can drift from what the tool accepts.
//   ecc200_docs completion        the completion script (tools/ecc200/ecc200.bash)
//   ecc200_docs man PAGE          PAGE with the parts between its markers rebuilt: options,
//                                 escapes, exit status, examples
//   ecc200_docs readme README     README with its examples, escapes and exit codes rebuilt
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "data_text.h"
#include "ecc200_host.h"
#include "options.h"
#include "size_choice.h"

namespace {

const char* const ManBegin =
    ".\\\" OPTIONS BEGIN (made by ecc200_docs from the table of options)\n";
const char* const ManEnd = ".\\\" OPTIONS END\n";

// The other made parts: "NAME BEGIN" and "NAME END" markers in a roff comment (man page) or
// an HTML comment (README), whole lines.
std::string ManMarker(const char* name, const char* which)
{
    return std::string(".\\\" ") + name + " " + which +
           " (made by ecc200_docs from the tool's tables)\n";
}
std::string ReadmeMarker(const char* name, const char* which)
{
    return std::string("<!-- ") + name + " " + which +
           ": made by ecc200_docs from the tool's tables; edit them, not this -->\n";
}

// Replaces what lies between the markers; false when they are missing.
bool ReplaceBetween(std::string& page, const std::string& begin, const std::string& end,
                    const std::string& content)
{
    size_t from = page.find(begin);
    size_t to = page.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from) return false;
    from += begin.size();
    page = page.substr(0, from) + content + page.substr(to);
    return true;
}

// The longest side of any symbol the core draws: no size name holds a larger number.
int32_t LongestSide()
{
    int32_t longest = 0;
    for (int32_t i = 0; i < Ecc200SizeCount(); ++i) {
        Ecc200Size size = {};
        Ecc200GetSize(i, &size);
        longest = std::max<int32_t>(longest, std::max(size.rows, size.cols));
    }
    return longest;
}

// Text for roff: backslashes and minus signs escaped.
std::string Roff(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t lead = static_cast<uint8_t>(*p);
        if (*p == '\\') {
            out += "\\e";
        } else if (*p == '-') {
            out += "\\-";
        } else if (lead >= 0xC0) {
            // A UTF-8 character (the table's text is valid UTF-8): troff takes \[uXXXX].
            int32_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            uint32_t value = lead & (0x3Fu >> more);
            for (int32_t k = 0; k < more && p[1] != '\0'; ++k)
                value = (value << 6) | (static_cast<uint8_t>(*++p) & 0x3Fu);
            char escape[16];
            snprintf(escape, sizeof escape, "\\[u%04X]", static_cast<unsigned>(value));
            out += escape;
        } else {
            out += *p;
        }
    }
    // A line that starts with . or ' would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string ManOptions()
{
    std::string out;
    const OptionGroup groups[] = {OptionGroup::Input, OptionGroup::Symbol, OptionGroup::Output,
                                  OptionGroup::Batch, OptionGroup::Info};
    for (OptionGroup group : groups) {
        out += std::string(".SS ") + GroupTitle(group) + "\n";
        for (int32_t i = 0; i < OptionCount; ++i) {
            const OptionRow& option = OptionTable[i];
            if (option.group != group || option.help == nullptr) continue;
            out += ".TP\n";
            std::string names;
            if (option.shortName != 0)
                names += std::string("\\fB\\-") + option.shortName + "\\fR, ";
            names += std::string("\\fB\\-\\-") + Roff(option.longName) + "\\fR";
            // Aliases without help of their own follow their row.
            for (int32_t k = i + 1; k < OptionCount && OptionTable[k].help == nullptr; ++k) {
                if (OptionTable[k].shortName != 0)
                    names += std::string(", \\fB\\-") + OptionTable[k].shortName + "\\fR";
                names += std::string(", \\fB\\-\\-") + Roff(OptionTable[k].longName) + "\\fR";
            }
            if (option.value != nullptr)
                names += std::string(" \\fI") + Roff(option.value) + "\\fR";
            out += names + "\n" + Roff(option.help) + "\n";
        }
    }
    return out;
}

std::string ManEscapes()
{
    std::string out;
    for (int32_t i = 0; i < EscapeCount; ++i)
        out += std::string(".TP\n\\fB") + Roff(EscapeTable[i].written) + "\\fR\n" +
               Roff(EscapeTable[i].meaning) + "\n";
    return out;
}

std::string ManExitStatus()
{
    std::string out;
    for (int32_t i = 0; i < ExitCodeCount; ++i)
        out += std::string(".TP\n.B ") + ExitCodeTable[i].codes + "\n" +
               Roff(ExitCodeTable[i].meaning) + "\n";
    return out;
}

std::string ManExamples()
{
    std::string out;
    for (int32_t i = 0; i < HelpExampleCount; ++i) {
        out += std::string(".TP\n\\fB") + Roff(HelpExamples[i].command) + "\\fR\n" +
               Roff(HelpExamples[i].effect) + "\n";
    }
    return out;
}

// The README's first block of the tool's section: each example with its effect as a comment.
std::string ReadmeExamples()
{
    const size_t commentColumn = 47;
    std::string out = "```sh\n";
    for (int32_t i = 0; i < HelpExampleCount; ++i) {
        std::string line = HelpExamples[i].command;
        size_t columns = 0;
        for (char c : line) columns += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
        line.append(columns + 2 < commentColumn ? commentColumn - columns : 2, ' ');
        out += line + "# " + HelpExamples[i].effect + "\n";
    }
    return out + "```\n";
}

std::string ReadmeEscapes()
{
    std::string out = "Escapes of `--esc`:";
    for (int32_t i = 0; i < EscapeCount; ++i)
        out += std::string(i == 0 ? " " : "; ") + "`" + EscapeTable[i].written + "` " +
               EscapeTable[i].meaning;
    return out + ".\n";
}

std::string ReadmeExitCodes()
{
    std::string out = "Exit codes:";
    for (int32_t i = 0; i < ExitCodeCount; ++i)
        out += std::string(i == 0 ? " " : "; ") + ExitCodeTable[i].codes + " " +
               ExitCodeTable[i].meaning;
    return out + ". Every failure is one line on standard error.\n";
}

std::string Completion()
{
    std::string out =
        "# bash completion for ecc200. Made by ecc200_docs from the tool's table of options;\n"
        "# do not edit, rebuild it: ecc200_docs completion > tools/ecc200/ecc200.bash\n"
        "_ecc200()\n"
        "{\n"
        "    local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
        "    local prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "    case \"$prev\" in\n";
    std::string files;
    std::string free;
    for (int32_t i = 0; i < OptionCount; ++i) {
        const OptionRow& option = OptionTable[i];
        if (option.value == nullptr) continue;
        std::string names = std::string("--") + option.longName;
        if (option.shortName != 0) names = std::string("-") + option.shortName + "|" + names;
        std::string choices = option.choices;
        if (choices == "SIZES") {
            // Every name the tool's -s takes, asked of its own parser, so that no size is
            // listed twice or forgotten.
            choices = "auto";
            const int32_t longest = LongestSide();
            for (int32_t rows = 1; rows <= longest; ++rows) {
                for (int32_t cols = 1; cols <= longest; ++cols) {
                    std::string name = std::to_string(rows) + "x" + std::to_string(cols);
                    int32_t sizeIndex = -1;
                    if (ParseSizeName(name, sizeIndex)) choices += " " + name;
                }
            }
        }
        if (choices == "FILE") {
            files += (files.empty() ? "" : "|") + names;
        } else if (choices.empty()) {
            free += (free.empty() ? "" : "|") + names;
        } else {
            out += "        " + names + ")\n            COMPREPLY=($(compgen -W \"" + choices +
                   "\" -- \"$cur\"))\n            return ;;\n";
        }
    }
    out += "        " + files +
           ")\n            compopt -o filenames 2> /dev/null\n"
           "            COMPREPLY=($(compgen -f -- \"$cur\"))\n            return ;;\n";
    out += "        " + free + ")\n            return ;;\n";
    out += "    esac\n    if [[ \"$cur\" == -* ]]; then\n        COMPREPLY=($(compgen -W \"";
    std::string words;
    for (int32_t i = 0; i < OptionCount; ++i) {
        const OptionRow& option = OptionTable[i];
        if (!words.empty()) words += ' ';
        if (option.shortName != 0) words += std::string("-") + option.shortName + " ";
        words += std::string("--") + option.longName;
    }
    out += words + " --\" -- \"$cur\"))\n        return\n    fi\n";
    out += "    compopt -o filenames 2> /dev/null\n    COMPREPLY=($(compgen -f -- \"$cur\"))\n}\n";
    out += "complete -F _ecc200 ecc200\n";
    return out;
}

bool ReadFile(const char* path, std::string& text)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    if (argc == 2 && strcmp(argv[1], "completion") == 0) {
        out = Completion();
    } else if (argc == 3 && strcmp(argv[1], "man") == 0) {
        std::string page;
        if (!ReadFile(argv[2], page)) {
            fprintf(stderr, "ecc200_docs: cannot read %s\n", argv[2]);
            return 3;
        }
        size_t begin = page.find(ManBegin);
        size_t end = page.find(ManEnd);
        if (begin == std::string::npos || end == std::string::npos || end < begin) {
            fprintf(stderr, "ecc200_docs: %s has no OPTIONS markers\n", argv[2]);
            return 1;
        }
        begin += strlen(ManBegin);
        out = page.substr(0, begin) + ManOptions() + page.substr(end);
        const struct {
            const char* name;
            std::string content;
        } parts[] = {{"ESCAPES", ManEscapes()},
                     {"EXIT STATUS", ManExitStatus()},
                     {"EXAMPLES", ManExamples()}};
        for (const auto& part : parts) {
            if (!ReplaceBetween(out, ManMarker(part.name, "BEGIN"), ManMarker(part.name, "END"),
                                part.content)) {
                fprintf(stderr, "ecc200_docs: %s has no %s markers\n", argv[2], part.name);
                return 1;
            }
        }
    } else if (argc == 3 && strcmp(argv[1], "readme") == 0) {
        if (!ReadFile(argv[2], out)) {
            fprintf(stderr, "ecc200_docs: cannot read %s\n", argv[2]);
            return 3;
        }
        const struct {
            const char* name;
            std::string content;
        } parts[] = {{"EXAMPLES", ReadmeExamples()},
                     {"ESCAPES", ReadmeEscapes()},
                     {"EXIT CODES", ReadmeExitCodes()}};
        for (const auto& part : parts) {
            if (!ReplaceBetween(out, ReadmeMarker(part.name, "BEGIN"),
                                ReadmeMarker(part.name, "END"), part.content)) {
                fprintf(stderr, "ecc200_docs: %s has no %s markers\n", argv[2], part.name);
                return 1;
            }
        }
    } else {
        fputs("usage: ecc200_docs completion | ecc200_docs man PAGE | ecc200_docs readme README\n",
              stderr);
        return 2;
    }
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        fputs("ecc200_docs: cannot write standard output\n", stderr);
        return 3;
    }
    return 0;
}
