// SPDX-License-Identifier: MIT
// The export's fast pipeline against the rule's: the same result, detail, size and image for
// stand-alone requests, good and bad, at every size the core knows and in every mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/encode_request.h"
#include "symbol/stage_fixture.h"

namespace {

// Everything a pipeline leaves behind for one request, so that a single comparison covers it.
// RunPipeline fills one for each pipeline, and the image is the whole buffer, so a stray byte
// written past the symbol makes two outcomes differ as surely as a wrong module does.
struct Outcome {
    int32_t result, detail, cols, rows;
    Bytes image;
    bool operator==(const Outcome& o) const
    {
        return result == o.result && detail == o.detail && cols == o.cols && rows == o.rows &&
               image == o.image;
    }
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ fails. The image is left
// out, so two outcomes that print alike differ in their images.
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "result " << o.result << " detail " << o.detail << " " << o.cols << "x" << o.rows;
}

// The request the export builds, run by one of the two pipelines over a scribbled image.
template <typename Pipeline>
Outcome RunPipeline(Pipeline pipeline, int32_t sizeIndex, int32_t mode, const Bytes* data,
                    int32_t prefixLength, const uint8_t* prefix, bool withImage)
{
    // 0xA5 is neither 0 nor 1, so a byte the pipeline did not write stays recognisable. Each run
    // has its own buffer.
    Bytes image(ImageBufferBytes, 0xA5);
    // Null data is sent with a length of 3, so it is a missing input rather than an empty one.
    EncodeRequest request =
        StandAloneRequest(sizeIndex, mode, data == nullptr ? nullptr : data->data(),
                          data == nullptr ? 3 : static_cast<int32_t>(data->size()),
                          withImage ? image.data() : nullptr);
    request.prefixLength = prefixLength;
    request.prefixCodewords = prefix;
    // The call has to come first: it fills in the request's detail and size, which are read on the
    // next line.
    const int32_t result = pipeline(request);
    return Outcome{result, request.errorDetail, request.resultCols, request.resultRows, image};
}

TEST(EncodeStandAloneFast, GivesTheRulesOutcome)
{
    // The fourth text is joined from two literals because a \x escape takes every hex digit after
    // it, and "\x1D" would swallow the "01095" that follows.
    const Bytes texts[] = {
        BytesOf("1234567890123456"),
        BytesOf("https://ex.co/a?b=1"),
        BytesOf("ABC123 XYZ*>\r"),
        BytesOf(std::string("\xE9t\xE9 \x1D") + "01095011010209171719050810ABCD1234"),
        Bytes(60, 'A'),
        Bytes(400, '7'),
    };
    const uint8_t prefix[2] = {232, 66};
    int32_t checked = 0;
    for (int32_t sizeIndex = 0; sizeIndex < CoreSizeCount; sizeIndex++) {
        if (!CoreIsSizeIndex(sizeIndex)) continue;
        // -1 and 8 lie just outside the accepted modes, so refusals are compared as well.
        for (int32_t mode = -1; mode <= 8; mode++) {
            for (const Bytes& text : texts) {
                for (int32_t prefixLength : {0, 2}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "size " << sizeIndex << " mode " << mode << " bytes "
                                 << text.size() << " prefix " << prefixLength);
                    // Success is not required, only agreement: a text too long for the size must
                    // fail alike in both, down to the detail and the untouched bytes.
                    EXPECT_EQ(RunPipeline(EncodeStandAlone, sizeIndex, mode, &text, prefixLength,
                                          prefix, true),
                              RunPipeline(EncodeSymbol, sizeIndex, mode, &text, prefixLength,
                                          prefix, true));
                    checked++;
                }
            }
        }
    }
    // 48 sizes, 10 modes, 6 texts and 2 prefix lengths make 5760 comparisons. Without this count,
    // a size dropped by the check above would go unnoticed.
    EXPECT_EQ(checked, 48 * 10 * 6 * 2);
}

// Each rule the fast pipeline still checks, with the rule's code, and the order between them.
TEST(EncodeStandAloneFast, RefusesBadFieldsAsTheRuleDoes)
{
    const Bytes text = BytesOf("AB");
    const uint8_t prefix[1] = {232};
    // Rows with several bad fields fix the order of the checks. The first has every field wrong
    // and must still report the mode; the third lacks both input and image and must report the
    // input.
    struct Case {
        const char* why;
        int32_t mode;
        bool data, image;
        int32_t prefixLength;
        bool prefix;
        int32_t code;
    } cases[] = {
        {"mode below auto", -1, false, false, -1, false, ResultBadMode},
        {"mode above minimal", 8, true, true, 0, true, ResultBadMode},
        {"no input, then no image", 0, false, false, 0, true, ResultNoInputData},
        {"no image", 0, true, false, 0, true, ResultNoImage},
        {"negative prefix", 0, true, true, -1, true, ResultBadPrefixLength},
        {"prefix without codewords", 0, true, true, 1, false, ResultNoPrefixCodewords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome fast = RunPipeline(EncodeStandAlone, 3, c.mode, c.data ? &text : nullptr,
                                         c.prefixLength, c.prefix ? prefix : nullptr, c.image);
        // The code is also checked by itself, since comparing the pipelines would pass if both
        // gave the same wrong one.
        EXPECT_EQ(fast.result, c.code);
        EXPECT_EQ(fast, RunPipeline(EncodeSymbol, 3, c.mode, c.data ? &text : nullptr,
                                    c.prefixLength, c.prefix ? prefix : nullptr, c.image));
        // This tells something only in the rows that pass an image, mode 8 and the two prefix
        // rows; in the others the pipeline never receives the buffer.
        EXPECT_EQ(fast.image, Bytes(ImageBufferBytes, 0xA5)) << "a refused call writes nothing";
    }
}

}  // namespace
