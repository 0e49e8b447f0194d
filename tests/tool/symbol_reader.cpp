// SPDX-License-Identifier: MIT
// Test helper: loads the tool's output files as grey images and reads their symbols.
#include "symbol_reader.h"

#include <ctype.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// Each byte goes through uint8_t before it is widened, because a plain char may be signed and a
// byte of 0x80 or more would then smear ones over the higher bits. The caller makes sure that pos
// + 3 lies inside the string. The bytes 00 00 01 2C give 300.
uint32_t BigEndian32(const std::string& bytes, size_t pos)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 3]));
}

// Skips whitespace and # comments in a PBM header, then reads a number.
bool PbmNumber(const std::string& file, size_t& pos, int& value)
{
    // Whitespace and comments may alternate, so one pass skips a run of whitespace and at most one
    // comment. It stops on the comment's line break, which the next pass takes as whitespace.
    for (;;) {
        while (pos < file.size() && isspace(static_cast<unsigned char>(file[pos]))) ++pos;
        if (pos < file.size() && file[pos] == '#') {
            while (pos < file.size() && file[pos] != '\n') ++pos;
            continue;
        }
        break;
    }
    // A sign, a letter or the end of the file fails here, with value still untouched.
    if (pos >= file.size() || !isdigit(static_cast<unsigned char>(file[pos]))) return false;
    value = 0;
    while (pos < file.size() && isdigit(static_cast<unsigned char>(file[pos])))
        value = value * 10 + (file[pos++] - '0');
    // pos stays on the first byte behind the digits. The loaders rely on this: after the last
    // header number they step over exactly one byte to reach the pixels.
    return true;
}

// Module rows (1 dark) as scale x scale pixels each, without a quiet zone.
GreyImage FromModules(const std::vector<std::vector<uint8_t>>& rows, int scale)
{
    const int rowCount = static_cast<int>(rows.size());
    // The first row sets the width for all. Both callers refuse rows of unequal length beforehand,
    // since the flattened array below has no row boundaries of its own.
    const int colCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    std::vector<uint8_t> modules;
    for (const std::vector<uint8_t>& row : rows)
        modules.insert(modules.end(), row.begin(), row.end());
    GreyImage image;
    image.pixels =
        RenderSymbol(modules.data(), rowCount, colCount, 0, scale, &image.width, &image.height);
    return image;
}

// Runs a renderer that writes pngPath, loads that PNG and removes it.
bool RenderThenLoad(const std::string& command, const char* program, const char* package,
                    const std::string& pngPath, GreyImage& image, std::string& why)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        why = std::string("cannot run ") + program;
        return false;
    }
    // The pipe is read to its end before pclose, so that a program with much to say does not block
    // on a full pipe. The text is kept for the error message.
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The shell's own status for a command it cannot find is nonzero too, hence the install hint
    // in the message.
    if (pclose(pipe) != 0) {
        why = std::string(program) + " failed (install " + package + "): " + output;
        return false;
    }
    // A zero exit status alone does not prove that the picture exists, so a missing file gets its
    // own message.
    FILE* file = fopen(pngPath.c_str(), "rb");
    if (file == nullptr) {
        why = std::string(program) + " wrote no " + pngPath;
        return false;
    }
    std::string png;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) png.append(buffer, n);
    fclose(file);
    // The PNG is in memory by now, so the file can go before decoding and is removed whether or
    // not LoadPng succeeds.
    unlink(pngPath.c_str());
    return LoadPng(png, image, why);
}

// Runs a shell command; false with its output when it fails.
bool RunConverter(const std::string& command, const char* program, const char* package,
                  std::string& why)
{
    // The command's own redirections stay its own; what it says on stderr comes here.
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        why = std::string("cannot run ") + program;
        return false;
    }
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pclose(pipe) != 0) {
        why = std::string(program) + " failed (install " + package + "): " + output;
        return false;
    }
    return true;
}

// Appends to bytes rather than replacing them, so callers pass an empty string. An empty file
// still counts as read; ConvertThenLoad therefore tests the alpha data for emptiness itself.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
    return true;
}

// A netpbm converter (bmptopnm, giftopnm, tifftopnm, pcxtoppm) to PNM, loaded as grey; an
// alpha channel that tifftopnm writes beside it puts the image on white.
bool ConvertThenLoad(const std::string& path, const char* program, GreyImage& image,
                     std::string& why)
{
    // Both scratch names are built from the input path, so they land in the input's own folder.
    const std::string pnmPath = path + ".converted.pnm";
    const std::string alphaPath = path + ".alpha.pgm";
    std::string command = std::string(program) + " '" + path + "' > '" + pnmPath + "'";
    if (strcmp(program, "tifftopnm") == 0)
        command = std::string(program) + " -alphaout='" + alphaPath + "' '" + path + "' > '" +
                  pnmPath + "'";
    std::string pnm;
    // The steps run left to right and stop at the first failure, so a failed conversion is never
    // parsed.
    bool ok = RunConverter(command, program, "netpbm", why) && ReadWhole(pnmPath, pnm) &&
              LoadPnm(pnm, image, why);
    unlink(pnmPath.c_str());
    std::string alpha;
    GreyImage coverage;
    // The alpha file is optional: ok is already settled, and an absent or empty file leaves the
    // image as it is. Both sizes must agree because the loop uses one index for the two pixel
    // arrays.
    if (ok && ReadWhole(alphaPath, alpha) && !alpha.empty() && LoadPnm(alpha, coverage, why) &&
        coverage.width == image.width && coverage.height == image.height) {
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const int a = coverage.pixels[i];
            // Blends over white by coverage: 255 keeps the pixel, 0 makes it 255. Grey 100 at
            // coverage 51 becomes (100 * 51 + 255 * 204) / 255 = 224.
            image.pixels[i] = static_cast<uint8_t>((image.pixels[i] * a + 255 * (255 - a)) / 255);
        }
    }
    unlink(alphaPath.c_str());
    return ok;
}

}  // namespace

bool LoadPnm(const std::string& file, GreyImage& image, std::string& why)
{
    // P4 packs eight pixels in a byte and has no maximum value in its header, so it takes a loader
    // of its own; the rest of this function handles one byte per sample.
    if (file.compare(0, 2, "P4") == 0) return LoadPbm(file, image, why);
    const bool grey = file.compare(0, 2, "P5") == 0;
    if (!grey && file.compare(0, 2, "P6") != 0) {
        why = "not a binary PNM (P4, P5 or P6)";
        return false;
    }
    size_t pos = 2;
    int width = 0;
    int height = 0;
    int most = 0;
    // A maximum of 255 means one byte per sample, which the size check and the indexing below
    // assume. The test on pos guarantees that the separator byte skipped next exists.
    if (!PbmNumber(file, pos, width) || !PbmNumber(file, pos, height) ||
        !PbmNumber(file, pos, most) || most != 255 || pos >= file.size()) {
        why = "bad PNM header (8-bit samples expected)";
        return false;
    }
    // Just one byte is skipped, not a run of whitespace: a sample may itself have the value of a
    // space or a line break.
    ++pos;
    const size_t samples = grey ? 1 : 3;
    // The match must be exact, so trailing bytes are refused as well as missing ones, and the loop
    // can index without further checks. A 2x3 P6 image needs 18 bytes.
    if (file.size() - pos != samples * width * height) {
        why = "PNM holds " + std::to_string(file.size() - pos) + " sample bytes";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data()) + pos + i * samples;
        // The weights add up to 1000, so white stays 255 and black 0; pure red becomes 255 * 299 /
        // 1000 = 76.
        image.pixels[i] =
            grey ? p[0] : static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
    }
    return true;
}

bool LoadPng(const std::string& file, GreyImage& image, std::string& why)
{
    png_image png;
    memset(&png, 0, sizeof png);
    // libpng's simplified API checks this field, so it has to be set after the memset and before
    // the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
        why = std::string("libpng: ") + png.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds, palette or colour included, to one grey byte
    // per pixel. It must be set after the header is read and before PNG_IMAGE_SIZE, which computes
    // the buffer size from it.
    png.format = PNG_FORMAT_GRAY;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    // A transparent background is seen as white, as on paper.
    png_color white = {255, 255, 255};
    // The row stride of 0 stands for tightly packed rows, top row first, the layout that the other
    // loaders produce too. On failure image already has its new size, so callers must go by the
    // return value.
    if (!png_image_finish_read(&png, &white, image.pixels.data(), 0, nullptr)) {
        why = std::string("libpng: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// Walks the chunk list without decoding pixels or checking CRCs. ok is set only on reaching IEND;
// a wrong signature or a cut-off file returns earlier, with the facts gathered so far.
PngFacts ReadPngFacts(const std::string& file)
{
    PngFacts facts;
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (file.size() < 8 || memcmp(file.data(), signature, 8) != 0) return facts;
    size_t pos = 8;
    // 12 bytes are the least a chunk takes: length, type and CRC at 4 each, with no data.
    while (pos + 12 <= file.size()) {
        uint32_t length = BigEndian32(file, pos);
        std::string type = file.substr(pos + 4, 4);
        size_t data = pos + 8;
        // The chunk's data and its CRC must both lie in the file before any field is read from
        // them.
        if (data + length + 4 > file.size()) return facts;
        if (type == "IHDR" && length >= 13) {
            facts.width = BigEndian32(file, data);
            facts.height = BigEndian32(file, data + 4);
            facts.bitDepth = static_cast<uint8_t>(file[data + 8]);
            facts.colourType = static_cast<uint8_t>(file[data + 9]);
        } else if (type == "pHYs" && length == 9) {
            facts.hasPhys = true;
            facts.pixelsPerUnitX = BigEndian32(file, data);
            facts.pixelsPerUnitY = BigEndian32(file, data + 4);
            facts.unit = static_cast<uint8_t>(file[data + 8]);
        } else if (type == "PLTE") {
            facts.palette.assign(file.begin() + static_cast<long>(data),
                                 file.begin() + static_cast<long>(data + length));
        } else if (type == "IEND") {
            facts.ok = true;
            return facts;
        }
        // The length field counts the data alone, so the CRC's 4 bytes are added. With IHDR at 8,
        // its data starts at 16 and, being 13 bytes long, puts the next chunk at 33.
        pos = data + length + 4;
    }
    return facts;
}

bool LoadPbm(const std::string& file, GreyImage& image, std::string& why)
{
    if (file.compare(0, 2, "P4") != 0) {
        why = "not a binary PBM (P4)";
        return false;
    }
    size_t pos = 2;
    int width = 0;
    int height = 0;
    if (!PbmNumber(file, pos, width) || !PbmNumber(file, pos, height) || pos >= file.size()) {
        why = "bad PBM header";
        return false;
    }
    ++pos;  // the single whitespace byte after the height
    // Each row is padded to a whole byte: 10 pixels take 2 bytes, and the last 6 bits are ignored.
    size_t rowBytes = static_cast<size_t>(width + 7) / 8;
    if (file.size() - pos != rowBytes * height) {
        why = "PBM holds " + std::to_string(file.size() - pos) + " pixel bytes, expected " +
              std::to_string(rowBytes * height);
        return false;
    }
    image.width = width;
    image.height = height;
    // Starts all white, so the loop writes only where a bit is set, which in PBM means black.
    image.pixels.assign(static_cast<size_t>(width) * height, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t byte = static_cast<uint8_t>(file[pos + y * rowBytes + x / 8]);
            // The leftmost pixel is the highest bit: x = 10 looks at the row's byte 1 with mask
            // 0x20.
            if (byte & (0x80 >> (x % 8))) image.pixels[static_cast<size_t>(y) * width + x] = 0;
        }
    }
    return true;
}

bool LoadModuleRows(const std::string& text, int scale, GreyImage& image, std::string& why)
{
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> row;
    for (char c : text) {
        if (c == '0' || c == '1') {
            row.push_back(c == '1');
        } else if (c == '\n') {
            // The first row has nothing to be compared with and sets the width for the others.
            if (!rows.empty() && row.size() != rows[0].size()) {
                why = "rows of different lengths";
                return false;
            }
            rows.push_back(row);
            row.clear();
        } else {
            why = std::string("unexpected character '") + c + "'";
            return false;
        }
    }
    // A row is stored only at its line break, so modules left over here mean that the last line
    // was not ended.
    if (!row.empty() || rows.empty()) {
        why = "text does not end with a line break, or is empty";
        return false;
    }
    image = FromModules(rows, scale);
    return true;
}

// symbol counts from 0. Each character cell shows two modules, one above the other, so every text
// line yields two module rows; lines that hold anything but spaces and block characters separate
// the symbols.
bool LoadTerminalText(const std::string& text, int symbol, int scale, GreyImage& image,
                      std::string& why)
{
    // Drop ANSI escape sequences (ESC [ ... final byte).
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            // Both ESC and the bracket are skipped first, because the bracket itself lies in the
            // range of final bytes and would end the search at once. The loop's own ++i then
            // passes the final byte, such as the m in ESC [ 0 m.
            i += 2;
            while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
            continue;
        }
        plain += text[i];
    }
    // Begins with one empty group so that back() is valid from the first line on.
    std::vector<std::vector<std::vector<uint8_t>>> symbols(1);
    size_t start = 0;
    while (start < plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        std::string line = plain.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        std::vector<uint8_t> top;
        std::vector<uint8_t> bottom;
        // An empty line ends a symbol, but a line of spaces alone is part of one: it adds two
        // light rows.
        bool isSymbolLine = !line.empty();
        for (size_t i = 0; i < line.size() && isSymbolLine;) {
            if (line[i] == ' ') {
                top.push_back(0);
                bottom.push_back(0);
                ++i;
            } else if (line.compare(i, 3, "\xE2\x96\x80") == 0) {
                // The three sequences are the UTF-8 forms of the upper half, lower half and full
                // block, 3 bytes each; the drawn half is the module with value 1.
                top.push_back(1);
                bottom.push_back(0);
                i += 3;
            } else if (line.compare(i, 3, "\xE2\x96\x84") == 0) {
                top.push_back(0);
                bottom.push_back(1);
                i += 3;
            } else if (line.compare(i, 3, "\xE2\x96\x88") == 0) {
                top.push_back(1);
                bottom.push_back(1);
                i += 3;
            } else {
                isSymbolLine = false;
            }
        }
        if (!isSymbolLine) {
            // A new group is opened only behind a filled one, so a caption next to blank lines
            // does not create empty symbols and shift the numbering.
            if (!symbols.back().empty()) symbols.emplace_back();
            continue;
        }
        symbols.back().push_back(top);
        symbols.back().push_back(bottom);
    }
    // Text behind the last symbol leaves an empty group, which must not be counted.
    if (symbols.back().empty()) symbols.pop_back();
    if (symbol >= static_cast<int>(symbols.size())) {
        why = "terminal output shows " + std::to_string(symbols.size()) + " symbols";
        return false;
    }
    const std::vector<std::vector<uint8_t>>& rows = symbols[static_cast<size_t>(symbol)];
    for (const std::vector<uint8_t>& row : rows) {
        if (row.size() != rows[0].size()) {
            why = "terminal lines of different widths";
            return false;
        }
    }
    image = FromModules(rows, scale);
    return true;
}

bool LoadSvgWithRsvg(const std::string& svgPath, GreyImage& image, std::string& why)
{
    // The PNG lies beside the SVG under a longer name, and RenderThenLoad deletes it after
    // reading.
    const std::string pngPath = svgPath + ".rendered.png";
    return RenderThenLoad("rsvg-convert --format=png --background-color=white -o '" + pngPath +
                              "' '" + svgPath + "'",
                          "rsvg-convert", "librsvg2-bin", pngPath, image, why);
}

bool LoadEpsWithGhostscript(const std::string& epsPath, GreyImage& image, std::string& why)
{
    // 72 dots per inch: one PostScript point is one pixel.
    const std::string pngPath = epsPath + ".gs.png";
    return RenderThenLoad(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=pnggray -sOutputFile='" + pngPath +
            "' '" + epsPath + "'",
        "gs", "ghostscript", pngPath, image, why);
}

bool LoadImageFile(const std::string& path, GreyImage& image, std::string& why)
{
    // The comparison is case-sensitive and looks only at the end of the path, never at the file's
    // content.
    auto endsWith = [&](const char* suffix) {
        size_t n = strlen(suffix);
        return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
    };
    if (endsWith(".svg")) return LoadSvgWithRsvg(path, image, why);
    if (endsWith(".eps")) return LoadEpsWithGhostscript(path, image, why);
    if (endsWith(".bmp")) return ConvertThenLoad(path, "bmptopnm", image, why);
    if (endsWith(".gif")) return ConvertThenLoad(path, "giftopnm", image, why);
    if (endsWith(".tif")) return ConvertThenLoad(path, "tifftopnm", image, why);
    if (endsWith(".pcx")) return ConvertThenLoad(path, "pcxtoppm", image, why);
    if (endsWith(".emf")) {
        const std::string svgPath = path + ".converted.svg";
        if (!RunConverter("emf2svg-conv -i '" + path + "' -o '" + svgPath + "'", "emf2svg-conv",
                          "emf2svg", why))
            return false;
        // The result is held back so that the intermediate SVG is removed whether or not it could
        // be rendered.
        bool ok = LoadSvgWithRsvg(svgPath, image, why);
        unlink(svgPath.c_str());
        return ok;
    }
    // The formats above are opened by external programs; those left are read whole and parsed in
    // memory.
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = "cannot open " + path;
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
    if (endsWith(".png")) return LoadPng(bytes, image, why);
    if (endsWith(".pbm")) return LoadPbm(bytes, image, why);
    if (endsWith(".txt")) return LoadModuleRows(bytes, 4, image, why);
    why = "unknown extension: " + path;
    return false;
}

Reading ReadWithZxing(const GreyImage& image)
{
    Reading reading;
    // The call receives the byte string and the whole reading to fill in. ok is assigned after it
    // returns, so the return value decides.
    reading.ok = ReadPixelsWithZxing(image.pixels.data(), image.width, image.height, &reading.bytes,
                                     &reading);
    return reading;
}

Reading ReadWithDmtx(const GreyImage& image)
{
    Reading reading;
    reading.ok = ReadPixelsWithDmtx(image.pixels.data(), image.width, image.height, &reading.bytes,
                                    &reading);
    return reading;
}

GreyImage Inverted(const GreyImage& image)
{
    GreyImage inverted = image;
    for (uint8_t& pixel : inverted.pixels) pixel = static_cast<uint8_t>(255 - pixel);
    return inverted;
}

GreyImage WithBorder(const GreyImage& image, int pixels)
{
    GreyImage framed;
    framed.width = image.width + 2 * pixels;
    framed.height = image.height + 2 * pixels;
    // The frame is white all over at first, so only the image's own rows need copying.
    framed.pixels.assign(static_cast<size_t>(framed.width) * framed.height, 255);
    for (int y = 0; y < image.height; ++y) {
        // Rows are copied one at a time because the two widths differ. A 40x40 image with a border
        // of 10 becomes 60x60, and its first row starts at 10 * 60 + 10 = 610.
        memcpy(&framed.pixels[static_cast<size_t>(y + pixels) * framed.width + pixels],
               &image.pixels[static_cast<size_t>(y) * image.width],
               static_cast<size_t>(image.width));
    }
    return framed;
}
