// SPDX-License-Identifier: MIT
// Module images read back to bytes through zxing-cpp or libdmtx.
#include "readers.h"

#include <dmtx.h>

// Turns a grid of modules into a grey picture and hands it to one of two barcode libraries, which
// report the content bytes and, if asked, details in a DecodeInfo. Module-level readers first go
// through RenderSymbol, then through the same pixel-level code that serves ready-made images.
// DecodeSymbol adds a structure check and picks the library by size and arrangement. On failure
// the caller's bytes stay untouched and the reason goes to info->error. The define must precede
// the ZXing include: it makes Result::text() return the UTF-8 std::string that info->text takes.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "oracle/placement_walk.h"
#include "oracle/printing.h"

namespace {

// Four modules of quiet zone (the standard asks for one) and four pixels per module keep
// both readers well inside their comfort zone; the readers are the referees here, not the
// subject under test.
constexpr int QuietZoneModules = 4;
constexpr int PixelsPerModule = 4;

// Resets the whole record, so a DecodeInfo reused across reads carries nothing over from the
// previous one. A null info is accepted here and in Fail, which spares the readers a test at each
// exit.
void Clear(DecodeInfo* info, const char* reader)
{
    if (info != nullptr) {
        *info = DecodeInfo();
        info->reader = reader;
    }
}

void Fail(DecodeInfo* info, const std::string& why)
{
    if (info != nullptr) info->error = why;
}

// libdmtx over grey pixels; fnc1 is the byte it writes for FNC1, or DmtxUndefined.
bool DmtxRead(const uint8_t* grey, int width, int height, int fnc1, std::string* bytes,
              DecodeInfo* info)
{
    Clear(info, "libdmtx");
    // The image refers to this buffer instead of copying it, so the vector has to outlive
    // dmtxImageDestroy. The cast makes the product a size_t before it can overflow int.
    std::vector<uint8_t> pixels(grey, grey + static_cast<size_t>(width) *
                                                 height);  // it wants them writable
    DmtxImage* image = dmtxImageCreate(pixels.data(), width, height, DmtxPack8bppK);
    if (image == nullptr) {
        Fail(info, "dmtxImageCreate failed");
        return false;
    }
    // Scale 1 works on every pixel, without subsampling.
    DmtxDecode* decoder = dmtxDecodeCreate(image, 1);
    bool found = false;
    if (decoder == nullptr) {
        Fail(info, "dmtxDecodeCreate failed");
    } else {
        dmtxDecodeSetProp(decoder, DmtxPropFnc1, fnc1);
        // A null timeout means no time limit. Only the first region found is tried: if it does not
        // decode, the read fails without a further search.
        DmtxRegion* region = dmtxRegionFindNext(decoder, nullptr);
        if (region == nullptr) {
            Fail(info, "no symbol found");
        } else {
            // DmtxUndefined sets no limit of its own on the number of errors corrected, so a
            // damaged symbol can still read; only DecodeSymbol's structure check looks at the
            // modules themselves.
            DmtxMessage* message = dmtxDecodeMatrixRegion(decoder, region, DmtxUndefined);
            if (message == nullptr) {
                Fail(info, "symbol found but not decoded");
            } else {
                // The explicit length keeps zero bytes inside the content, and the copy must
                // happen before the message is destroyed.
                bytes->assign(reinterpret_cast<const char*>(message->output),
                              static_cast<size_t>(message->outputIdx));
                found = true;
                dmtxMessageDestroy(&message);
            }
            dmtxRegionDestroy(&region);
        }
        dmtxDecodeDestroy(&decoder);
    }
    // Released last, because the decoder works on the image. Each object is destroyed in the
    // branch that obtained it, so every path after creation ends here.
    dmtxImageDestroy(&image);
    return found;
}

bool ReadWithDmtx(const uint8_t* modules, int rows, int cols, int fnc1, std::string* bytes,
                  DecodeInfo* info)
{
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> pixels =
        RenderSymbol(modules, rows, cols, QuietZoneModules, PixelsPerModule, &width, &height);
    return DmtxRead(pixels.data(), width, height, fnc1, bytes, info);
}

}  // namespace

std::vector<uint8_t> RenderSymbol(const uint8_t* modules, int rows, int cols, int quietZone,
                                  int pixelsPerModule, int* width, int* height)
{
    // The quiet zone counts on both sides: 10 columns with 4 quiet modules and 4 pixels per module
    // give (10 + 8) * 4 = 72 pixels.
    const int w = (cols + 2 * quietZone) * pixelsPerModule;
    const int h = (rows + 2 * quietZone) * pixelsPerModule;
    // Everything starts light, so the quiet zone and light modules need no drawing.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (modules[y * cols + x] == 0) continue;
            // With a quiet zone of 4 and 4 pixels per module, module row 0 covers pixel rows 16 to
            // 19.
            const int top = (y + quietZone) * pixelsPerModule;
            const int left = (x + quietZone) * pixelsPerModule;
            for (int py = 0; py < pixelsPerModule; ++py)
                for (int px = 0; px < pixelsPerModule; ++px)
                    pixels[static_cast<size_t>(top + py) * w + left + px] = 0;
        }
    *width = w;
    *height = h;
    return pixels;
}

bool ReadPixelsWithZxing(const uint8_t* pixels, int width, int height, std::string* bytes,
                         DecodeInfo* info)
{
    Clear(info, "zxing");
    // The view only borrows the pixels, which must stay alive until ReadBarcode returns.
    const ZXing::ImageView view(pixels, width, height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        Fail(info, result.error() ? ZXing::ToString(result.error()) : "no symbol found");
        return false;
    }
    const ZXing::ByteArray& content = result.bytes();
    bytes->assign(content.begin(), content.end());
    if (info != nullptr) {
        info->text = result.text();
        const ZXing::ByteArray eci = result.bytesECI();
        info->bytesEci.assign(eci.begin(), eci.end());
        info->hasEci = result.hasECI();
        info->gs1 = result.contentType() == ZXing::ContentType::GS1;
        info->readerInit = result.readerInit();
        info->symbologyIdentifier = result.symbologyIdentifier();
        info->sequenceIndex = result.sequenceIndex();
        info->sequenceCount = result.sequenceSize();
        info->sequenceId = result.sequenceId();
        info->orientation = result.orientation();
        info->mirrored = result.isMirrored();
    }
    return true;
}

bool ReadPixelsWithDmtx(const uint8_t* pixels, int width, int height, std::string* bytes,
                        DecodeInfo* info)
{
    return DmtxRead(pixels, width, height, DmtxUndefined, bytes, info);
}

bool DecodeWithZxing(const uint8_t* modules, int rows, int cols, std::string* bytes,
                     DecodeInfo* info)
{
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> pixels =
        RenderSymbol(modules, rows, cols, QuietZoneModules, PixelsPerModule, &width, &height);
    // Collected locally because the orientation must be judged even when info is null, and content
    // must not reach *bytes before that test passes.
    DecodeInfo read;
    std::string content;
    if (!ReadPixelsWithZxing(pixels.data(), width, height, &content, &read)) {
        if (info != nullptr) *info = read;
        return false;
    }
    if (read.mirrored || read.orientation != 0) {
        // A symbol that reads only turned or mirrored has its modules in the wrong places.
        Fail(&read, "read only as a mirrored or rotated symbol (orientation " +
                        std::to_string(read.orientation) + ")");
        if (info != nullptr) *info = read;
        return false;
    }
    *bytes = content;
    if (info != nullptr) *info = read;
    return true;
}

bool DecodeWithDmtx(const uint8_t* modules, int rows, int cols, std::string* bytes,
                    DecodeInfo* info)
{
    return ReadWithDmtx(modules, rows, cols, DmtxUndefined, bytes, info);
}

bool DecodeWithDmtxMarkingFnc1(const uint8_t* modules, int rows, int cols, uint8_t fnc1Marker,
                               std::string* bytes, DecodeInfo* info)
{
    // The marker widens to an int from 0 to 255, so it can't collide with the negative
    // DmtxUndefined.
    return ReadWithDmtx(modules, rows, cols, fnc1Marker, bytes, info);
}

bool DecodeWithEitherReader(const uint8_t* modules, int rows, int cols, std::string* bytes,
                            DecodeInfo* info)
{
    // Kept apart from info, which the libdmtx read resets; otherwise the first reader's error
    // would be lost before the combined message is built.
    DecodeInfo zxing;
    if (DecodeWithZxing(modules, rows, cols, bytes, &zxing)) {
        if (info != nullptr) *info = zxing;
        return true;
    }
    const bool read = DecodeWithDmtx(modules, rows, cols, bytes, info);
    if (!read && info != nullptr)
        info->error = "zxing-cpp: " + zxing.error + "; libdmtx: " + info->error;
    return read;
}

bool DecodeSymbol(const uint8_t* modules, int rows, int cols, std::string* bytes, DecodeInfo* info,
                  BlockArrangement arrangement)
{
    std::vector<uint8_t> dataCodewords;
    std::string why;
    // A failed check does not return early, since the reader's result is still wanted for the
    // message.
    const bool sound = CheckSymbolStructure(modules, rows, cols, &dataCodewords, &why, arrangement);
    std::string content;
    DecodeInfo readerInfo;
    // A 144x144 symbol in any arrangement other than Iso goes to zxing-cpp, like all other sizes.
    const bool read = rows == 144 && cols == 144 && arrangement == BlockArrangement::Iso
                          ? DecodeWithDmtx(modules, rows, cols, &content, &readerInfo)
                          : DecodeWithZxing(modules, rows, cols, &content, &readerInfo);
    if (!sound) {
        // The reader's view still helps to tell a misplaced module from wrong data.
        why += read ? "; " + readerInfo.reader + " reads " + ShowBytes(content)
                    : "; " + readerInfo.reader + " fails too (" + readerInfo.error + ")";
        // The message above had to be built first, as it quotes the reader's name and error. The
        // reset then drops details such as text or gs1, so a rejected symbol doesn't look read.
        readerInfo = DecodeInfo();
        readerInfo.reader = "structure check";
        readerInfo.error = why;
    }
    // Set after the reset and after the reader's own clearing, either of which would wipe it. It
    // is passed on even when the result is false.
    readerInfo.dataCodewords = dataCodewords;
    if (info != nullptr) *info = readerInfo;
    if (sound && read) *bytes = content;
    return sound && read;
}
