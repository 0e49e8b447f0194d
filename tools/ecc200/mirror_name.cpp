// SPDX-License-Identifier: MIT
// --mirror's file names: the data made safe as one name, in the folder and with the extension
// of -o.
#include "mirror_name.h"

#include <string.h>

std::string MirrorName(const std::string& outputPath, const std::vector<uint8_t>& data)
{
    size_t slash = outputPath.rfind('/');
    std::string folder = slash == std::string::npos ? "" : outputPath.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
    size_t dot = base.rfind('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
    std::string name;
    for (uint8_t byte : data) {
        bool unsafe = byte < 0x20 || byte == 0x7F || strchr("/\\:*?\"<>|", byte) != nullptr;
        name += unsafe ? '_' : static_cast<char>(byte);
    }
    if (name.size() > MirrorNameBytes) {
        size_t cut = MirrorNameBytes;
        // Back to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    if (name.empty()) name = "_";
    if (name[0] == '.') name[0] = '_';
    return folder + name + extension;
}
