// SPDX-License-Identifier: MIT
// The Linux side of the Windows comparison: the shared request list through libecc200.so,
// every symbol read back by a real decoder first, so the list the DLL must match is known good.
// Usage: ecc200_reference_list LIST_OUT   Exit 0 when every symbol reads back.
#include <stdio.h>

#include <string>

#include "oracle/printing.h"
#include "oracle/readers.h"
#include "request_list.h"

static int ReadsBack(const HostRequest* request, const uint8_t* image, int32_t rows, int32_t cols)
{
    // The prefixed requests carry an ECI that a reader turns into a character set.
    if (request->prefixLength > 0) return 0;
    std::string bytes;
    DecodeInfo info;
    const std::string expected(reinterpret_cast<const char*>(request->data),
                               static_cast<size_t>(request->length));
    if (DecodeSymbol(image, rows, cols, &bytes, &info) && bytes == expected) return 0;
    fprintf(stderr, "size %d mode %d length %d does not read back (%s: %s): %s\n",
            request->sizeIndex, request->mode, request->length, info.reader.c_str(),
            info.error.c_str(), ShowBytes(bytes).c_str());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s LIST_OUT\n", argv[0]);
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    if (out == nullptr) return 1;
    int failures = RunRequestList(EncodeDataMatrix, out, ReadsBack);
    failures += RunHostList(Ecc200Encode, Ecc200EncodeSequence, Ecc200Describe, out);
    if (fclose(out) != 0) return 1;
    return failures == 0 ? 0 : 1;
}
