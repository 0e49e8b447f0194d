// SPDX-License-Identifier: MIT
// Today's Data Matrix encoders behind one small interface, and the decoders that check a symbol.
#define ZX_USE_UTF8
#include "peers.h"

#include <dmtx.h>
#include <zint.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include "oracle/readers.h"

namespace {

// Owns the zint symbol, which the destructor deletes. A copied job would delete the same symbol
// twice, so MakeZint builds the job in place and passes on only its shared_ptr.
struct ZintJob {
    std::vector<uint8_t> data;
    zint_symbol* symbol = nullptr;
    ~ZintJob() { ZBarcode_Delete(symbol); }
};

// Plain inputs only: the libdmtx encoder itself is made afresh by each DmtxEncodeOnce call, so
// nothing here needs freeing by hand.
struct DmtxJob {
    std::vector<uint8_t> data;  // libdmtx takes a non-const pointer
    int32_t scheme = 0;
    int32_t sizeRequest = 0;
};

struct ZxingJob {
    std::wstring text;  // one wide character per input byte, read as ISO 8859-1
    ZXing::MultiFormatWriter writer{ZXing::BarcodeFormat::DataMatrix};
};

// Builds one symbol with the job's settings. The caller owns the result and must pass it to
// dmtxEncodeDestroy; on failure the encoder is already destroyed here and null comes back.
DmtxEncode* DmtxEncodeOnce(DmtxJob& job)
{
    DmtxEncode* enc = dmtxEncodeCreate();
    if (enc == nullptr) return nullptr;
    dmtxEncodeSetProp(enc, DmtxPropScheme, job.scheme);
    dmtxEncodeSetProp(enc, DmtxPropSizeRequest, job.sizeRequest);
    // One pixel per module and no margin make the image exactly the symbol, so the image function
    // can read pixel (x, y) as module (x, y).
    dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
    // One byte per pixel, so x is also the byte offset within a row.
    dmtxEncodeSetProp(enc, DmtxPropPixelPacking, DmtxPack8bppK);
    if (dmtxEncodeDataMatrix(enc, static_cast<int>(job.data.size()), job.data.data()) != DmtxPass) {
        dmtxEncodeDestroy(&enc);
        return nullptr;
    }
    return enc;
}

}  // namespace

PeerEncoder MakeZint(const std::vector<uint8_t>& data, int32_t squareIndex, bool fastMode)
{
    auto job = std::make_shared<ZintJob>();
    job->data = data;
    job->symbol = ZBarcode_Create();
    job->symbol->symbology = BARCODE_DATAMATRIX;
    job->symbol->input_mode = DATA_MODE | (fastMode ? FAST_MODE : 0);
    job->symbol->option_2 = squareIndex + 1;  // 1..24: the squares 10x10 .. 144x144
    PeerEncoder p;
    p.name = fastMode ? "zint FAST" : "zint";
    p.setup = std::string("ZBarcode_Clear + ZBarcode_Encode, DATA_MODE") +
              (fastMode ? " | FAST_MODE" : "") + ", option_2 fixed size; modules in encoded_data";
    // The functions below hold this raw pointer and own nothing. They work only while some copy of
    // p.keep is alive, and copies of the PeerEncoder share this one symbol, so they must not run
    // at the same time.
    ZintJob* j = job.get();
    p.encode = [j] {
        // The symbol is reused between calls, so the last result must go first; the options set
        // above stay.
        ZBarcode_Clear(j->symbol);
        // Codes below ZINT_ERROR are success or warnings, so a symbol made with a warning counts
        // as built.
        return ZBarcode_Encode(j->symbol, j->data.data(), static_cast<int>(j->data.size())) <
               ZINT_ERROR;
    };
    p.image = [j](ModuleImage& out) {
        ZBarcode_Clear(j->symbol);
        if (ZBarcode_Encode(j->symbol, j->data.data(), static_cast<int>(j->data.size())) >=
            ZINT_ERROR)
            return false;
        out.rows = j->symbol->rows;
        out.cols = j->symbol->width;
        out.modules.assign(static_cast<size_t>(out.rows) * out.cols, 0);
        // encoded_data packs eight modules into a byte, lowest bit first: x = 10 is bit 2 of byte
        // 1.
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x)
                out.modules[static_cast<size_t>(y) * out.cols + x] =
                    (j->symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1;
        return true;
    };
    p.keep = job;
    return p;
}

PeerEncoder MakeLibdmtx(const std::vector<uint8_t>& data, int32_t squareIndex, int32_t ecc200Mode)
{
    auto job = std::make_shared<DmtxJob>();
    job->data = data;
    // Relies on libdmtx numbering its squares consecutively by size: squareIndex 2 is 14x14.
    job->sizeRequest = DmtxSymbol10x10 + squareIndex;
    // Its fixed schemes run in the order of ours, from ASCII 0; 0 asks for its best automatic one.
    job->scheme = ecc200Mode == 0 ? DmtxSchemeAutoBest : ecc200Mode - 1;
    // Indexed by ecc200Mode itself, not by job->scheme, so the mode must be 0..6. Mode 2, for
    // example, gives scheme 1 and the name C40.
    static const char* const SchemeNames[] = {"AutoBest", "Ascii",   "C40",    "Text",
                                              "X12",      "Edifact", "Base256"};
    PeerEncoder p;
    p.name = ecc200Mode == 0 ? "libdmtx best" : std::string("libdmtx ") + SchemeNames[ecc200Mode];
    p.setup =
        std::string(
            "dmtxEncodeCreate + 5 props + dmtxEncodeDataMatrix + dmtxEncodeDestroy, scheme ") +
        SchemeNames[ecc200Mode] + ", 1 px/module, margin 0, 8bpp grey";
    DmtxJob* j = job.get();
    // Creating and destroying the encoder are part of each call, so a timing of encode includes
    // both.
    p.encode = [j] {
        DmtxEncode* enc = DmtxEncodeOnce(*j);
        if (enc == nullptr) return false;
        dmtxEncodeDestroy(&enc);
        return true;
    };
    p.image = [j](ModuleImage& out) {
        DmtxEncode* enc = DmtxEncodeOnce(*j);
        if (enc == nullptr) return false;
        // The image belongs to enc, so the modules are copied out before enc is destroyed.
        const DmtxImage* img = enc->image;
        out.rows = img->height;
        out.cols = img->width;
        out.modules.assign(static_cast<size_t>(out.rows) * out.cols, 0);
        // Rows are rowSizeBytes apart, which may be more than the width. Dark pixels have low grey
        // values, hence 1 for anything below 128.
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x)
                out.modules[static_cast<size_t>(y) * out.cols + x] =
                    img->pxl[static_cast<size_t>(y) * img->rowSizeBytes + x] < 128 ? 1 : 0;
        dmtxEncodeDestroy(&enc);
        return true;
    };
    p.keep = job;
    return p;
}

PeerEncoder MakeZxing(const std::vector<uint8_t>& data)
{
    auto job = std::make_shared<ZxingJob>();
    // Each byte widens to the character of the same number: 0xE9 becomes U+00E9, which ISO 8859-1
    // turns back into 0xE9.
    job->text.assign(data.begin(), data.end());
    job->writer.setMargin(0).setEncoding(ZXing::CharacterSet::ISO8859_1);
    PeerEncoder p;
    p.name = "zxing";
    p.setup =
        "MultiFormatWriter(DataMatrix).encode(wstring, 0, 0), margin 0, ISO 8859-1; it picks the size";
    ZxingJob* j = job.get();
    p.encode = [j] {
        ZXing::BitMatrix m = j->writer.encode(j->text, 0, 0);
        return m.width() > 0;
    };
    p.image = [j](ModuleImage& out) {
        // Width and height 0 ask for no scaling, so with margin 0 each matrix cell is one module.
        ZXing::BitMatrix m = j->writer.encode(j->text, 0, 0);
        out.rows = m.height();
        out.cols = m.width();
        out.modules.assign(static_cast<size_t>(out.rows) * out.cols, 0);
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.cols; ++x)
                out.modules[static_cast<size_t>(y) * out.cols + x] = m.get(x, y) ? 1 : 0;
        return out.rows > 0;
    };
    p.keep = job;
    return p;
}

// bytes and reader are written only after a successful read; on failure they keep their old
// values.
bool DecodeSymbol(const ModuleImage& image, std::vector<uint8_t>& bytes, std::string& reader)
{
    std::string read;
    DecodeInfo info;
    if (!DecodeWithEitherReader(image.modules.data(), image.rows, image.cols, &read, &info))
        return false;
    bytes.assign(read.begin(), read.end());
    reader = info.reader;
    return true;
}
