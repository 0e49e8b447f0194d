// SPDX-License-Identifier: MIT
// ecc200_docs: the bash completion and the man page's option list, made from the tool's table
// of options, so that neither can drift from what the tool accepts.
//   ecc200_docs completion        the completion script (tools/ecc200/ecc200.bash)
//   ecc200_docs man PAGE          PAGE with the part between its OPTIONS markers rebuilt
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "ecc200_host.h"
#include "options.h"
#include "size_choice.h"

namespace {

const char* const ManBegin =
    ".\\\" OPTIONS BEGIN (made by ecc200_docs from the table of options)\n";
const char* const ManEnd = ".\\\" OPTIONS END\n";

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
        if (*p == '\\') out += "\\e";
        else if (*p == '-') out += "\\-";
        else out += *p;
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
            // An alias without help of its own follows its row.
            if (i + 1 < OptionCount && OptionTable[i + 1].help == nullptr) {
                names += std::string(", \\fB\\-\\-") + Roff(OptionTable[i + 1].longName) + "\\fR";
            }
            if (option.value != nullptr)
                names += std::string(" \\fI") + Roff(option.value) + "\\fR";
            out += names + "\n" + Roff(option.help) + "\n";
        }
    }
    return out;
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
    } else {
        fputs("usage: ecc200_docs completion | ecc200_docs man PAGE\n", stderr);
        return 2;
    }
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        fputs("ecc200_docs: cannot write standard output\n", stderr);
        return 3;
    }
    return 0;
}
