// SPDX-License-Identifier: MIT
// ecc200 against today's Data Matrix encoders, side by side in one run, and the cost of its
// stages; prints a table of medians at the end.
//
//   ecc200_bench [benchmark flags]     e.g. --benchmark_filter=W3 --benchmark_repetitions=9
//   ecc200_bench --profile=W3:0:20     only encode W3 in mode 0 twenty times (for callgrind)
//
// Every peer's symbol is read back once with a real decoder and compared with the input before
// it is timed; a peer that cannot make the asked size, or whose symbol does not read back,
// gets a note in the table instead of a number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "construction/construction.h"
#include "ecc/ecc.h"
#include "ecc200.h"
#include "interface/encode_request.h"
#include "peers.h"
#include "symbol/symbol.h"
#include "textbook_rs.h"
#include "workloads.h"

namespace {

const char* const ModeNames[] = {"auto", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base256"};
constexpr int32_t SquareCount = 24;
constexpr int32_t Square144 = 23;
constexpr int32_t ThreadsMany = 16;

std::string SizeName(int32_t sizeIndex)
{
    return std::to_string(SymbolSizeTable[sizeIndex].rows) + "x" +
           std::to_string(SymbolSizeTable[sizeIndex].cols);
}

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

struct WorkloadPlan {
    Workload w;
    Cell ecc200Auto;
    Cell ecc200Fixed;
    std::vector<std::string> peerNames;
    std::map<std::string, Cell> peers;
    std::vector<PeerEncoder> encoders;   // kept alive for the benchmarks
};

std::vector<WorkloadPlan> Plans;
std::vector<std::string> Notes;

// Median of each benchmark (per iteration real time, ns) and its items/s, by function name and
// thread count.
struct Measured {
    double ns = 0;
    double itemsPerSecond = 0;
    bool median = false;
};
std::map<std::string, Measured> Results;

std::string Key(const std::string& name, int threads) { return name + "#" + std::to_string(threads); }

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool isIteration = run.run_type == Run::RT_Iteration && !run.error_occurred;
            if (!isMedian && !isIteration) continue;
            Measured& m = Results[Key(run.run_name.function_name, static_cast<int>(run.threads))];
            if (m.median && !isMedian) continue;
            m.median = isMedian;
            m.ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto items = run.counters.find("items_per_second");
            m.itemsPerSecond = items == run.counters.end() ? 0.0 : items->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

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
    int32_t result = EncodeDataMatrix(w.sizeIndex, mode, w.bytes.data(),
                                      static_cast<int32_t>(w.bytes.size()), image.data(),
                                      ImageBytesOf(w.sizeIndex), nullptr, 0);
    if (result == DetailDataTooLong) return "does not fit " + SizeName(w.sizeIndex) + " (100)";
    if (result != ResultOk) return "refused with " + std::to_string(result);
    ModuleImage m;
    m.rows = SymbolSizeTable[w.sizeIndex].rows;
    m.cols = SymbolSizeTable[w.sizeIndex].cols;
    m.modules.assign(image.begin(), image.begin() + ImageBytesOf(w.sizeIndex));
    std::vector<uint8_t> decoded;
    if (!DecodeSymbol(m, decoded, reader)) return "no reader could read its symbol";
    if (decoded != w.bytes) return reader + " reads other bytes back";
    return "";
}

std::string CheckPeer(const Workload& w, PeerEncoder& peer, bool sizeFixed, std::string& sizeNote,
                      std::string& reader)
{
    ModuleImage m;
    if (!peer.image(m)) return "cannot encode it at " + SizeName(w.sizeIndex);
    if (m.rows != SymbolSizeTable[w.sizeIndex].rows || m.cols != SymbolSizeTable[w.sizeIndex].cols) {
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
        if (EncodeDataMatrix(s, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()), image.data(),
                             0, nullptr, 0) == ResultOk)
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
        int32_t result = EncodeDataMatrix(w->sizeIndex, mode, w->bytes.data(), length, image.data(), bytes,
                                          nullptr, 0);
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
        EncodeRequest request = StandAloneRequest(w->sizeIndex, 7, w->bytes.data(), length, image.data());
        int32_t result = EncodeSymbol(request);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BenchPeer(benchmark::State& state, PeerEncoder* peer)
{
    for (auto _ : state) {
        bool ok = peer->encode();
        benchmark::DoNotOptimize(ok);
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
    uint32_t seed = 0x9E3779B9u;
    for (int32_t i = 0; i < 10; ++i) {
        b.dataCount[i] = i < 8 ? 156 : 155;
        std::memset(b.block[i], 0, sizeof(b.block[i]));
        for (int32_t k = 0; k < b.dataCount[i]; ++k) b.block[i][k] = static_cast<uint8_t>(NextRandom(seed));
    }
}

void BenchReedSolomon144(benchmark::State& state)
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

void BenchTextbookRs144(benchmark::State& state)
{
    Blocks144 b;
    MakeBlocks144(b);
    TextbookField field;
    BuildTextbookField(field);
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
    std::memset(&request, 0, sizeof(request));
    static const uint8_t None = 0;
    request.sizeIndex = Square144;
    request.symbolCount = 1;
    request.symbolPosition = 1;
    request.fileId1 = 1;
    request.fileId2 = 1;
    request.inputData = &None;
    request.image = image;
    InitSymbolState(request, state);
    uint32_t seed = 0x7F4A7C15u;
    for (int32_t i = 0; i < CodewordBufferBytes; ++i) state.codewords[i] = static_cast<uint8_t>(NextRandom(seed));
    state.codewordCount = state.dataCodewords;
}

void BenchComputeEcc144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
    for (auto _ : bench) {
        ComputeEcc(state);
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

void BenchBuildImage144(benchmark::State& bench)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    EncodeRequest request;
    SymbolState state;
    MakeState144(request, state, image.data());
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
    std::vector<uint8_t> text;   // dataCodewords bytes of English text: fills ASCII exactly
    std::string note[2];         // per mode (0 auto, 1 ASCII): why not timed
};
std::vector<SweepRow> Sweep;

std::string SweepName(int32_t sizeIndex, int32_t mode)
{
    return std::string("sweep/") + ModeNames[mode] + "/" + SizeName(sizeIndex);
}

void BenchSweep(benchmark::State& state, const SweepRow* row, int32_t mode)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    const int32_t bytes = ImageBytesOf(row->sizeIndex);
    const int32_t length = static_cast<int32_t>(row->text.size());
    for (auto _ : state) {
        int32_t result = EncodeDataMatrix(row->sizeIndex, mode, row->text.data(), length, image.data(), bytes,
                                          nullptr, 0);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- set-up ---------------------------------------------------------------------------------

bool SelfCheckTextbook()
{
    // The 10x10 symbol of the digits 1 to 6: data 142 164 186, ecc 114 25 5 88 102.
    TextbookField field;
    BuildTextbookField(field);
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
        if (std::memcmp(own, b.block[i] + b.dataCount[i], 62) != 0) return false;
    }
    return true;
}

void PlanWorkloads()
{
    for (Workload& w : MakeWorkloads()) {
        Plans.emplace_back();
        WorkloadPlan& p = Plans.back();
        p.w = w;
        if (p.w.sizeIndex < 0) p.w.sizeIndex = SmallestSquare(p.w, 0);
        if (p.w.sizeIndex < 0) {
            p.ecc200Auto.note = "fits no square in mode 0";
            p.w.sizeIndex = Square144;
        }
    }
    for (WorkloadPlan& p : Plans) {
        const Workload& w = p.w;
        std::string autoReader, fixedReader;
        std::string autoNote = p.ecc200Auto.note.empty() ? CheckEcc200(w, 0, autoReader) : p.ecc200Auto.note;
        std::string fixedNote = CheckEcc200(w, w.fixedMode, fixedReader);
        p.ecc200Auto = {autoNote.empty() ? w.id + "/ecc200/auto" : "", autoNote, autoReader};
        p.ecc200Fixed = {fixedNote.empty() ? w.id + "/ecc200/" + ModeNames[w.fixedMode] : "", fixedNote,
                         fixedReader};

        p.encoders.push_back(MakeZint(w.bytes, w.sizeIndex, false));
        p.encoders.push_back(MakeZint(w.bytes, w.sizeIndex, true));
        p.encoders.push_back(MakeLibdmtx(w.bytes, w.sizeIndex, 0));
        p.encoders.push_back(MakeLibdmtx(w.bytes, w.sizeIndex, w.fixedMode));
        p.encoders.push_back(MakeZxing(w.bytes));
        for (PeerEncoder& e : p.encoders) {
            bool sizeFixed = e.name != "zxing";
            std::string sizeNote, reader;
            std::string bad = CheckPeer(w, e, sizeFixed, sizeNote, reader);
            const std::string column = e.name.rfind("libdmtx ", 0) == 0 && e.name != "libdmtx best"
                                           ? "libdmtx fixed" : e.name;
            p.peerNames.push_back(column);
            Cell& c = p.peers[column];
            c.note = bad.empty() ? sizeNote : bad;
            c.reader = reader;
            if (bad.empty()) c.bench = w.id + "/" + e.name;
        }
    }
}

void PlanSweep()
{
    for (int32_t s = 0; s < SquareCount; ++s) {
        SweepRow row;
        row.sizeIndex = s;
        row.text = MakeEnglishText(static_cast<size_t>(SymbolSizeTable[s].dataCodewords), 0x5EED0000u + s);
        std::vector<uint8_t> image(ImageBufferBytes);
        for (int32_t mode = 0; mode < 2; ++mode) {
            int32_t result = EncodeDataMatrix(s, mode, row.text.data(), static_cast<int32_t>(row.text.size()),
                                              image.data(), 0, nullptr, 0);
            if (result != ResultOk) row.note[mode] = "result " + std::to_string(result);
        }
        Sweep.push_back(row);
    }
}

void RegisterAll()
{
    for (WorkloadPlan& p : Plans) {
        if (!p.ecc200Auto.bench.empty())
            benchmark::RegisterBenchmark(p.ecc200Auto.bench.c_str(), BenchEcc200, &p.w, 0);
        if (!p.ecc200Fixed.bench.empty())
            benchmark::RegisterBenchmark(p.ecc200Fixed.bench.c_str(), BenchEcc200, &p.w, p.w.fixedMode);
        for (size_t i = 0; i < p.encoders.size(); ++i) {
            const Cell& c = p.peers[p.peerNames[i]];
            if (!c.bench.empty()) benchmark::RegisterBenchmark(c.bench.c_str(), BenchPeer, &p.encoders[i]);
        }
    }
    // Minimal encodation against the look-ahead of automatic mode on the same size.
    for (WorkloadPlan& p : Plans)
        if (!p.ecc200Auto.bench.empty() && (p.w.id == "W2" || p.w.id == "W6"))
            benchmark::RegisterBenchmark(("minimal/" + p.w.id).c_str(), BenchMinimal, &p.w);
    benchmark::RegisterBenchmark("stage/ReedSolomonEncode/144x144", BenchReedSolomon144);
    benchmark::RegisterBenchmark("stage/TextbookRS/144x144", BenchTextbookRs144);
    benchmark::RegisterBenchmark("stage/ComputeEcc/144x144", BenchComputeEcc144);
    benchmark::RegisterBenchmark("stage/PlaceModules/144x144", BenchPlaceModules144);
    benchmark::RegisterBenchmark("stage/BuildImage/144x144", BenchBuildImage144);
    for (SweepRow& row : Sweep)
        for (int32_t mode = 0; mode < 2; ++mode)
            if (row.note[mode].empty())
                benchmark::RegisterBenchmark(SweepName(row.sizeIndex, mode).c_str(), BenchSweep, &row, mode);
    for (WorkloadPlan& p : Plans)
        if (!p.ecc200Auto.bench.empty())
            benchmark::RegisterBenchmark(("threads/" + p.w.id).c_str(), BenchEcc200, &p.w, 0)
                ->Threads(1)
                ->Threads(ThreadsMany)
                ->UseRealTime();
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

double Nanos(const std::string& bench)
{
    const Measured* m = bench.empty() ? nullptr : Find(bench);
    return m == nullptr ? NAN : m->ns;
}

std::string Ratio(double peer, double own)
{
    if (std::isnan(peer) || std::isnan(own) || own <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof(text), peer / own < 10 ? "%.2fx" : "%.1fx", peer / own);
    return text;
}

void PrintTables()
{
    const char* const Columns[] = {"zint", "zint FAST", "libdmtx best", "libdmtx fixed", "zxing"};
    std::printf("\n== ecc200 against today's encoders: median time per symbol (us), one run, "
                "nproc = %u ==\n", std::thread::hardware_concurrency());
    std::printf("%-3s %-8s %11s %17s", "id", "size", "ecc200 auto", "ecc200 fixed");
    for (const char* c : Columns) std::printf(" %13s", c);
    std::printf("\n");
    int noteNumber = 0;
    std::vector<std::string> cellNotes;
    auto cellText = [&](const Cell& c, const std::string& prefix) {
        std::string t = Micro(c.bench);
        if (!c.note.empty()) {
            ++noteNumber;
            cellNotes.push_back("[" + std::to_string(noteNumber) + "] " + prefix + ": " + c.note);
            t = (c.bench.empty() ? std::string("n/a") : t) + " [" + std::to_string(noteNumber) + "]";
        }
        return t;
    };
    for (WorkloadPlan& p : Plans) {
        std::string fixed = cellText(p.ecc200Fixed, p.w.id + " ecc200 " + ModeNames[p.w.fixedMode]) + " " +
                            ModeNames[p.w.fixedMode];
        std::printf("%-3s %-8s %11s %17s", p.w.id.c_str(), SizeName(p.w.sizeIndex).c_str(),
                    cellText(p.ecc200Auto, p.w.id + " ecc200 auto").c_str(), fixed.c_str());
        for (const char* c : Columns) std::printf(" %13s", cellText(p.peers[c], p.w.id + " " + c).c_str());
        std::printf("\n");
    }
    std::printf("\nspeed-up of ecc200 over each peer (peer time / ecc200 time), mode 0 (automatic) "
                "compared; the best fixed mode in brackets\n");
    std::printf("%-3s", "id");
    for (const char* c : Columns) std::printf(" %17s", c);
    std::printf(" %17s\n", "fastest peer");
    for (WorkloadPlan& p : Plans) {
        double own = Nanos(p.ecc200Auto.bench), ownFixed = Nanos(p.ecc200Fixed.bench);
        double fastest = NAN;
        std::string fastestName = "-";
        std::printf("%-3s", p.w.id.c_str());
        for (const char* c : Columns) {
            double t = Nanos(p.peers[c].bench);
            if (!std::isnan(t) && (std::isnan(fastest) || t < fastest)) {
                fastest = t;
                fastestName = c;
            }
            std::printf(" %17s", (Ratio(t, own) + " (" + Ratio(t, ownFixed) + ")").c_str());
        }
        std::printf(" %17s  %s\n", (Ratio(fastest, own) + " (" + Ratio(fastest, ownFixed) + ")").c_str(),
                    fastestName.c_str());
    }
    for (const std::string& n : cellNotes) std::printf("%s\n", n.c_str());
    for (WorkloadPlan& p : Plans) {
        std::printf("%s: %s; %zu bytes; fixed mode %s; read back before timing by:", p.w.id.c_str(),
                    p.w.what.c_str(), p.w.bytes.size(), ModeNames[p.w.fixedMode]);
        std::printf(" ecc200 %s/%s", p.ecc200Auto.reader.c_str(), p.ecc200Fixed.reader.c_str());
        for (const char* c : Columns)
            if (!p.peers[c].reader.empty()) std::printf(", %s %s", c, p.peers[c].reader.c_str());
        std::printf("\n");
    }
    if (!Plans.empty())
        for (PeerEncoder& e : Plans.front().encoders) std::printf("%s: %s\n", e.name.c_str(), e.setup.c_str());
    std::printf("libdmtx fixed: the libdmtx scheme of ecc200's fixed mode for that workload\n");

    std::printf("\n== 144x144 stages alone (us per symbol) ==\n");
    const char* const Stages[] = {"stage/ReedSolomonEncode/144x144", "stage/TextbookRS/144x144",
                                  "stage/ComputeEcc/144x144", "stage/PlaceModules/144x144",
                                  "stage/BuildImage/144x144"};
    for (const char* s : Stages) std::printf("%-34s %10s\n", s, Micro(s).c_str());
    double textbook = Nanos("stage/TextbookRS/144x144");
    std::printf("whole 144x144 symbols against the textbook Reed-Solomon arithmetic alone (%s us):\n",
                Micro("stage/TextbookRS/144x144").c_str());
    for (WorkloadPlan& p : Plans) {
        if (p.w.sizeIndex != Square144) continue;
        double a = Nanos(p.ecc200Auto.bench), f = Nanos(p.ecc200Fixed.bench);
        std::printf("  %s  auto %10s us = %6s textbook RS   %-7s %10s us = %6s textbook RS\n", p.w.id.c_str(),
                    Micro(p.ecc200Auto.bench).c_str(), Ratio(a, textbook).c_str(), ModeNames[p.w.fixedMode],
                    Micro(p.ecc200Fixed.bench).c_str(), Ratio(f, textbook).c_str());
    }

    std::printf("\n== cost per data codeword over the square sizes: dataCodewords bytes of English "
                "text (fills ASCII exactly) ==\n");
    std::printf("%-8s %6s %12s %10s %12s %10s\n", "size", "data", "ASCII us", "ns/cw", "auto us", "ns/cw");
    for (SweepRow& row : Sweep) {
        const int32_t dc = SymbolSizeTable[row.sizeIndex].dataCodewords;
        std::string cells[4];
        for (int32_t mode = 1; mode >= 0; --mode) {
            const std::string name = SweepName(row.sizeIndex, mode);
            double ns = Nanos(name);
            char perCw[32] = "-";
            if (!std::isnan(ns)) std::snprintf(perCw, sizeof(perCw), "%.1f", ns / dc);
            int32_t at = (1 - mode) * 2;
            cells[at] = row.note[mode].empty() ? Micro(name) : row.note[mode];
            cells[at + 1] = perCw;
        }
        std::printf("%-8s %6d %12s %10s %12s %10s\n", SizeName(row.sizeIndex).c_str(), dc, cells[0].c_str(),
                    cells[1].c_str(), cells[2].c_str(), cells[3].c_str());
    }

    std::printf("\n== throughput, mode 0: %d threads against 1 (symbols/s; nproc = %u) ==\n", ThreadsMany,
                std::thread::hardware_concurrency());
    std::printf("%-3s %14s %14s %8s\n", "id", "1 thread", "16 threads", "gain");
    for (WorkloadPlan& p : Plans) {
        const Measured* one = Find("threads/" + p.w.id, 1);
        const Measured* many = Find("threads/" + p.w.id, ThreadsMany);
        if (one == nullptr || many == nullptr) continue;
        char gain[32];
        std::snprintf(gain, sizeof(gain), "%.1fx", many->itemsPerSecond / one->itemsPerSecond);
        std::printf("%-3s %14.0f %14.0f %8s\n", p.w.id.c_str(), one->itemsPerSecond, many->itemsPerSecond, gain);
    }
}

// --profile=ID:MODE:COUNT encodes one workload COUNT times and nothing else, for a profiler:
//   valgrind --tool=callgrind --toggle-collect='ProfileLoop*' ecc200_bench --profile=W3:0:20
__attribute__((noinline)) int32_t ProfileLoop(const Workload& w, int32_t mode, int32_t count)
{
    std::vector<uint8_t> image(ImageBufferBytes);
    int32_t failures = 0;
    for (int32_t i = 0; i < count; ++i)
        failures += EncodeDataMatrix(w.sizeIndex, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                                     image.data(), ImageBytesOf(w.sizeIndex), nullptr, 0) != ResultOk;
    return failures;
}

int RunProfile(const char* request)
{
    char id[8] = {0};
    int mode = 0, count = 0;
    if (std::sscanf(request, "%7[^:]:%d:%d", id, &mode, &count) != 3 || mode < 0 || mode > 6 || count < 1) {
        std::fprintf(stderr, "--profile=ID:MODE:COUNT, e.g. --profile=W3:0:20\n");
        return 2;
    }
    for (Workload& w : MakeWorkloads()) {
        if (w.id != id) continue;
        if (w.sizeIndex < 0) w.sizeIndex = SmallestSquare(w, 0);
        if (w.sizeIndex < 0) return 1;
        // One call first, outside the loop, so that one-time set-up stays out of the counts.
        std::vector<uint8_t> image(ImageBufferBytes);
        EncodeDataMatrix(w.sizeIndex, mode, w.bytes.data(), static_cast<int32_t>(w.bytes.size()), image.data(),
                         ImageBytesOf(w.sizeIndex), nullptr, 0);
        int32_t failures = ProfileLoop(w, mode, count);
        std::printf("%s mode %d at %s: %d encodes, %d failed\n", id, mode, SizeName(w.sizeIndex).c_str(), count,
                    failures);
        return failures == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no workload %s\n", id);
    return 2;
}

bool HasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--profile=", 10) == 0) return RunProfile(argv[i] + 10);
    if (!SelfCheckTextbook()) {
        std::fprintf(stderr, "textbook Reed-Solomon disagrees with the known answer or the library\n");
        return 1;
    }
    // Defaults for one comparable run: medians of five repetitions; flags given win.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.1";
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions);
    if (!HasFlag(argc, argv, "--benchmark_report_aggregates_only")) args.push_back(aggregates);
    if (!HasFlag(argc, argv, "--benchmark_min_time")) args.push_back(minTime);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    PlanWorkloads();
    PlanSweep();
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTables();
    benchmark::Shutdown();
    return 0;
}
