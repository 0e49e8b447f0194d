// SPDX-License-Identifier: MIT
// The symbol state of one call, fast edition: the state of InitSymbolStateByRule
// (symbol_state.cpp, where the rule is written out), its size attributes copied in one move from
// a row worked out at compile time (the table's row widened to 32 bits, the short blocks of
// 144x144, the stream's length and the industry arrangement's slot offset), the rest as the rule
// sets it. The differential test tests/symbol/symbol_state_fast_test.cpp holds it to the rule.
// Measured with the export's pipeline of encode_symbol_fast.cpp, against both rules: W1 999 ->
// 932 instructions a symbol, W8 10x10-22x22 3,657 -> 3,590 (callgrind, AVX2 paths).
#include "symbol/symbol.h"

#include <stddef.h>
#include <string.h>

#include "ecc/ecc.h"
#include "symbol/encode_request.h"

namespace {

// SymbolState's fields rows .. shortBlockCount, in its order, then two facts the rule derives.
constexpr int32_t SizeFieldCount = 14;
struct SizeFacts {
    int32_t field[SizeFieldCount];
    int32_t streamBytes;    // data and error correction codewords of the whole symbol
    int32_t industrySlots;  // eccSlotOffset in the industry's arrangement
};

static_assert(offsetof(SymbolState, rows) == 0 &&
                  offsetof(SymbolState, shortBlockCount) == (SizeFieldCount - 1) * sizeof(int32_t),
              "the size fields lead the state, rows to shortBlockCount, as SizeFacts holds them");

struct AllSizeFacts {
    SizeFacts size[CoreSizeCount];
};

// Steps 1 to 4 and the stream's length of InitSymbolStateByRule, for every row of the table.
constexpr AllSizeFacts MakeSizeFacts()
{
    AllSizeFacts all{};
    for (int32_t i = 0; i < CoreSizeCount; i++) {
        const SymbolSpec& s = SymbolSizeTable[i];
        const int32_t shortData = i == 23 ? 155 : 0, shortCount = i == 23 ? 2 : 0;
        const int32_t field[SizeFieldCount] = {
            s.rows,       s.cols,       s.regionRows,    s.regionCols,   s.regionCount,
            s.matrixRows, s.matrixCols, s.dataCodewords, s.eccCodewords, s.blockData,
            s.blockEcc,   s.blockCount, shortData,       shortCount};
        SizeFacts& f = all.size[i];
        for (int32_t k = 0; k < SizeFieldCount; k++) f.field[k] = field[k];
        const int32_t blocks = s.blockCount + shortCount;
        f.streamBytes = s.dataCodewords + s.blockEcc * blocks;
        f.industrySlots = blocks > 0 ? (blocks - s.dataCodewords % blocks) % blocks : 0;
    }
    return all;
}

constexpr AllSizeFacts Facts = MakeSizeFacts();

}  // namespace

// The contract of InitSymbolStateByRule (symbol/symbol.h).
int32_t InitSymbolState(EncodeRequest& request, SymbolState& state)
{
    const SizeFacts& facts = Facts.size[request.sizeIndex];
    memcpy(&state, facts.field, sizeof facts.field);
    state.eccSlotOffset =
        request.arrangement144 == Arrangement144Industry ? facts.industrySlots : 0;
    state.sizeIndex = request.sizeIndex;
    state.inputData = request.inputData;
    state.inputLength = request.inputLength;
    state.image = request.image;
    state.inputPos = 0;
    state.codewordCount = 0;
    state.gsAsFnc1 = request.gsAsFnc1;
    state.lastSymbol = 0;
    state.imageScratch = nullptr;
    request.errorDetail = 0;
    memset(state.work.codewords, 0, static_cast<size_t>(facts.streamBytes));
    state.codewords = state.work.codewords;
    state.blockWork = state.work.blockWork;
    state.matrix = nullptr;
    state.regionTile = nullptr;
    state.generator = state.work.generator;
    state.logTable = logTable;
    state.expTable = expTable;
    return 0;
}
