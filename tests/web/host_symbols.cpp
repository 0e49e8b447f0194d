// SPDX-License-Identifier: MIT
// The host layer's symbols as the native library makes them, for the JavaScript package's
// tests to compare with the WebAssembly module's. One request a line on standard input:
//   DATA-HEX <tab> the 16 int fields of Ecc200Options, comma-separated <tab> PREFIX-HEX <tab> N
// N -1 encodes one symbol (Ecc200Encode), 0..16 a sequence of N (Ecc200EncodeSequence).
// Answers, one line a symbol: "ok ROWS COLS MODULES(0/1) <tab> REPORT", then "end"; or one
// line "error CODE <tab> MESSAGE".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ecc200_host.h"

namespace {

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void PrintSymbol(const Ecc200Symbol& symbol)
{
    std::string modules;
    for (int32_t i = 0; i < symbol.rows * symbol.cols; ++i)
        modules += symbol.modules[i] ? '1' : '0';
    char report[512];
    Ecc200Describe(&symbol, report, sizeof report);
    printf("ok %d %d %s\t%s\n", symbol.rows, symbol.cols, modules.c_str(), report);
}

}  // namespace

int main()
{
    std::vector<Ecc200Symbol> symbols(ECC200_HOST_MAX_SEQUENCE);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> parts;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) parts.push_back(part);
        if (parts.size() != 4) {
            fprintf(stderr, "host_symbols: a request needs four fields\n");
            return 2;
        }
        const std::vector<uint8_t> data = FromHex(parts[0]);
        const std::vector<uint8_t> prefix = FromHex(parts[2]);
        Ecc200Options options;
        memset(&options, 0, sizeof options);
        int32_t* field = &options.rows;
        std::stringstream values(parts[1]);
        for (std::string value; std::getline(values, value, ',');) *field++ = std::stoi(value);
        options.prefix = prefix.empty() ? nullptr : prefix.data();
        const int32_t count = std::stoi(parts[3]);
        int32_t made = 1;
        const int32_t result =
            count < 0 ? Ecc200Encode(data.data(), static_cast<int32_t>(data.size()), &options,
                                     &symbols[0])
                      : Ecc200EncodeSequence(data.data(), static_cast<int32_t>(data.size()),
                                             &options, count, symbols.data(),
                                             static_cast<int32_t>(symbols.size()), &made);
        if (result != ECC200_OK) {
            printf("error %d\t%s\n", result, symbols[0].message);
        } else {
            for (int32_t i = 0; i < made; ++i) PrintSymbol(symbols[i]);
            printf("end\n");
        }
        fflush(stdout);
    }
    return 0;
}
