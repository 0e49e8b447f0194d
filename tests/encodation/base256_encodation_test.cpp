// SPDX-License-Identifier: MIT
// Known answers of Base 256 encodation: the 255-state randomiser, one- and two-codeword length
// fields, the room reckoned from the capacity, and the end check of stand-alone and sequence
// symbols.
#include <gtest/gtest.h>

#include <vector>

#include "encodation/encodation.h"
#include "symbol/stage_fixture.h"

namespace {

// The 255-state randomiser of ISO/IEC 16022, worked as written.
uint8_t Randomized(int32_t value, int32_t position)
{
    int32_t v = value + ((149 * position) % 255) + 1;
    return static_cast<uint8_t>(v > 255 ? v - 256 : v);
}

TEST(Randomize255, KnownValues)
{
    struct Case {
        int32_t value, position, result;
    };
    const Case cases[] = {
        {5, 2, 49},                   // the length of hello at the start of a stream
        {104, 3, 41},                 // h behind it, wrapping past 255
        {0, 3, 193},   {250, 2, 38},  // first length codeword of 250 and more
        {255, 255, 0},                // (149 x 255) mod 255 is 0: 255 + 1 wraps to 0
        {0, 1, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Randomize255(c.value, c.position), c.result);
    }
    for (int32_t position = 1; position <= 2178; ++position) {
        for (int32_t value : {0, 1, 127, 128, 200, 255}) {
            ASSERT_EQ(Randomize255(value, position), Randomized(value, position))
                << value << " at " << position;
        }
    }
}

Bytes Field(const Bytes& plain, int32_t firstPosition)
{
    Bytes out;
    for (size_t i = 0; i < plain.size(); ++i)
        out.push_back(Randomized(plain[i], firstPosition + static_cast<int32_t>(i)));
    return out;
}

// Bytes of every value in turn, so that the randomised sums wrap past 255 at many positions.
Bytes Varied(int32_t n)
{
    Bytes out(n);
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 37 + 11);
    return out;
}

struct Base256Case {
    const char* why;
    int32_t sizeIndex;
    Bytes input;
    int32_t startIndex;     // codewords already in the stream
    int32_t freeCodewords;  // -1: the capacity of the size
    Bytes head;             // the latch and the randomised length field, as far as written
    int32_t count;          // data bytes written behind the head
    int32_t result;
    int32_t inputPos;
};

const Base256Case Base256Cases[] = {
    {"hello at the start", 8, BytesOf("hello"), 0, -1, {231, 49}, 5, 0, 5},
    {"20 bytes fill a 22-codeword symbol exactly",
     5,
     Bytes(20),
     0,
     -1,
     {231, Randomized(20, 2)},
     20,
     0,
     20},
    {"21 bytes: the room is 20, one byte left",
     5,
     Bytes(21),
     0,
     -1,
     {231, Randomized(20, 2)},
     20,
     ResultEncodeFailed,
     20},
    {"11 bytes from index 10: the room overestimates the space",
     5,
     Bytes(11),
     10,
     -1,
     {231, Randomized(11, 12)},
     10,
     ResultEncodeFailed,
     10},
    {"10 bytes from index 10 fill the stream exactly",
     5,
     Bytes(10),
     10,
     -1,
     {231, Randomized(10, 12)},
     10,
     0,
     10},
    {"249 bytes: a one-codeword length", 15, Bytes(249), 0, -1, {231, 37}, 249, 0, 249},
    {"250 bytes: a two-codeword length", 15, Bytes(250), 0, -1, {231, 38, 193}, 250, 0, 250},
    {"260 bytes", 15, Bytes(260), 0, -1, {231, 38, 203}, 260, 0, 260},
    {"300 bytes: count 277, 23 left",
     15,
     Bytes(300),
     0,
     -1,
     {231, 38, 220},
     277,
     ResultEncodeFailed,
     277},
    {"250 bytes in 204 codewords: one length codeword, count 202",
     14,
     Bytes(250),
     0,
     -1,
     {231, Randomized(202, 2)},
     202,
     ResultEncodeFailed,
     202},
    {"the latch fits, the length does not", 8, Bytes(3), 0, 1, {231}, 0, ResultEncodeFailed, 0},
    {"no room for the latch", 8, Bytes(3), 0, 0, {}, 0, ResultEncodeFailed, 0},
    {"empty input writes nothing", 8, {}, 0, -1, {}, 0, 0, 0},
    {"1500 varied bytes at 144x144",
     23,
     Varied(1500),
     0,
     -1,
     {231, Randomized(255, 2), Randomized(0, 3)},
     1500,
     0,
     1500},
    {"varied bytes from index 7: 13 of the 20 promised fit",
     5,
     Varied(30),
     7,
     -1,
     {231, Randomized(20, 9)},
     13,
     ResultEncodeFailed,
     13},
};

TEST(EncodeBase256, StandAloneFields)
{
    for (const Base256Case& c : Base256Cases) {
        SCOPED_TRACE(c.why);
        StageFixture f(c.sizeIndex, 6, c.input);
        f.state.codewordCount = c.startIndex;
        if (c.freeCodewords >= 0) f.LimitFree(c.freeCodewords);
        EncodationMode mode = EncodationMode::Base256;
        EXPECT_EQ(EncodeBase256(f.request, f.state, mode), c.result);
        EXPECT_EQ(mode, EncodationMode::End);
        EXPECT_EQ(f.request.errorDetail, c.result == 0 ? 0 : DetailDataTooLong);
        EXPECT_EQ(f.state.inputPos, c.inputPos);
        // Each data byte is randomised at its own stream position.
        const Bytes data(c.input.begin(), c.input.begin() + c.count);
        const int32_t firstData = c.startIndex + static_cast<int32_t>(c.head.size()) + 1;
        const Bytes stream = f.Stream();
        EXPECT_EQ(Bytes(stream.begin() + c.startIndex, stream.end()),
                  Concat(c.head, Field(data, firstData)));
    }
}

// The randomising offsets repeat every 255 positions: fields that start at every kind of
// place in that period and end before, at and past its ends are randomised as the rule says.
TEST(EncodeBase256, FieldsAcrossTheRandomisingPeriod)
{
    for (int32_t startIndex : {0, 1, 100, 250, 251, 252, 253, 254, 255, 507}) {
        for (int32_t length : {1, 200, 252, 253, 254, 255, 256, 257, 509, 1000}) {
            SCOPED_TRACE(testing::Message() << length << " bytes from index " << startIndex);
            const Bytes data = Varied(length);
            StageFixture f(23, 6, data);
            f.state.codewordCount = startIndex;
            EncodationMode mode = EncodationMode::Base256;
            ASSERT_EQ(EncodeBase256(f.request, f.state, mode), 0);
            Bytes head = {231};
            if (length <= 249) {
                head.push_back(Randomized(length, startIndex + 2));
            } else {
                head.push_back(Randomized(length / 250 + 249, startIndex + 2));
                head.push_back(Randomized(length % 250, startIndex + 3));
            }
            const int32_t firstData = startIndex + static_cast<int32_t>(head.size()) + 1;
            const Bytes stream = f.Stream();
            EXPECT_EQ(Bytes(stream.begin() + startIndex, stream.end()),
                      Concat(head, Field(data, firstData)));
        }
    }
}

TEST(EncodeBase256, HelloInFull)
{
    StageFixture f(8, Ecc200ModeBase256, BytesOf("hello"));
    EncodationMode mode = EncodationMode::Base256;
    ASSERT_EQ(EncodeBase256(f.request, f.state, mode), 0);
    EXPECT_EQ(f.Stream(), (Bytes{231, 49, 41, 188, 88, 238, 135}));
}

TEST(EncodeBase256, SequenceSymbols)
{
    // 600 bytes over three 64x64 symbols of 280 codewords: the share is 280 - 2 - 5 = 273.
    struct Case {
        const char* why;
        int32_t position, startPos, result, endPos;
        Bytes head;
    };
    const Case cases[] = {
        {"the first symbol leaves the rest for the others", 1, 0, 0, 273, {231, 124, 47}},
        {"the last symbol takes what is left", 3, 546, 0, 600, {231, Randomized(54, 6)}},
        {"the last symbol must not leave bytes behind",
         3,
         0,
         ResultEncodeFailed,
         273,
         {231, 124, 47}},
        {"a share behind the end of the input writes nothing", 2, 600, 0, 600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes input(600);
        for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 7);
        StageFixture f(15, Ecc200ModeBase256, input, 0, 3, c.position);
        f.state.codewordCount = 4;  // behind the structured append header
        f.state.inputPos = c.startPos;
        EncodationMode mode = EncodationMode::Base256;
        EXPECT_EQ(EncodeBase256(f.request, f.state, mode), c.result);
        EXPECT_EQ(mode, EncodationMode::End);
        EXPECT_EQ(f.request.errorDetail, c.result == 0 ? 0 : DetailDataTooLong);
        EXPECT_EQ(f.state.inputPos, c.endPos);
        const Bytes stream = f.Stream();
        ASSERT_GE(stream.size(), 4 + c.head.size());
        EXPECT_EQ(Bytes(stream.begin() + 4, stream.begin() + 4 + static_cast<long>(c.head.size())),
                  c.head);
        const Bytes data(input.begin() + c.startPos, input.begin() + c.endPos);
        const int32_t firstData = 4 + static_cast<int32_t>(c.head.size()) + 1;
        EXPECT_EQ(Bytes(stream.begin() + 4 + static_cast<long>(c.head.size()), stream.end()),
                  Field(data, firstData));
    }
}

}  // namespace
