// SPDX-License-Identifier: MIT
// ecc200 against today's Data Matrix encoders, side by side in one run, and the cost of its
// stages; prints a table of medians at the end.
//
//   ecc200_bench [benchmark flags]     e.g. --benchmark_filter=W3 --benchmark_repetitions=9
//   ecc200_bench --profile=W3:0:20     only encode W3 in mode 0 twenty times (for callgrind);
//                                      "fitting" names the 779 + 1558 bytes of tied-then-digits,
//                                      "periodic" 2617 bytes of 10 capitals and spaces and
//                                      19 digits in turn, then digits (fits 144x144)
//                                      "mended" the capitals in pairs and digits that fit 36x36
//                                      only through the minimal rescue; "W8" every label of W8
//                                      ("W8small" its 10x10-22x22 class); mode 7 is minimal
//   ecc200_bench --first-call          first calls in fresh processes against later calls
//
// Every peer's symbol is read back once with a real decoder and compared with the input before
// it is timed; a peer that cannot make the asked size, or whose symbol does not read back,
// gets a note in the table instead of a number.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "construction/construction.h"
#include "construction/place_modules_fast.h"
#include "ecc/ecc.h"
#include "ecc/rs_cpu.h"
#include "ecc200.h"
#include "first_call.h"
#include "interface/encode_request.h"
#include "oracle/iso_sizes.h"
#include "oracle/printing.h"
#include "peers.h"
#include "symbol/symbol.h"
#include "textbook_rs.h"
#include "workloads.h"

namespace {

// The size loops take indices 0 to SquareCount - 1 of SymbolSizeTable as the squares in growing
// order, so the first one that fits is the smallest. LabelClasses ends at index 23 for the same
// reason, and both must change together.
constexpr int32_t SquareCount = 24;
constexpr int32_t Square144 = SizeIndex144x144;
// The last throughput table prints the words "16 threads" as a fixed column title, so a new value
// here needs that title changed too.
constexpr int32_t ThreadsMany = 16;
// EncodeOnce sends this mode to the core's request, and RunProfile takes it as the highest mode it
// accepts. BenchMinimal passes the same value as a plain 7, so the two have to stay equal.
constexpr int32_t MinimalMode = 7;    // the core's minimal encodation (not an export mode)
// RegisterAll registers these thread counts and PrintTables looks the results up by the same list,
// so a step added here shows up in the table by itself.
const int ThreadSteps[] = {2, 4, 8};  // the thread table of W2 and W3, beside 1 and 16

std::string SizeName(int32_t sizeIndex)
{
    return std::to_string(SymbolSizeTable[sizeIndex].rows) + "x" +
           std::to_string(SymbolSizeTable[sizeIndex].cols);
}

// One byte per module over the full rows by cols, so a 10x10 symbol takes 100 bytes and a 144x144
// symbol 20736. This is the image size handed to the export and the number of bytes copied out for
// the decoders.
int32_t ImageBytesOf(int32_t sizeIndex)
{
    return SymbolSizeTable[sizeIndex].rows * SymbolSizeTable[sizeIndex].cols;
}

// ---- what the table needs to know about each cell -------------------------------------------

struct Cell {
    std::string bench;   // registered benchmark name, empty when not timed
    std::string note;    // why there is no number, or what differs
    std::string reader;  // the decoder that read its symbol back before timing
};

// encoders[i] belongs to the column named peerNames[i], and that name is the key into peers. The
// two vectors must therefore be filled in step, as PlanWorkloads does.
struct WorkloadPlan {
    Workload w;
    Cell ecc200Auto;
    Cell ecc200Fixed;
    std::vector<std::string> peerNames;
    std::map<std::string, Cell> peers;
    std::vector<PeerEncoder> encoders;  // kept alive for the benchmarks
};

// PlanWorkloads fills this, RegisterAll hands addresses of its workloads and encoders to the
// benchmarks, and PrintTables reads it again for names and notes. Adding or removing a plan after
// RegisterAll could move the elements and leave the registered pointers dangling.
std::vector<WorkloadPlan> Plans;
std::vector<std::string> Notes;

// Median of each benchmark (per iteration real time, ns) and its items/s, by function name and
// thread count.
struct Measured {
    double ns = 0;
    double itemsPerSecond = 0;
    bool median = false;
};
// Filled by TableReporter while the benchmarks run and read by PrintTables afterwards. A benchmark
// that was filtered out or failed has no entry here, and the table shows a dash for it.
std::map<std::string, Measured> Results;

// The function name alone is the same for every thread count of one benchmark, so "threads/W3" at
// 1 and at 16 threads would overwrite each other. With the count added they become "threads/W3#1"
// and "threads/W3#16".
std::string Key(const std::string& name, int threads)
{
    return name + "#" + std::to_string(threads);
}

// Takes what the tables need out of each batch of runs and then passes the batch on, so the usual
// console output still appears while the numbers are collected.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Two sorts of run are kept: the median aggregate of repeated runs, and plain
            // iteration runs, which are all there is when repetitions are switched off. Means,
            // deviations and runs that ended in an error are passed over.
            bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool isIteration = run.run_type == Run::RT_Iteration && !run.error_occurred;
            if (!isMedian && !isIteration) continue;
            Measured& m = Results[Key(run.run_name.function_name, static_cast<int>(run.threads))];
            // Once a median is stored, a plain run may not replace it, whatever order the library
            // reports them in. Among plain runs the latest one wins until a median arrives.
            if (m.median && !isMedian) continue;
            m.median = isMedian;
            // The adjusted time is per iteration in the run's own unit, and the multiplier is the
            // number of those units in a second. A run of 2.5 us gives 2.5 * 1e9 / 1e6 = 2500 ns.
            m.ns =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The library adds this counter because the timed bodies call SetItemsProcessed. A run
            // without it is stored with a throughput of 0.
            auto items = run.counters.find("items_per_second");
            m.itemsPerSecond = items == run.counters.end() ? 0.0 : items->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Looks up with find and not with the index operator, so that asking for a missing benchmark does
// not create an empty entry that would print as 0. The pointer stays valid while Results keeps the
// entry.
const Measured* Find(const std::string& name, int threads = 1)
{
    auto it = Results.find(Key(name, threads));
    return it == Results.end() ? nullptr : &it->second;
}

// ---- ecc200 and the peers, checked once -----------------------------------------------------

// Encodes once through the export and reads the symbol back; "" when it is good.
std::string CheckEcc200(const Workload& w, int32_t mode, std::string& reader)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    int32_t result =
        EncodeDataMatrix(w.sizeIndex, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                         image.data(), ImageBytesOf(w.sizeIndex), nullptr, 0);
    if (result == DetailDataTooLong) return "does not fit " + SizeName(w.sizeIndex) + " (100)";
    if (result != ResultOk) return "refused with " + std::to_string(result);
    ModuleImage m;
    m.rows = SymbolSizeTable[w.sizeIndex].rows;
    m.cols = SymbolSizeTable[w.sizeIndex].cols;
    // The buffer is larger than most symbols, so just the rows * cols bytes of this size are
    // copied. A decoder given the whole buffer would get more modules than m.rows and m.cols
    // describe.
    m.modules.assign(image.begin(), image.begin() + ImageBytesOf(w.sizeIndex));
    std::vector<uint8_t> decoded;
    if (!DecodeSymbol(m, decoded, reader)) return "no reader could read its symbol";
    if (decoded != w.bytes) return reader + " reads other bytes back";
    return "";
}

// An empty result means the peer may be timed. sizeNote is a second output for the milder case:
// the symbol is good but of another size, so the peer is timed and the note says which size it
// made.
std::string CheckPeer(const Workload& w, PeerEncoder& peer, bool sizeFixed, std::string& sizeNote,
                      std::string& reader)
{
    ModuleImage m;
    if (!peer.image(m)) return "cannot encode it at " + SizeName(w.sizeIndex);
    if (m.rows != SymbolSizeTable[w.sizeIndex].rows ||
        m.cols != SymbolSizeTable[w.sizeIndex].cols) {
        // A peer that was asked for a given size is turned down when it makes another, because its
        // time would belong to a different amount of work. With sizeFixed false the difference is
        // just noted and the symbol still has to read back.
        if (sizeFixed)
            return "made " + std::to_string(m.rows) + "x" + std::to_string(m.cols) + ", not " +
                   SizeName(w.sizeIndex);
        sizeNote = "picks " + std::to_string(m.rows) + "x" + std::to_string(m.cols);
    }
    std::vector<uint8_t> decoded;
    if (!DecodeSymbol(m, decoded, reader)) return "no reader could read its symbol";
    if (decoded != w.bytes) return reader + " reads other bytes back";
    return "";
}

// The smallest square that mode fits, or -1.
int32_t SmallestSquare(const Workload& w, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    for (int32_t s = 0; s < SquareCount; ++s)
        if (EncodeDataMatrix(s, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                             image.data(), 0, nullptr, 0) == ResultOk)
            return s;
    return -1;
}

// ---- timed bodies ---------------------------------------------------------------------------

void BenchEcc200(benchmark::State& state, const Workload* w, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t bytes = ImageBytesOf(w->sizeIndex);
    const int32_t length = static_cast<int32_t>(w->bytes.size());
    for (auto _ : state) {
        int32_t result = EncodeDataMatrix(w->sizeIndex, mode, w->bytes.data(), length, image.data(),
                                          bytes, nullptr, 0);
        // These two lines keep the compiler from dropping the call or the writes to the image,
        // since nothing in the loop reads either of them.
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- whole symbols on the portable path ---------------------------------------------------------

// EncodeDataMatrix of the build of the library that runs every stage on its portable path
// (ecc200_rs_portable: Reed-Solomon and placement as on a CPU without their fast paths), loaded
// beside the dispatched core linked in here.
using EncodeFunction = int32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t,
                                   const uint8_t*, int32_t);
// Stays null when the build could not be loaded. RegisterAll therefore tests it before registering
// a benchmark that calls through it, and PrintTables tests it before calling CheckPortable.
EncodeFunction PortableEncode = nullptr;
// Its minimal encodation (bench/portable_minimal.cpp).
using MinimalFunction = int32_t (*)(int32_t, const uint8_t*, int32_t, uint8_t*);
// Loaded and tested apart from PortableEncode, since a build may offer the export without this
// entry. The type above has to match the function by hand, as a lookup by name checks no
// signature.
MinimalFunction PortableMinimal = nullptr;

// The build the "portable" columns time: the portable one, or with --forced=avx2 the AVX2-only
// one (ecc200_bench_avx2: Reed-Solomon, placement and minimal search on their AVX2 paths, as on
// an AVX2 CPU without GFNI or AVX-512), which stands in for it in every table.
const char* ForcedModule = ECC200_RS_PORTABLE_MODULE;
// ForcedModule, ForcedName and ForcedAvx2 describe one choice and are changed together in main,
// before LoadPortableBuild uses them. The name is just text for the headings; the flag is what
// makes the loader ask for AVX2.
const char* ForcedName = "portable";
bool ForcedAvx2 = false;

// Which path each stage takes on this CPU, and which build the forced columns are.
void PrintPaths()
{
    // Indexed by the number of the path the CPU would take, so the order must follow the values of
    // RsPath. RsPathNames holds the same names for the stage rows. A value outside the four prints
    // as "?" and does not read past the array.
    const char* rs[] = {"portable", "AVX2", "GFNI+AVX-512", "GFNI+AVX2"};
    const int32_t best = static_cast<int32_t>(RsBestPathOfCpu());
#if defined(ECC200_PLACEMENT_PERMUTED)
    // The widest placement is asked about first, because a CPU that runs it may well run the AVX2
    // one too and would otherwise be reported as the lesser. The minimal search is reported by the
    // AVX2 test alone.
    const char* placement = PlacementCpuRunsPermuted()   ? "AVX-512 VBMI whole images"
                            : PlacementCpuRunsShuffled() ? "AVX2 whole images"
                                                         : "portable";
    const char* minimal = PlacementCpuRunsShuffled() ? "AVX2" : "portable";
#else
    const char* placement = "portable";
    const char* minimal = "portable";
#endif
    std::printf("paths this CPU takes: Reed-Solomon %s, placement %s (up to 128 codewords), "
                "minimal search %s; the \"portable\" columns are the %s build\n",
                best >= 0 && best < 4 ? rs[best] : "?", placement, minimal, ForcedName);
}

// Runs before RegisterAll, which decides by the two function pointers which portable benchmarks
// exist. If loading fails the program goes on: those benchmarks are not registered and their
// columns show dashes.
void LoadPortableBuild()
{
#if defined(ECC200_PLACEMENT_PERMUTED)
    const bool runsAvx2 = PlacementCpuRunsShuffled();
#else
    // Without the permuted placement compiled in, the question to the CPU is not asked here and
    // the answer is taken as no. In such a build --forced=avx2 leaves the forced columns empty.
    const bool runsAvx2 = false;
#endif
    // Tested before the module is opened, since running its AVX2 code on a CPU without AVX2 would
    // end the process with an illegal instruction.
    if (ForcedAvx2 && !runsAvx2) {
        Notes.push_back("AVX2-only build not loaded: this CPU does not run AVX2");
        return;
    }
    // RTLD_LOCAL keeps the module's names out of the lookups of libraries loaded later, which
    // matters because it exports EncodeDataMatrix just as the core linked here does. The handle is
    // not closed, so the function pointers taken from it hold until the process ends.
    void* handle = dlopen(ForcedModule, RTLD_NOW | RTLD_LOCAL);
    // The test for a null handle is needed: with glibc a null handle means the default search
    // order, so dlsym could find the EncodeDataMatrix of this very program and the portable
    // columns would time the dispatched core.
    void* address = handle == nullptr ? nullptr : dlsym(handle, "EncodeDataMatrix");
    if (address == nullptr) {
        Notes.push_back(std::string("portable build not loaded: ") + dlerror());
        return;
    }
    // The bytes are copied because C++ does not promise a plain conversion from an object pointer
    // to a function pointer. POSIX gives both the same representation, so the copy yields a
    // callable address.
    std::memcpy(&PortableEncode, &address, sizeof(address));
    address = dlsym(handle, "EncodeMinimalSymbol");
    if (address != nullptr) std::memcpy(&PortableMinimal, &address, sizeof(address));
}

// RegisterAll and PrintTables both build the name here. A name spelled differently in one of them
// would not fail, it would just print a dash.
std::string PortableName(const Workload& w) { return w.id + "/ecc200/auto portable"; }

// Same result and image as the dispatched core, or why not.
std::string CheckPortable(const Workload& w)
{
    // Both buffers start as zeros and are compared over their full length, so a byte written
    // behind the image by one build and not by the other also counts as a difference.
    std::vector<uint8_t> own(ImageBufferBytes), portable(ImageBufferBytes);
    const int32_t length = static_cast<int32_t>(w.bytes.size());
    int32_t a = EncodeDataMatrix(w.sizeIndex, 0, w.bytes.data(), length, own.data(),
                                 ImageBytesOf(w.sizeIndex), nullptr, 0);
    int32_t b = PortableEncode(w.sizeIndex, 0, w.bytes.data(), length, portable.data(),
                               ImageBytesOf(w.sizeIndex), nullptr, 0);
    if (a != ResultOk || a != b || own != portable) return "differs from the dispatched path";
    return "";
}

void BenchEcc200Portable(benchmark::State& state, const Workload* w)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t bytes = ImageBytesOf(w->sizeIndex);
    const int32_t length = static_cast<int32_t>(w->bytes.size());
    for (auto _ : state) {
        int32_t result = PortableEncode(w->sizeIndex, 0, w->bytes.data(), length, image.data(),
                                        bytes, nullptr, 0);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Minimal encodation of the portable build, at the size automatic mode was given.
void BenchMinimalPortable(benchmark::State& state, const Workload* w)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t length = static_cast<int32_t>(w->bytes.size());
    for (auto _ : state) {
        int32_t result = PortableMinimal(w->sizeIndex, w->bytes.data(), length, image.data());
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Minimal encodation through the core's request, at the size automatic mode was given.
void BenchMinimal(benchmark::State& state, const Workload* w)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t length = static_cast<int32_t>(w->bytes.size());
    for (auto _ : state) {
        // The request is built anew in each iteration, so its set-up is part of the time, as it
        // would be for a caller who encodes one symbol at a time.
        EncodeRequest request =
            StandAloneRequest(w->sizeIndex, 7, w->bytes.data(), length, image.data());
        int32_t result = EncodeSymbol(request);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// One symbol: mode 0..6 through the export, 7 (minimal) through the core's request, which
// alone takes it.
int32_t EncodeOnce(int32_t sizeIndex, int32_t mode, const std::vector<uint8_t>& bytes,
                   uint8_t* image)
{
    const int32_t length = static_cast<int32_t>(bytes.size());
    if (mode == MinimalMode) {
        EncodeRequest request = StandAloneRequest(sizeIndex, mode, bytes.data(), length, image);
        return EncodeSymbol(request);
    }
    return EncodeDataMatrix(sizeIndex, mode, bytes.data(), length, image, ImageBytesOf(sizeIndex),
                            nullptr, 0);
}

void BenchPeer(benchmark::State& state, PeerEncoder* peer)
{
    for (auto _ : state) {
        bool ok = peer->encode();
        benchmark::DoNotOptimize(ok);
        // The library expects the loop to be left after SkipWithError. The run is then marked as
        // failed, TableReporter passes it over, and the table shows a dash instead of the time of
        // a failed encode.
        if (!ok) {
            state.SkipWithError("encode failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The ten blocks of the 144x144 symbol: 8 of 156 and 2 of 155 data codewords, 62 ecc each.
struct Blocks144 {
    int32_t dataCount[10];
    uint8_t block[10][256];
};

void MakeBlocks144(Blocks144& b)
{
    // The start value is fixed, so the self-check and every Reed-Solomon benchmark fill their
    // blocks from the same sequence and their times can be compared.
    uint32_t seed = 0x9E3779B9u;
    for (int32_t i = 0; i < 10; ++i) {
        b.dataCount[i] = i < 8 ? 156 : 155;
        std::memset(b.block[i], 0, sizeof(b.block[i]));
        for (int32_t k = 0; k < b.dataCount[i]; ++k)
            b.block[i][k] = static_cast<uint8_t>(NextRandom(seed));
    }
}

// Indexed by the value of RsPath, so a path added to the enum needs its name here at the same
// position. The names end up in benchmark names through RsStageName.
const char* const RsPathNames[RsPathCount] = {"portable", "AVX2", "GFNI+AVX-512", "GFNI+AVX2"};

std::string RsStageName(RsPath path)
{
    return std::string("stage/RS ") + RsPathNames[static_cast<int32_t>(path)] + "/144x144";
}

// The rule as written, with the tables it is passed.
void BenchReedSolomonRule144(benchmark::State& state)
{
    Blocks144 b;
    MakeBlocks144(b);
    int16_t generator[GeneratorCoefficients] = {0};
    for (auto _ : state) {
        for (int32_t i = 0; i < 10; ++i)
            ReedSolomonEncode(b.dataCount[i], 62, b.block[i], logTable, expTable, generator);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Calls the named path directly, whatever the CPU's best one is. The caller must have checked
// RsPathAvailable, as RegisterAll does, because a path may need instructions the CPU lacks.
void BenchReedSolomonPath144(benchmark::State& state, RsPath path)
{
    Blocks144 b;
    MakeBlocks144(b);
    for (auto _ : state) {
        for (int32_t i = 0; i < 10; ++i)
            ReedSolomonEncodeOnPath(path, b.dataCount[i], 62, b.block[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Goes through the entry that picks the path itself. Set against the row of the best path, it
// shows what the dispatch costs.
void BenchReedSolomonDispatched144(benchmark::State& state)
{
    Blocks144 b;
    MakeBlocks144(b);
    for (auto _ : state) {
        for (int32_t i = 0; i < 10; ++i) ReedSolomonEncodeBlock(b.dataCount[i], 62, b.block[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BenchTextbookRs144(benchmark::State& state)
{
    Blocks144 b;
    MakeBlocks144(b);
    // The field tables are built once outside the loop, so the row shows the arithmetic alone.
    // PrintTables uses this time as the yardstick for whole 144x144 symbols.
    TextbookField field;
    BuildTextbookField(field);
    // The textbook encoder writes its ecc to a buffer of its own and not behind the data. Nothing
    // reads it afterwards, which is why it is passed to DoNotOptimize after each block.
    uint8_t ecc[68];
    for (auto _ : state) {
        for (int32_t i = 0; i < 10; ++i) {
            TextbookRsEncode(field, b.block[i], b.dataCount[i], 62, ecc);
            benchmark::DoNotOptimize(ecc);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// A 144x144 symbol state with a full stream of arbitrary codewords, as the stages see it.
void MakeState144(EncodeRequest& request, SymbolState& state, uint8_t* image)
{
    // Gives the request a valid address although the length is 0. It is static because the request
    // keeps being used after this function has returned.
    static const uint8_t None = 0;
    request = StandAloneRequest(Square144, Ecc200ModeAuto, &None, 0, image);
    InitSymbolState(request, state);
    uint32_t seed = 0x7F4A7C15u;
    // The whole buffer is filled and not just the data part, because the placement benchmarks run
    // without computing the ecc first and still need codewords in those places.
    for (int32_t i = 0; i < CodewordBufferBytes; ++i)
        state.codewords[i] = static_cast<uint8_t>(NextRandom(seed));
    // Marks the stream as full, so the stages see a symbol whose data codewords are all present,
    // with none left to pad.
    state.codewordCount = state.dataCodewords;
}

// Times the ecc stage on a symbol state, so beside the bare block rows it also shows the cost of
// the work around the Reed-Solomon calls. portable forces the portable path inside the same core,
// without the separately loaded build.
void BenchComputeEcc144(benchmark::State& bench, bool portable)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    for (auto _ : bench) {
        if (portable) ComputeEccOnPath(state, RsPath::Portable);
        else ComputeEcc(state);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BenchPlaceModules144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    for (auto _ : bench) {
        PlaceModules(state);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

// The whole image stage as the pipeline dispatches it (placement and frames).
void BenchImageFromCodewords144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    for (auto _ : bench) {
        ImageFromCodewords(state);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

// The counterpart to BenchPlaceModules144 on an identical state, so the difference between the two
// rows comes from the placement routine.
void BenchPlaceModulesByRule144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    for (auto _ : bench) {
        PlaceModulesByRule(state);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BenchBuildImage144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    // BuildImage works from modules already placed, so the placement runs once before the loop.
    // This keeps its cost out of the row and still gives the stage real input.
    PlaceModules(state);
    for (auto _ : bench) {
        BuildImage(state);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

// ---- the cost per data codeword over the square sizes --------------------------------------

struct SweepRow {
    int32_t sizeIndex;
    std::vector<uint8_t> text;  // dataCodewords bytes of English text: fills ASCII exactly
    std::string note[2];        // per mode (0 auto, 1 ASCII): why not timed
};
std::vector<SweepRow> Sweep;

std::string SweepName(int32_t sizeIndex, int32_t mode)
{
    return "sweep/" + ModeName(mode) + "/" + SizeName(sizeIndex);
}

void BenchSweep(benchmark::State& state, const SweepRow* row, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t bytes = ImageBytesOf(row->sizeIndex);
    const int32_t length = static_cast<int32_t>(row->text.size());
    for (auto _ : state) {
        int32_t result = EncodeDataMatrix(row->sizeIndex, mode, row->text.data(), length,
                                          image.data(), bytes, nullptr, 0);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- inputs that send the look-ahead far ---------------------------------------------------

// The tied-then-digits family: a third capitals and spaces in turn ("A A A..."), which keep
// the C40 and X12 counts tied so that no test answers there, then twice as many digits, at
// whose end ASCII leads; every question in the stretch reads on to that point. Beside it as
// much plain capitals (C40 within a few bytes, once the first question has read them all).
// The periodic family repeats 100 bytes of "A A A..." and 190 digits for half the input, then
// digits to the end: each period leaves ASCII 500 further behind C40, so every question in the
// first half reads on past every period ahead to the digits where ASCII leads.
struct AdversarialRow {
    size_t length;
    Workload family;
    Workload periodic;
    Workload capitals;
    int32_t familyResult = -1;
    int32_t periodicResult = -1;
    int32_t capitalsResult = -1;
};
std::vector<AdversarialRow> Adversarial;
Workload FittingFamily;  // 779 + 1558 bytes: fills 144x144 exactly

// Stepping by 7 goes through all ten digits, as 7 and 10 share no factor: 0, 7, 4, 1, 8 and so on.
// A stretch of 4 and a length of 8 give "A A 0741". A stretch longer than the length is cut off at
// the length.
std::vector<uint8_t> TiedThenDigits(size_t stretch, size_t length)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < stretch && out.size() < length; ++i) out.push_back(i % 2 ? ' ' : 'A');
    for (size_t i = 0; out.size() < length; ++i)
        out.push_back(static_cast<uint8_t>('0' + i * 7 % 10));
    return out;
}

// stretch + digits must not be 0, as the position in the period is a remainder by their sum. The
// first loop stops at half the length even inside a period: for 1024 bytes that is 512, one full
// period of 290 and 222 bytes of the next.
std::vector<uint8_t> Periodic(size_t length, size_t stretch = 100, size_t digits = 190)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; out.size() < length / 2; ++i) {
        // Each period starts again at 0, so it opens with 'A' whatever the period before it ended
        // with.
        const size_t at = i % (stretch + digits);
        out.push_back(at < stretch ? (at % 2 ? ' ' : 'A')
                                   : static_cast<uint8_t>('0' + at * 7 % 10));
    }
    for (size_t i = 0; out.size() < length; ++i)
        out.push_back(static_cast<uint8_t>('0' + i * 7 % 10));
    return out;
}

std::string AdversarialName(const char* kind, size_t length)
{
    return std::string("adversarial/") + kind + "/" + std::to_string(length);
}

// Encodes once in automatic mode and hands back the raw result code, which the tables print as it
// is. The size index must be valid here, since it is used to look up the image size.
int32_t ResultOf(const Workload& w)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    return EncodeDataMatrix(w.sizeIndex, 0, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                            image.data(), ImageBytesOf(w.sizeIndex), nullptr, 0);
}

void PlanAdversarial()
{
    // 1 KB fits a symbol; from 10 KB on every input is longer than twice the room of 144x144,
    // refused before any scan: 10 MB must cost what 10 KB costs.
    for (size_t length :
         {size_t{1024}, size_t{10240}, size_t{102400}, size_t{1048576}, size_t{10485760}}) {
        AdversarialRow row;
        row.length = length;
        // A third of the length is the mixed stretch and the rest digits. For 1024 bytes that is
        // 341 of capitals and spaces and 683 digits.
        row.family = {"tied", "", TiedThenDigits(length / 3, length), -1, 1};
        row.periodic = {"periodic", "", Periodic(length), -1, 1};
        std::vector<uint8_t> capitals(length);
        // 7 and 26 share no factor, so the letters run A, H, O, V, C and on through the whole
        // alphabet before they repeat.
        for (size_t i = 0; i < length; ++i) capitals[i] = static_cast<uint8_t>('A' + i * 7 % 26);
        row.capitals = {"capitals", "", capitals, -1, 2};
        for (Workload* w : {&row.family, &row.periodic, &row.capitals}) {
            w->sizeIndex = SmallestSquare(*w, 0);
            // An input that fits no square is still timed, at 144x144, because the cost of the
            // refusal is what those rows are meant to show. It also turns -1 into an index the
            // size table can take.
            if (w->sizeIndex < 0) w->sizeIndex = Square144;
        }
        row.familyResult = ResultOf(row.family);
        row.periodicResult = ResultOf(row.periodic);
        row.capitalsResult = ResultOf(row.capitals);
        // The row goes in as a copy, so its sizes and results have to be complete by now. The
        // addresses the benchmarks use are taken from the vector later, in RegisterAll.
        Adversarial.push_back(row);
    }
    // In ASCII the 779 characters take a codeword apiece and the 1558 digits one per pair, another
    // 779. Together that is 1558, the data codewords of 144x144, so one byte more in either part
    // would no longer fit that way.
    FittingFamily = {"fitting", "", TiedThenDigits(779, 779 + 1558), Square144, 1};
}

// ---- W8: realistic short labels, each at its own smallest square ---------------------------

// One label with, per encoder, the smallest square it makes of it (-1: none) and the zint
// encoders set up at theirs.
struct LabelPlan {
    Label label;
    int32_t autoSize = -1;
    int32_t minimalSize = -1;
    int32_t zintSize = -1;
    int32_t zintFastSize = -1;
    PeerEncoder zint;
    PeerEncoder zintFast;
};
// LabelClass::members points into this vector, so it must not grow or shrink once PlanLabels has
// filled the classes.
std::vector<LabelPlan> Labels;

// A size class of W8 by the square automatic mode picks, and its labels.
struct LabelClass {
    std::string name;
    int32_t firstSize;
    int32_t lastSize;
    std::vector<LabelPlan*> members;
};
// The bounds are size indices and both ends count. The first three classes cover 0 to 23 without
// overlap, and "all" covers them again, so a label belongs to two classes. RunProfileLabels
// repeats the 6 that ends the first class.
std::vector<LabelClass> LabelClasses = {
    {"10x10-22x22", 0, 6, {}},
    {"24x24-52x52", 7, 14, {}},
    {"64x64-144x144", 15, 23, {}},
    {"all", 0, 23, {}},
};
std::vector<std::string> LabelNotes;

// The position in this list is the number BenchLabels switches on and the column PrintTables
// reads, so the order must not change in one place alone. Positions 4 and 5 need the forced build.
const char* const LabelEncoders[] = {
    "ecc200 auto", "ecc200 minimal",       "zint",
    "zint FAST",   "ecc200 auto portable", "ecc200 minimal portable"};
constexpr int32_t LabelEncoderCount = 6;

std::string LabelBench(const LabelClass& c, const char* encoder)
{
    return "W8 " + c.name + "/" + encoder;
}

// The smallest square of a peer, from `from` up; -1 when none reads back to the label.
int32_t ZintSmallest(const Label& label, int32_t from, bool fastMode, PeerEncoder& out)
{
    for (int32_t s = from < 0 ? 0 : from; s < SquareCount; ++s) {
        PeerEncoder e = MakeZint(label.bytes, s, fastMode);
        ModuleImage m;
        // A refusal just means the square is too small and the next one is tried. A symbol of the
        // wrong size or one that reads back differently ends the search with -1, so a misread at
        // one size is not covered up by a good symbol at a larger one.
        if (!e.image(m)) continue;
        std::vector<uint8_t> decoded;
        std::string reader;
        if (m.rows != SymbolSizeTable[s].rows || !DecodeSymbol(m, decoded, reader) ||
            decoded != label.bytes)
            return -1;
        out = e;
        return s;
    }
    return -1;
}

// Whether ecc200's symbol in mode at sizeIndex reads back to the label.
bool Ecc200ReadsBack(const Label& label, int32_t sizeIndex, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    if (EncodeOnce(sizeIndex, mode, label.bytes, image.data()) != ResultOk) return false;
    ModuleImage m;
    m.rows = SymbolSizeTable[sizeIndex].rows;
    m.cols = SymbolSizeTable[sizeIndex].cols;
    m.modules.assign(image.begin(), image.begin() + ImageBytesOf(sizeIndex));
    std::vector<uint8_t> decoded;
    std::string reader;
    return DecodeSymbol(m, decoded, reader) && decoded == label.bytes;
}

// Like SmallestSquare but through EncodeOnce, which makes it usable for the minimal mode. Labels
// need that, since the minimal encodation can land on a smaller square than automatic mode.
int32_t SmallestSquareOf(const std::vector<uint8_t>& bytes, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    for (int32_t s = 0; s < SquareCount; ++s)
        if (EncodeOnce(s, mode, bytes, image.data()) == ResultOk) return s;
    return -1;
}

void PlanLabels()
{
    int32_t unread = 0, peerless = 0;
    for (Label& label : MakeRealLabels()) {
        LabelPlan p;
        p.label = label;
        p.autoSize = SmallestSquareOf(label.bytes, 0);
        p.minimalSize = SmallestSquareOf(label.bytes, MinimalMode);
        // The tests for -1 come first on purpose: Ecc200ReadsBack uses the size as a table index,
        // and the short circuit keeps a negative one from reaching it.
        if (p.autoSize < 0 || p.minimalSize < 0 || !Ecc200ReadsBack(label, p.autoSize, 0) ||
            !Ecc200ReadsBack(label, p.minimalSize, MinimalMode)) {
            ++unread;
            continue;
        }
        // zint's smallest squares: its default mode packs as tightly as the minimal encodation.
        p.zintSize = ZintSmallest(label, p.minimalSize, false, p.zint);
        p.zintFastSize = ZintSmallest(label, p.minimalSize, true, p.zintFast);
        // A label that either zint mode cannot make is dropped for every encoder. All columns of a
        // class then run over the same labels, and their times per symbol can be divided by each
        // other.
        if (p.zintSize < 0 || p.zintFastSize < 0) {
            ++peerless;
            continue;
        }
        Labels.push_back(std::move(p));
    }
    // The pointers are taken in a second pass, after the last push_back, because a growing vector
    // may move its elements. The class follows from automatic mode's square, also for the encoders
    // that use another size for the label.
    for (LabelPlan& p : Labels)
        for (LabelClass& c : LabelClasses)
            if (p.autoSize >= c.firstSize && p.autoSize <= c.lastSize) c.members.push_back(&p);
    if (unread > 0)
        LabelNotes.push_back(std::to_string(unread) + " labels left out: ecc200 did not read back");
    if (peerless > 0)
        LabelNotes.push_back(std::to_string(peerless) +
                             " labels left out: zint made no symbol that reads back");
}

// One loop over every label of the class, each at its own smallest square; per symbol.
void BenchLabels(benchmark::State& state, const LabelClass* c, int32_t encoder)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    for (auto _ : state) {
        // The sum gives the optimiser a reason to keep every call; its value is not looked at.
        // That the labels encode and read back was settled by PlanLabels.
        int32_t failures = 0;
        for (LabelPlan* p : c->members) {
            switch (encoder) {
            case 0: failures += EncodeOnce(p->autoSize, 0, p->label.bytes, image.data()); break;
            case 1:
                failures += EncodeOnce(p->minimalSize, MinimalMode, p->label.bytes, image.data());
                break;
            case 2: failures += !p->zint.encode(); break;
            case 3: failures += !p->zintFast.encode(); break;
            case 4:
                failures += PortableEncode(p->autoSize, 0, p->label.bytes.data(),
                                           static_cast<int32_t>(p->label.bytes.size()),
                                           image.data(), ImageBytesOf(p->autoSize), nullptr, 0);
                break;
            default:
                failures +=
                    PortableMinimal(p->minimalSize, p->label.bytes.data(),
                                    static_cast<int32_t>(p->label.bytes.size()), image.data());
                break;
            }
        }
        benchmark::DoNotOptimize(failures);
        benchmark::ClobberMemory();
    }
    // Counting labels makes the throughput labels per second. The time per iteration still covers
    // the whole class, so PrintTables divides it by the number of labels.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->members.size()));
}

// ---- inputs that fit only through the minimal rescue ----------------------------------------

// Capitals in pairs, then digits: the look-ahead runs into a full stream, and the symbol is
// made again minimally. Beside it, as many digits as the size holds (a plain symbol there).
struct MendedRow {
    Workload mended;
    Workload digits;
    int32_t mendedResult = -1;
};
std::vector<MendedRow> Mended;

// Appends exactly one row. main and RunProfile both call it, but a run takes just one of the two
// ways, so the row is not doubled.
void PlanMended()
{
    std::vector<uint8_t> ab;
    // 25 pairs and 101 digits make 151 bytes. They fill 36x36 exactly if the first digit joins the
    // letters: 51 characters in C40 are 17 triplets or 34 codewords, the latch and unlatch 2, the
    // other 100 digits 50, together 86. With the digit left outside, the count goes over that.
    for (int32_t i = 0; i < 25; ++i) ab.insert(ab.end(), {'A', 'B'});
    for (int32_t i = 0; i < 101; ++i) ab.push_back(static_cast<uint8_t>('0' + i * 7 % 10));
    const int32_t size = 10;  // 36x36
    MendedRow row;
    row.mended = {"mended", "", ab, size, 1};
    // ASCII packs two digits into a codeword, so twice the data codewords is the most digits the
    // size takes that way: 2 * 86 = 172 for 36x36.
    row.digits = {"digits", "",
                  MakeFromAlphabet(2 * static_cast<size_t>(SymbolSizeTable[size].dataCodewords),
                                   "0123456789", 0x6789ABCu),
                  size, 1};
    row.mendedResult = ResultOf(row.mended);
    Mended.push_back(row);
}

std::string MendedName(const MendedRow& row, const char* kind)
{
    return std::string("mended/") + kind + "/" + SizeName(row.mended.sizeIndex);
}

// ---- set-up ---------------------------------------------------------------------------------

bool SelfCheckTextbook()
{
    // The 10x10 symbol of the digits 1 to 6: data 142 164 186, ecc 114 25 5 88 102.
    TextbookField field;
    BuildTextbookField(field);
    // ASCII encodes a pair of digits as its value plus 130, so 12, 34 and 56 become 142, 164 and
    // 186.
    const uint8_t data[3] = {142, 164, 186};
    const uint8_t want[5] = {114, 25, 5, 88, 102};
    uint8_t ecc[5];
    TextbookRsEncode(field, data, 3, 5, ecc);
    if (std::memcmp(ecc, want, 5) != 0) return false;
    // And it agrees with the library on the 144x144 blocks.
    Blocks144 b;
    MakeBlocks144(b);
    int16_t generator[GeneratorCoefficients] = {0};
    for (int32_t i = 0; i < 10; ++i) {
        uint8_t own[68];
        TextbookRsEncode(field, b.block[i], b.dataCount[i], 62, own);
        ReedSolomonEncode(b.dataCount[i], 62, b.block[i], logTable, expTable, generator);
        // The library writes the ecc behind the data, so it is found at dataCount[i], 156 or 155
        // bytes into the block, while the textbook result starts at 0 of its own buffer.
        if (std::memcmp(own, b.block[i] + b.dataCount[i], 62) != 0) return false;
        for (int32_t p = 0; p < RsPathCount; ++p) {
            // A path the CPU cannot run is left out of the comparison. Calling it could end the
            // process with an illegal instruction.
            if (!RsPathAvailable(static_cast<RsPath>(p))) continue;
            ReedSolomonEncodeOnPath(static_cast<RsPath>(p), b.dataCount[i], 62, b.block[i]);
            if (std::memcmp(own, b.block[i] + b.dataCount[i], 62) != 0) return false;
        }
    }
    return true;
}

// Works in two passes: the first settles a valid size for every workload, the second checks the
// encoders at that size and decides which cells get a benchmark. Nothing is registered here, so
// the vectors are still free to grow.
void PlanWorkloads()
{
    for (Workload& w : MakeWorkloads()) {
        Plans.emplace_back();
        WorkloadPlan& p = Plans.back();
        p.w = w;
        // A negative size index in a workload asks for the smallest square automatic mode can use.
        // The peers and the fixed mode are then measured at that same square.
        if (p.w.sizeIndex < 0) p.w.sizeIndex = SmallestSquare(p.w, 0);
        if (p.w.sizeIndex < 0) {
            p.ecc200Auto.note = "fits no square in mode 0";
            // Keeps the index valid for the table lookups that follow, such as the size names and
            // the fixed-mode check. The note set above keeps automatic mode from being timed.
            p.w.sizeIndex = Square144;
        }
    }
    for (WorkloadPlan& p : Plans) {
        const Workload& w = p.w;
        std::string autoReader, fixedReader;
        std::string autoNote =
            p.ecc200Auto.note.empty() ? CheckEcc200(w, 0, autoReader) : p.ecc200Auto.note;
        std::string fixedNote = CheckEcc200(w, w.fixedMode, fixedReader);
        // Name and note exclude each other here: a cell with a reason gets an empty bench and is
        // not registered, one without gets its benchmark name. ModeName makes the fixed-mode name
        // say which mode was used.
        p.ecc200Auto = {autoNote.empty() ? w.id + "/ecc200/auto" : "", autoNote, autoReader};
        p.ecc200Fixed = {fixedNote.empty() ? w.id + "/ecc200/" + ModeName(w.fixedMode) : "",
                         fixedNote, fixedReader};

        p.encoders.push_back(MakeZint(w.bytes, w.sizeIndex, false));
        p.encoders.push_back(MakeZint(w.bytes, w.sizeIndex, true));
        p.encoders.push_back(MakeLibdmtx(w.bytes, w.sizeIndex, 0));
        p.encoders.push_back(MakeLibdmtx(w.bytes, w.sizeIndex, w.fixedMode));
        p.encoders.push_back(MakeZxing(w.bytes));
        for (PeerEncoder& e : p.encoders) {
            // zxing is given the bytes without a size and picks one itself, so a different size is
            // a remark for it and a failure for the others.
            bool sizeFixed = e.name != "zxing";
            std::string sizeNote, reader;
            std::string bad = CheckPeer(w, e, sizeFixed, sizeNote, reader);
            // rfind at position 0 tests for a prefix. The name of the fixed-scheme libdmtx encoder
            // can vary with the workload's mode, so such names are gathered under one column
            // heading. The benchmark itself keeps the full name.
            const std::string column = e.name.rfind("libdmtx ", 0) == 0 && e.name != "libdmtx best"
                                           ? "libdmtx fixed"
                                           : e.name;
            p.peerNames.push_back(column);
            Cell& c = p.peers[column];
            // When the peer is good this holds the remark about its size, which is empty if the
            // size matched; otherwise it holds the reason for leaving it out.
            c.note = bad.empty() ? sizeNote : bad;
            c.reader = reader;
            if (bad.empty()) c.bench = w.id + "/" + e.name;
        }
    }
}

// The text has as many bytes as the size has data codewords, which in ASCII mode fills the symbol
// with no padding. The cost per codeword is then not diluted by empty places.
void PlanSweep()
{
    for (int32_t s = 0; s < SquareCount; ++s) {
        SweepRow row;
        row.sizeIndex = s;
        // Adding the size index to the seed gives each size its own text.
        row.text =
            MakeEnglishText(static_cast<size_t>(SymbolSizeTable[s].dataCodewords), 0x5EED0000u + s);
        std::vector<uint8_t> image(ImageBufferBytes);
        for (int32_t mode = 0; mode < 2; ++mode) {
            int32_t result =
                EncodeDataMatrix(s, mode, row.text.data(), static_cast<int32_t>(row.text.size()),
                                 image.data(), 0, nullptr, 0);
            // A refused mode is written down and not registered. The text is cut to suit ASCII, so
            // another mode has to pass the same test before it is timed.
            if (result != ResultOk) row.note[mode] = "result " + std::to_string(result);
        }
        Sweep.push_back(row);
    }
}

// Registers pointers into Plans, Labels through their classes, Mended, Sweep and Adversarial. It
// must therefore run after all the planning, and none of these vectors may change until the
// benchmarks are done. The names come from the same helpers or literals that PrintTables looks up.
void RegisterAll()
{
    for (WorkloadPlan& p : Plans) {
        if (!p.ecc200Auto.bench.empty())
            benchmark::RegisterBenchmark(p.ecc200Auto.bench.c_str(), BenchEcc200, &p.w, 0);
        if (!p.ecc200Fixed.bench.empty())
            benchmark::RegisterBenchmark(p.ecc200Fixed.bench.c_str(), BenchEcc200, &p.w,
                                         p.w.fixedMode);
        for (size_t i = 0; i < p.encoders.size(); ++i) {
            const Cell& c = p.peers[p.peerNames[i]];
            if (!c.bench.empty())
                benchmark::RegisterBenchmark(c.bench.c_str(), BenchPeer, &p.encoders[i]);
        }
    }
    // A forced build is timed for a workload if it gave the same result and image as the
    // dispatched core. A time for a different symbol would not be comparable.
    for (WorkloadPlan& p : Plans)
        if (PortableEncode != nullptr && !p.ecc200Auto.bench.empty() && CheckPortable(p.w).empty())
            benchmark::RegisterBenchmark(PortableName(p.w).c_str(), BenchEcc200Portable, &p.w);
    benchmark::RegisterBenchmark("stage/RS rule/144x144", BenchReedSolomonRule144);
    // Paths the CPU cannot run get no benchmark. PrintTables names them as not on this CPU.
    for (int32_t p = 0; p < RsPathCount; ++p)
        if (RsPathAvailable(static_cast<RsPath>(p)))
            benchmark::RegisterBenchmark(RsStageName(static_cast<RsPath>(p)).c_str(),
                                         BenchReedSolomonPath144, static_cast<RsPath>(p));
    benchmark::RegisterBenchmark("stage/RS dispatched/144x144", BenchReedSolomonDispatched144);
    // Minimal encodation against the look-ahead of automatic mode on the same size.
    for (WorkloadPlan& p : Plans)
        if (!p.ecc200Auto.bench.empty()) {
            benchmark::RegisterBenchmark(("minimal/" + p.w.id).c_str(), BenchMinimal, &p.w);
            if (PortableMinimal != nullptr)
                benchmark::RegisterBenchmark(("minimal/" + p.w.id + " portable").c_str(),
                                             BenchMinimalPortable, &p.w);
        }
    for (LabelClass& c : LabelClasses) {
        if (c.members.empty()) continue;
        // The first four encoders are linked in and need no test. The last two go through pointers
        // that may be null, each with its own condition.
        for (int32_t e = 0; e < LabelEncoderCount; ++e)
            if (e < 4 || (e == 4 && PortableEncode != nullptr) ||
                (e == 5 && PortableMinimal != nullptr))
                benchmark::RegisterBenchmark(LabelBench(c, LabelEncoders[e]).c_str(), BenchLabels,
                                             &c, e);
    }
    for (MendedRow& row : Mended) {
        benchmark::RegisterBenchmark(MendedName(row, "auto").c_str(), BenchEcc200, &row.mended, 0);
        benchmark::RegisterBenchmark(MendedName(row, "minimal").c_str(), BenchMinimal, &row.mended);
        benchmark::RegisterBenchmark(MendedName(row, "digits").c_str(), BenchEcc200, &row.digits,
                                     0);
    }
    benchmark::RegisterBenchmark("stage/TextbookRS/144x144", BenchTextbookRs144);
    benchmark::RegisterBenchmark("stage/ComputeEcc/144x144", BenchComputeEcc144, false);
    benchmark::RegisterBenchmark("stage/ComputeEcc portable/144x144", BenchComputeEcc144, true);
    benchmark::RegisterBenchmark("stage/PlaceModules/144x144", BenchPlaceModules144);
    benchmark::RegisterBenchmark("stage/PlaceModulesByRule/144x144", BenchPlaceModulesByRule144);
    benchmark::RegisterBenchmark("stage/ImageFromCodewords/144x144", BenchImageFromCodewords144);
    benchmark::RegisterBenchmark("stage/BuildImage/144x144", BenchBuildImage144);
    for (SweepRow& row : Sweep)
        for (int32_t mode = 0; mode < 2; ++mode)
            if (row.note[mode].empty())
                benchmark::RegisterBenchmark(SweepName(row.sizeIndex, mode).c_str(), BenchSweep,
                                             &row, mode);
    for (AdversarialRow& row : Adversarial) {
        benchmark::RegisterBenchmark(AdversarialName("tied", row.length).c_str(), BenchEcc200,
                                     &row.family, 0);
        benchmark::RegisterBenchmark(AdversarialName("periodic", row.length).c_str(), BenchEcc200,
                                     &row.periodic, 0);
        benchmark::RegisterBenchmark(AdversarialName("capitals", row.length).c_str(), BenchEcc200,
                                     &row.capitals, 0);
    }
    benchmark::RegisterBenchmark("adversarial/fitting/2337", BenchEcc200, &FittingFamily, 0);
    for (WorkloadPlan& p : Plans) {
        if (p.ecc200Auto.bench.empty()) continue;
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark(("threads/" + p.w.id).c_str(), BenchEcc200, &p.w, 0);
        // Threads can be called several times and adds one run per count. The single-thread run
        // belongs to the same benchmark, so the ratios compare runs made under the same settings.
        b->Threads(1);
        if (p.w.id == "W2" || p.w.id == "W3")
            for (int threads : ThreadSteps) b->Threads(threads);
        // UseRealTime applies to the whole benchmark and not just to this thread count. Throughput
        // is then worked out from elapsed time, which is what the gain from more threads is about.
        b->Threads(ThreadsMany)->UseRealTime();
    }
    // W8 in automatic mode: each thread its own loop over all labels.
    for (LabelClass& c : LabelClasses) {
        // The other classes hold subsets of the same labels, so the thread table takes "all"
        // alone.
        if (c.name != "all" || c.members.empty()) continue;
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark("threads/W8", BenchLabels, &c, 0);
        b->Threads(1);
        for (int threads : ThreadSteps) b->Threads(threads);
        b->Threads(ThreadsMany)->UseRealTime();
    }
}

// ---- the table ------------------------------------------------------------------------------

std::string Micro(const std::string& bench)
{
    const Measured* m = bench.empty() ? nullptr : Find(bench);
    if (m == nullptr) return "-";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", m->ns / 1000.0);
    return text;
}

// A missing time becomes NAN and not 0, so it passes through later divisions unchanged and Ratio
// can turn it into a dash. Code that looks for the fastest peer has to test for it.
double Nanos(const std::string& bench)
{
    const Measured* m = bench.empty() ? nullptr : Find(bench);
    return m == nullptr ? NAN : m->ns;
}

// Above 1 means that own is faster. 250 against 100 prints as 2.50x, and from 10 on one decimal is
// enough: 1234 against 100 prints as 12.3x. The test for own <= 0 keeps a division by zero out of
// the table.
std::string Ratio(double peer, double own)
{
    if (std::isnan(peer) || std::isnan(own) || own <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof(text), peer / own < 10 ? "%.2fx" : "%.1fx", peer / own);
    return text;
}

// Runs after the benchmarks, when Results is complete. It takes names and notes from the plans and
// times from Results, and a filtered run still prints every table with dashes for what was not
// measured. Besides printing, it encodes a few symbols again for their result codes and notes.
void PrintTables()
{
    const char* const Columns[] = {"zint", "zint FAST", "libdmtx best", "libdmtx fixed", "zxing"};
    std::printf("\n== ecc200 against today's encoders: median time per symbol (us), one run, "
                "nproc = %u ==\n",
                std::thread::hardware_concurrency());
    std::printf("%-3s %-8s %11s %17s", "id", "size", "ecc200 auto", "ecc200 fixed");
    for (const char* c : Columns) std::printf(" %13s", c);
    std::printf("\n");
    int noteNumber = 0;
    std::vector<std::string> cellNotes;
    // Numbers the notes in the order in which the cells are formatted and collects their text for
    // printing below the tables. Calling it twice for one cell would therefore print the same note
    // under two numbers.
    auto cellText = [&](const Cell& c, const std::string& prefix) {
        std::string t = Micro(c.bench);
        if (!c.note.empty()) {
            ++noteNumber;
            cellNotes.push_back("[" + std::to_string(noteNumber) + "] " + prefix + ": " + c.note);
            t = (c.bench.empty() ? std::string("n/a") : t) + " [" + std::to_string(noteNumber) +
                "]";
        }
        return t;
    };
    for (WorkloadPlan& p : Plans) {
        // Built in a statement of its own, so its note gets a lower number than that of the
        // automatic cell formatted next.
        std::string fixed = cellText(p.ecc200Fixed, p.w.id + " ecc200 " + ModeName(p.w.fixedMode)) +
                            " " + ModeName(p.w.fixedMode);
        std::printf("%-3s %-8s %11s %17s", p.w.id.c_str(), SizeName(p.w.sizeIndex).c_str(),
                    cellText(p.ecc200Auto, p.w.id + " ecc200 auto").c_str(), fixed.c_str());
        for (const char* c : Columns)
            std::printf(" %13s", cellText(p.peers[c], p.w.id + " " + c).c_str());
        std::printf("\n");
    }
    std::printf("\nspeed-up of ecc200 over each peer (peer time / ecc200 time), mode 0 (automatic) "
                "compared; the best fixed mode in brackets\n");
    std::printf("%-3s", "id");
    for (const char* c : Columns) std::printf(" %17s", c);
    std::printf(" %17s\n", "fastest peer");
    for (WorkloadPlan& p : Plans) {
        double own = Nanos(p.ecc200Auto.bench), ownFixed = Nanos(p.ecc200Fixed.bench);
        // Starts as NAN for "none yet". The isnan test in the loop lets the first real time in,
        // because a comparison with NAN is false and would otherwise keep every peer out.
        double fastest = NAN;
        std::string fastestName = "-";
        std::printf("%-3s", p.w.id.c_str());
        for (const char* c : Columns) {
            double t = Nanos(p.peers[c].bench);
            if (!std::isnan(t) && (std::isnan(fastest) || t < fastest)) {
                fastest = t;
                fastestName = c;
            }
            // The first ratio is against automatic mode, the one in brackets against the fixed
            // mode. A peer at 8 us beside 2 us and 1.6 us prints 4.00x (5.00x).
            std::printf(" %17s", (Ratio(t, own) + " (" + Ratio(t, ownFixed) + ")").c_str());
        }
        std::printf(" %17s  %s\n",
                    (Ratio(fastest, own) + " (" + Ratio(fastest, ownFixed) + ")").c_str(),
                    fastestName.c_str());
    }
    for (const std::string& n : cellNotes) std::printf("%s\n", n.c_str());
    for (WorkloadPlan& p : Plans) {
        std::printf("%s: %s; %zu bytes; fixed mode %s; read back before timing by:", p.w.id.c_str(),
                    p.w.what.c_str(), p.w.bytes.size(), ModeName(p.w.fixedMode).c_str());
        std::printf(" ecc200 %s/%s", p.ecc200Auto.reader.c_str(), p.ecc200Fixed.reader.c_str());
        for (const char* c : Columns)
            if (!p.peers[c].reader.empty()) std::printf(", %s %s", c, p.peers[c].reader.c_str());
        std::printf("\n");
    }
    if (!Plans.empty())
        for (PeerEncoder& e : Plans.front().encoders)
            std::printf("%s: %s\n", e.name.c_str(), e.setup.c_str());
    std::printf("libdmtx fixed: the libdmtx scheme of ecc200's fixed mode for that workload\n");

    std::printf("\n== 144x144 stages alone (us per symbol) ==\n");
    std::printf(
        "Reed-Solomon of all 10 blocks (8 x 156 + 2 x 155 data, 62 ecc each), per path (best "
        "here: %s):\n",
        RsPathNames[static_cast<int32_t>(BestRsPath())]);
    std::vector<std::string> stages = {"stage/RS rule/144x144"};
    // Paths that cannot run here are printed at once, so they stand above the measured rows, which
    // are collected first and printed together further down.
    for (int32_t p = 0; p < RsPathCount; ++p) {
        if (RsPathAvailable(static_cast<RsPath>(p)))
            stages.push_back(RsStageName(static_cast<RsPath>(p)));
        else
            std::printf("%-34s %10s\n", RsStageName(static_cast<RsPath>(p)).c_str(),
                        "not on this CPU");
    }
    for (const char* s : {"stage/RS dispatched/144x144", "stage/TextbookRS/144x144",
                          "stage/ComputeEcc/144x144", "stage/ComputeEcc portable/144x144",
                          "stage/PlaceModules/144x144", "stage/PlaceModulesByRule/144x144",
                          "stage/BuildImage/144x144", "stage/ImageFromCodewords/144x144"})
        stages.push_back(s);
    for (const std::string& s : stages) std::printf("%-34s %10s\n", s.c_str(), Micro(s).c_str());
    std::printf("\nwhole symbols, mode 0, from the %s build (Reed-Solomon and placement; us; "
                "ratio = fastest peer time / ecc200 time; its columns say portable):\n",
                ForcedName);
    std::printf("%-3s %12s %12s %12s %10s %10s\n", "id", "dispatched", "portable", "fastest peer",
                "ratio", "portable");
    for (WorkloadPlan& p : Plans) {
        double fastest = NAN;
        for (const auto& peer : p.peers) {
            double t = Nanos(peer.second.bench);
            if (!std::isnan(t) && (std::isnan(fastest) || t < fastest)) fastest = t;
        }
        const std::string portable = PortableName(p.w);
        // The check is repeated at this point to tell the reader why the portable column is empty:
        // the build was not loaded, or it gave another result. For a build that agrees the note is
        // empty.
        std::string note = PortableEncode == nullptr ? "not loaded" : CheckPortable(p.w);
        std::printf("%-3s %12s %12s %12.2f %10s %10s %s\n", p.w.id.c_str(),
                    Micro(p.ecc200Auto.bench).c_str(), Micro(portable).c_str(), fastest / 1000.0,
                    Ratio(fastest, Nanos(p.ecc200Auto.bench)).c_str(),
                    Ratio(fastest, Nanos(portable)).c_str(), note.c_str());
    }
    double textbook = Nanos("stage/TextbookRS/144x144");
    std::printf(
        "whole 144x144 symbols against the textbook Reed-Solomon arithmetic alone (%s us):\n",
        Micro("stage/TextbookRS/144x144").c_str());
    for (WorkloadPlan& p : Plans) {
        // The textbook row covers the ten blocks of a 144x144 symbol, so a comparison with a
        // smaller symbol would mean nothing.
        if (p.w.sizeIndex != Square144) continue;
        double a = Nanos(p.ecc200Auto.bench), f = Nanos(p.ecc200Fixed.bench);
        // The whole-symbol time is the first argument of Ratio here, so the figure counts how many
        // textbook Reed-Solomon runs the symbol costs. Smaller is better, unlike in the peer
        // tables.
        std::printf("  %s  auto %10s us = %6s textbook RS   %-7s %10s us = %6s textbook RS\n",
                    p.w.id.c_str(), Micro(p.ecc200Auto.bench).c_str(), Ratio(a, textbook).c_str(),
                    ModeName(p.w.fixedMode).c_str(), Micro(p.ecc200Fixed.bench).c_str(),
                    Ratio(f, textbook).c_str());
    }

    std::printf("\n== cost per data codeword over the square sizes: dataCodewords bytes of English "
                "text (fills ASCII exactly) ==\n");
    std::printf("%-8s %6s %12s %10s %12s %10s\n", "size", "data", "ASCII us", "ns/cw", "auto us",
                "ns/cw");
    for (SweepRow& row : Sweep) {
        const int32_t dc = SymbolSizeTable[row.sizeIndex].dataCodewords;
        std::string cells[4];
        // Goes from mode 1 down to 0 because ASCII is printed first: (1 - mode) * 2 puts mode 1
        // into cells 0 and 1 and automatic mode into cells 2 and 3.
        for (int32_t mode = 1; mode >= 0; --mode) {
            const std::string name = SweepName(row.sizeIndex, mode);
            double ns = Nanos(name);
            char perCw[32] = "-";
            // 3116 ns at 144x144 with its 1558 data codewords would print as 2.0 ns per codeword.
            // Without a time the dash set above stays.
            if (!std::isnan(ns)) std::snprintf(perCw, sizeof(perCw), "%.1f", ns / dc);
            int32_t at = (1 - mode) * 2;
            cells[at] = row.note[mode].empty() ? Micro(name) : row.note[mode];
            cells[at + 1] = perCw;
        }
        std::printf("%-8s %6d %12s %10s %12s %10s\n", SizeName(row.sizeIndex).c_str(), dc,
                    cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), cells[3].c_str());
    }

    std::printf(
        "\n== inputs that send the look-ahead far: automatic mode, smallest fitting square or "
        "144x144 (us per call, result); from 10 KB on beyond any symbol, refused unread ==\n");
    std::printf("%-9s %-8s %12s %6s %8s   %-8s %12s %6s %8s   %-8s %12s %6s\n", "bytes", "size",
                "tied+digits", "result", "ratio", "size", "periodic", "result", "ratio", "size",
                "capitals", "result");
    for (AdversarialRow& row : Adversarial) {
        const double tied = Nanos(AdversarialName("tied", row.length));
        const double periodic = Nanos(AdversarialName("periodic", row.length));
        const double capitals = Nanos(AdversarialName("capitals", row.length));
        std::printf("%-9zu %-8s %12.2f %6d %8s   %-8s %12.2f %6d %8s   %-8s %12.2f %6d\n",
                    row.length, SizeName(row.family.sizeIndex).c_str(), tied / 1000.0,
                    row.familyResult, Ratio(tied, capitals).c_str(),
                    SizeName(row.periodic.sizeIndex).c_str(), periodic / 1000.0, row.periodicResult,
                    Ratio(periodic, capitals).c_str(), SizeName(row.capitals.sizeIndex).c_str(),
                    capitals / 1000.0, row.capitalsResult);
    }
    const double fitting = Nanos("adversarial/fitting/2337");
    double digits = NAN;
    // W3 in automatic mode is the reference for the fitting input, as both are planned for large
    // amounts of digits. If it was not timed, digits stays NAN and the ratio prints as a dash.
    for (WorkloadPlan& p : Plans)
        if (p.w.id == "W3") digits = Nanos(p.ecc200Auto.bench);
    std::printf(
        "tied+digits: capitals and spaces in turn for a third, then digits; periodic: 100 of "
        "them and 190 digits in turn for half, then digits; ratio: to capitals\n779 + 1558 "
        "bytes of it at 144x144 (result %d): %.2f us = %s W3 (3116 digits, auto)\n",
        ResultOf(FittingFamily), fitting / 1000.0, Ratio(fitting, digits).c_str());

    for (MendedRow& row : Mended) {
        // The ratio printed from these two compares symbols of the same size, so it shows what the
        // failed look-ahead and the second, minimal encodation cost beyond a plain symbol.
        const double mended = Nanos(MendedName(row, "auto"));
        const double plain = Nanos(MendedName(row, "digits"));
        std::printf("fits only through the minimal rescue: %zu bytes of capitals in pairs, then "
                    "digits, at %s (result %d): automatic mode %.2f us, minimal alone %.2f us; "
                    "%s %zu digits there (%.2f us, a plain symbol)\n",
                    row.mended.bytes.size(), SizeName(row.mended.sizeIndex).c_str(),
                    row.mendedResult, mended / 1000.0, Nanos(MendedName(row, "minimal")) / 1000.0,
                    Ratio(mended, plain).c_str(), row.digits.bytes.size(), plain / 1000.0);
    }

    std::printf("\n== W8: %zu realistic labels, each encoder at its own smallest square, one loop "
                "over each class (ns per symbol) ==\n",
                Labels.size());
    std::printf("%-14s %6s %8s %8s %8s %9s %9s %9s | %9s %9s %9s %9s\n", "class", "labels", "auto",
                "minimal", "zint", "zint FAST", "auto port", "min port", "FAST/auto", "FAST/port",
                "zint/min", "min/auto");
    for (LabelClass& c : LabelClasses) {
        if (c.members.empty()) {
            std::printf("%-14s %6d  (no label lands here)\n", c.name.c_str(), 0);
            continue;
        }
        const double n = static_cast<double>(c.members.size());
        double t[LabelEncoderCount];
        // One iteration encodes every label of the class, so the time is divided by their number.
        // A loop of 5000 ns over 50 labels is 100 ns per symbol. Encoders that were not timed stay
        // NAN.
        for (int32_t e = 0; e < LabelEncoderCount; ++e)
            t[e] = Nanos(LabelBench(c, LabelEncoders[e])) / n;
        std::printf("%-14s %6zu %8.0f %8.0f %8.0f %9.0f %9.0f %9.0f | %9s %9s %9s %9s\n",
                    c.name.c_str(), c.members.size(), t[0], t[1], t[2], t[3], t[4], t[5],
                    Ratio(t[3], t[0]).c_str(), Ratio(t[3], t[4]).c_str(), Ratio(t[2], t[1]).c_str(),
                    Ratio(t[1], t[0]).c_str());
    }
    std::map<std::string, int32_t> kinds;
    for (LabelPlan& p : Labels) kinds[p.label.kind] += 1;
    std::printf("kinds:");
    for (const auto& k : kinds) std::printf(" %s %d", k.first.c_str(), k.second);
    std::printf("; auto's, minimal's and zint's squares: each the smallest that it fits (zint "
                "default and FAST_MODE, DATA_MODE)\n");
    for (const std::string& note : LabelNotes) std::printf("%s\n", note.c_str());

    std::printf("\n== minimal encodation against zint's default mode and automatic mode (us per "
                "symbol; W1-W7 at automatic mode's size, W8 each at its own smallest) ==\n");
    std::printf("%-16s %9s %9s %9s %9s %9s | %9s %9s %9s %9s\n", "workload", "minimal", "zint",
                "zint/min", "auto", "min/auto", "min port", "zint/port", "auto port", "min/auto");
    // Takes nanoseconds per symbol and prints microseconds, so callers must divide the class loops
    // by their label counts first. In the min/auto columns a value above 1 means that minimal
    // takes longer than automatic mode; the columns after the bar repeat this for the forced
    // build.
    auto row = [](const std::string& name, double minimal, double zint, double automatic,
                  double minimalPortable, double autoPortable) {
        std::printf("%-16s %9.3f %9.3f %9s %9.3f %9s | %9.3f %9s %9.3f %9s\n", name.c_str(),
                    minimal / 1000.0, zint / 1000.0, Ratio(zint, minimal).c_str(),
                    automatic / 1000.0, Ratio(minimal, automatic).c_str(), minimalPortable / 1000.0,
                    Ratio(zint, minimalPortable).c_str(), autoPortable / 1000.0,
                    Ratio(minimalPortable, autoPortable).c_str());
    };
    for (WorkloadPlan& p : Plans)
        row(p.w.id, Nanos("minimal/" + p.w.id), Nanos(p.peers["zint"].bench),
            Nanos(p.ecc200Auto.bench), Nanos("minimal/" + p.w.id + " portable"),
            Nanos(PortableName(p.w)));
    for (LabelClass& c : LabelClasses) {
        if (c.members.empty()) continue;
        const double n = static_cast<double>(c.members.size());
        row("W8 " + c.name, Nanos(LabelBench(c, "ecc200 minimal")) / n,
            Nanos(LabelBench(c, "zint")) / n, Nanos(LabelBench(c, "ecc200 auto")) / n,
            Nanos(LabelBench(c, "ecc200 minimal portable")) / n,
            Nanos(LabelBench(c, "ecc200 auto portable")) / n);
    }
    std::printf("port: the %s build (see the paths line); min/auto after the bar on that build\n\n",
                ForcedName);
    std::printf(
        "\n== thread table, mode 0: throughput (symbols/s) and its ratio to 1 thread; nproc = %u ==\n",
        std::thread::hardware_concurrency());
    std::printf("%-3s %14s", "id", "1 thread");
    for (int threads : ThreadSteps) std::printf(" %14d %6s", threads, "ratio");
    std::printf("\n");
    std::vector<std::string> ids;
    for (WorkloadPlan& p : Plans) ids.push_back(p.w.id);
    // W8 is not one of Plans, so it is added by hand. Its threaded benchmark counts labels as
    // items, which makes its figures labels per second.
    ids.push_back("W8");  // labels per second
    for (const std::string& id : ids) {
        const Measured* one = Find("threads/" + id, 1);
        // The steps between 1 and 16 threads are registered for these three alone, so the other
        // workloads are left to the table below. The list has to match the one in RegisterAll.
        if (one == nullptr || (id != "W2" && id != "W3" && id != "W8")) continue;
        std::printf("%-3s %14.0f", id.c_str(), one->itemsPerSecond);
        for (int threads : ThreadSteps) {
            const Measured* m = Find("threads/" + id, threads);
            if (m == nullptr) {
                std::printf(" %14s %6s", "-", "-");
                continue;
            }
            // Perfect scaling would give the thread count itself, such as 4.00x at 4 threads.
            std::printf(" %14.0f %5.2fx", m->itemsPerSecond,
                        m->itemsPerSecond / one->itemsPerSecond);
        }
        std::printf("\n");
    }

    std::printf("\n== throughput, mode 0: %d threads against 1 (symbols/s; nproc = %u) ==\n",
                ThreadsMany, std::thread::hardware_concurrency());
    std::printf("%-3s %14s %14s %8s\n", "id", "1 thread", "16 threads", "gain");
    for (const std::string& id : ids) {
        const Measured* one = Find("threads/" + id, 1);
        const Measured* many = Find("threads/" + id, ThreadsMany);
        if (one == nullptr || many == nullptr) continue;
        char gain[32];
        std::snprintf(gain, sizeof(gain), "%.1fx", many->itemsPerSecond / one->itemsPerSecond);
        std::printf("%-3s %14.0f %14.0f %8s\n", id.c_str(), one->itemsPerSecond,
                    many->itemsPerSecond, gain);
    }
}

// --profile=ID:MODE:COUNT encodes one workload COUNT times and nothing else, for a profiler:
//   valgrind --tool=callgrind --toggle-collect='*ProfileLoop*' ecc200_bench --profile=W3:0:20
__attribute__((noinline)) int32_t ProfileLoop(const Workload& w, int32_t mode, int32_t count)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    int32_t failures = 0;
    for (int32_t i = 0; i < count; ++i)
        failures += EncodeOnce(w.sizeIndex, mode, w.bytes, image.data()) != ResultOk;
    return failures;
}

// W8: every label at the smallest square of the mode, count times.
__attribute__((noinline)) int32_t ProfileLabelsLoop(const std::vector<Workload>& labels,
                                                    int32_t mode, int32_t count)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    int32_t failures = 0;
    for (int32_t i = 0; i < count; ++i)
        for (const Workload& w : labels)
            failures += EncodeOnce(w.sizeIndex, mode, w.bytes, image.data()) != ResultOk;
    return failures;
}

// --profile=W8:MODE:COUNT, with the 10x10-22x22 class alone as W8small.
int RunProfileLabels(const std::string& id, int32_t mode, int32_t count)
{
    std::vector<Workload> labels;
    for (Label& label : MakeRealLabels()) {
        // The square is found for the mode being profiled and stored with the label, so the search
        // is over before the loop begins.
        Workload w{label.kind, "", label.bytes, SmallestSquareOf(label.bytes, mode), 0};
        if (w.sizeIndex < 0) return 1;
        // W8small is picked by automatic mode's square whatever mode is profiled, so that modes 0
        // and 7 run over the same labels. Index 6 is 22x22, the end of the first class in
        // LabelClasses.
        if (id == "W8small" && SmallestSquareOf(label.bytes, 0) > 6) continue;
        labels.push_back(w);
    }
    ProfileLabelsLoop(labels, mode, 1);  // one-time set-up stays out of the counts
    const int32_t failures = ProfileLabelsLoop(labels, mode, count);
    std::printf("%s mode %d: %zu labels x %d, %d failed\n", id.c_str(), mode, labels.size(), count,
                failures);
    return failures == 0 ? 0 : 1;
}

// Exit codes are 0 for a good run, 1 for an input that does not fit or a failed encode, and 2 for
// a request that cannot be understood or names no workload.
int RunProfile(const char* request)
{
    char id[16] = {0};
    int mode = 0, count = 0;
    // The scan stops an id at 15 characters, which leaves the last byte of id for the terminator.
    // Fewer than three values read means a part is missing, and the && and || order then keeps
    // mode and count from being used.
    if (std::sscanf(request, "%15[^:]:%d:%d", id, &mode, &count) != 3 || mode < Ecc200ModeAuto ||
        mode > MinimalMode || count < 1) {
        std::fprintf(stderr, "--profile=ID:MODE:COUNT, e.g. --profile=W3:0:20 (mode 7: minimal)\n");
        return 2;
    }
    // W8 is a set of labels and not one workload, so it branches off before the search by id.
    if (std::strcmp(id, "W8") == 0 || std::strcmp(id, "W8small") == 0)
        return RunProfileLabels(id, mode, count);
    std::vector<Workload> workloads = MakeWorkloads();
    // These inputs are made here because the profile run returns before main plans anything. The
    // bytes of "fitting" are the same as those of FittingFamily, so the profile explains the time
    // in the table.
    workloads.push_back({"fitting", "", TiedThenDigits(779, 779 + 1558), Square144, 1});
    workloads.push_back({"periodic", "", Periodic(2617, 10, 19), Square144, 1});
    PlanMended();
    workloads.push_back(Mended.front().mended);
    for (Workload& w : workloads) {
        if (w.id != id) continue;
        // A workload that leaves its size open gets automatic mode's smallest square, the same
        // rule as in PlanWorkloads, whatever mode is being profiled.
        if (w.sizeIndex < 0) w.sizeIndex = SmallestSquare(w, 0);
        if (w.sizeIndex < 0) return 1;
        // One call first, outside the loop, so that one-time set-up stays out of the counts.
        std::vector<uint8_t> image(ImageBufferBytes);
        EncodeDataMatrix(w.sizeIndex, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                         image.data(), ImageBytesOf(w.sizeIndex), nullptr, 0);
        int32_t failures = ProfileLoop(w, mode, count);
        std::printf("%s mode %d at %s: %d encodes, %d failed\n", id, mode,
                    SizeName(w.sizeIndex).c_str(), count, failures);
        return failures == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no workload %s\n", id);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The profile and first-call runs are taken before any self-check, planning or benchmark
    // set-up, so none of that work runs in the same process before them.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--profile=", 10) == 0) return RunProfile(argv[i] + 10);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--first-call", 12) == 0) return RunFirstCall(argc, argv);
    // The --forced flags are this program's own and are taken out here, because the benchmark
    // library would report them as unrecognised and the run would stop. --forced=portable names
    // the default, so dropping it is enough.
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--forced=avx2") == 0) {
            ForcedModule = ECC200_BENCH_AVX2_MODULE;
            ForcedName = "AVX2-only";
            ForcedAvx2 = true;
        } else if (std::strcmp(argv[i], "--forced=portable") != 0) {
            kept.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(kept.size());
    // argv now points into kept, which therefore has to live as long as argv is used.
    argv = kept.data();
    if (!SelfCheckTextbook()) {
        std::fprintf(stderr,
                     "textbook Reed-Solomon disagrees with the known answer or the library\n");
        return 1;
    }
    // Defaults for one comparable run: medians of five repetitions; flags given win.
    std::vector<char*> args = WithBenchDefaults(argc, argv);
    int count = static_cast<int>(args.size());
    // The array ends with a null pointer, as argv does by convention. count was taken before, so
    // it does not include it.
    args.push_back(nullptr);
    // Removes the flags the library knows and lowers count accordingly, so whatever remains for
    // the next check is a mistake on the command line.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    // The order matters from here on: RegisterAll needs the loaded function pointers and finished
    // plans, and the benchmarks need the registered addresses to stay put until they have run.
    LoadPortableBuild();
    PlanWorkloads();
    PlanSweep();
    PlanAdversarial();
    PlanLabels();
    PlanMended();
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after the runs so that the paths line stands directly above the tables it explains
    // and not before the long console output.
    PrintPaths();
    PrintTables();
    benchmark::Shutdown();
    return 0;
}
