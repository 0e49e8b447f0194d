// SPDX-License-Identifier: MIT
// The host calls' automatic size against one encoding: Ecc200Encode with its defaults (the
// smallest square, minimal encodation) on W1 to W8, each input at the size it chooses, beside
// the same call with that size fixed, the export at that size (mode 0, its automatic mode)
// and zint's default mode at its own smallest square; and W8 in sequences of two symbols with
// an automatic size. Prints a table of medians (per symbol) at the end.
//
//   ecc200_host_bench [benchmark flags]    medians of 5 unless --benchmark_repetitions says
//   ecc200_host_bench --profile=W8:20      only Ecc200Encode with defaults on W8, 20 times over,
//                                          for valgrind --tool=callgrind
//                                          --toggle-collect='*ProfileLoop*' (any of W1..W8)
//
// Every symbol of the automatic size is read back once with a real decoder before it is timed.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ecc200.h"
#include "ecc200_host.h"
#include "host/host.h"
#include "peers.h"
#include "symbol/symbol.h"
#include "workloads.h"

namespace {

// One input at the size the automatic size chose, with zint set up at its own.
struct Input {
    std::vector<uint8_t> bytes;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t sizeIndex = -1;
    std::shared_ptr<zint_symbol> zint;
};

struct Case {
    std::string id;
    std::string what;
    std::vector<Input> inputs;
    std::string note;
};
std::vector<Case> Cases;

std::unique_ptr<Ecc200Symbol> NewSymbol() { return std::make_unique<Ecc200Symbol>(); }

int32_t SizeIndexOf(int32_t rows, int32_t cols)
{
    for (int32_t s = 0; s < SymbolSizeCount; ++s)
        if (CoreIsSizeIndex(s) && SymbolSizeTable[s].rows == rows &&
            SymbolSizeTable[s].cols == cols)
            return s;
    return -1;
}

std::shared_ptr<zint_symbol> MakeZintSquare(const std::vector<uint8_t>& bytes)
{
    std::shared_ptr<zint_symbol> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = BARCODE_DATAMATRIX;
    z->input_mode = DATA_MODE;
    z->option_3 = DM_SQUARE;
    if (ZBarcode_Encode(z.get(), bytes.data(), static_cast<int>(bytes.size())) >= ZINT_ERROR)
        return nullptr;
    return z;
}

// Encodes every input once with the defaults, reads the symbol back and sets it up for the
// others; "" when all is well.
std::string Plan(Case& c)
{
    auto symbol = NewSymbol();
    for (Input& in : c.inputs) {
        if (Ecc200Encode(in.bytes.data(), static_cast<int32_t>(in.bytes.size()), nullptr,
                         symbol.get()) != ECC200_OK)
            return "refused: " + std::string(symbol->message);
        in.rows = symbol->rows;
        in.cols = symbol->cols;
        in.sizeIndex = SizeIndexOf(in.rows, in.cols);
        ModuleImage m;
        m.rows = in.rows;
        m.cols = in.cols;
        m.modules.assign(symbol->modules, symbol->modules + in.rows * in.cols);
        std::vector<uint8_t> decoded;
        std::string reader;
        if (!DecodeSymbol(m, decoded, reader) || decoded != in.bytes) return "does not read back";
        in.zint = MakeZintSquare(in.bytes);
        if (in.zint == nullptr) return "zint refuses it";
    }
    return "";
}

Input InputOf(const std::vector<uint8_t>& bytes)
{
    Input in;
    in.bytes = bytes;
    return in;
}

// W1 to W7, one input each, and W8's labels.
void MakeCases()
{
    for (const Workload& w : MakeWorkloads()) {
        Case c{w.id, w.what, {InputOf(w.bytes)}, ""};
        Cases.push_back(c);
    }
    Case labels{"W8", "600 realistic labels", {}, ""};
    for (const Label& label : MakeRealLabels()) labels.inputs.push_back(InputOf(label.bytes));
    Cases.push_back(labels);
}

void PlanCases()
{
    MakeCases();
    for (Case& c : Cases) c.note = Plan(c);
}

// The first size of the squares with room for `least` codewords; -1 when none has.
int32_t FirstSquareFor(int64_t least)
{
    for (int32_t i = 0; i < HostSizeOrderCount; ++i)
        if (HostShapeAdmits(ECC200_SHAPE_SQUARE, HostSizeOrder[i]) &&
            HostCapacity(HostSizeOrder[i]) >= least)
            return HostSizeOrder[i];
    return -1;
}

// How many core calls an automatic size makes for the inputs, with the sizes below the bound
// passed over as SmallestFit does (or, with digitPairs, below two bytes a codeword as before):
// the calls that fail and the one that succeeds (for a Macro 05/06 envelope, those of its
// bytes as they are).
double CallsPerSymbol(const Case& c, bool digitPairs)
{
    int64_t calls = 0;
    for (const Input& in : c.inputs) {
        const auto* data = in.bytes.data();
        const auto length = static_cast<int32_t>(in.bytes.size());
        int32_t plain = 0;
        int64_t least = HostLeastCodewords(data, length, plain);
        const int32_t first = FirstSquareFor(least);
        if (first >= 0 && HostCapacity(first) < plain)
            least = HostLeastSymbolCodewords(data, length);
        if (digitPairs) least = (length + 1) / 2;
        for (int32_t i = 0; i < HostSizeOrderCount; ++i) {
            const int32_t s = HostSizeOrder[i];
            const bool last = s == in.sizeIndex;
            if (HostShapeAdmits(ECC200_SHAPE_SQUARE, s) && (HostCapacity(s) >= least || last))
                calls++;
            if (last) break;
        }
    }
    return static_cast<double>(calls) / static_cast<double>(c.inputs.size());
}

void BenchAuto(benchmark::State& state, const Case* c)
{
    auto symbol = NewSymbol();
    for (auto _ : state)
        for (const Input& in : c->inputs)
            benchmark::DoNotOptimize(Ecc200Encode(
                in.bytes.data(), static_cast<int32_t>(in.bytes.size()), nullptr, symbol.get()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->inputs.size()));
}

void BenchFixed(benchmark::State& state, const Case* c)
{
    auto symbol = NewSymbol();
    std::vector<Ecc200Options> options(c->inputs.size());
    for (size_t i = 0; i < options.size(); ++i) {
        std::memset(&options[i], 0, sizeof options[i]);
        options[i].rows = c->inputs[i].rows;
        options[i].cols = c->inputs[i].cols;
    }
    for (auto _ : state)
        for (size_t i = 0; i < options.size(); ++i)
            benchmark::DoNotOptimize(Ecc200Encode(c->inputs[i].bytes.data(),
                                                  static_cast<int32_t>(c->inputs[i].bytes.size()),
                                                  &options[i], symbol.get()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->inputs.size()));
}

void BenchExport(benchmark::State& state, const Case* c)
{
    std::vector<uint8_t> image(ECC200_HOST_MAX_MODULES);
    for (auto _ : state)
        for (const Input& in : c->inputs)
            benchmark::DoNotOptimize(
                EncodeDataMatrix(in.sizeIndex, Ecc200ModeAuto, in.bytes.data(),
                                 static_cast<int32_t>(in.bytes.size()), image.data(),
                                 static_cast<int32_t>(image.size()), nullptr, 0));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->inputs.size()));
}

void BenchZint(benchmark::State& state, const Case* c)
{
    for (auto _ : state)
        for (const Input& in : c->inputs) {
            ZBarcode_Clear(in.zint.get());
            benchmark::DoNotOptimize(
                ZBarcode_Encode(in.zint.get(), in.bytes.data(), static_cast<int>(in.bytes.size())));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->inputs.size()));
}

// Each label in two symbols of the smallest square that holds it so.
void BenchSequence(benchmark::State& state, const Case* c)
{
    std::vector<Ecc200Symbol> symbols(2);
    for (auto _ : state)
        for (const Input& in : c->inputs) {
            int32_t made = 0;
            benchmark::DoNotOptimize(Ecc200EncodeSequence(in.bytes.data(),
                                                          static_cast<int32_t>(in.bytes.size()),
                                                          nullptr, 2, symbols.data(), 2, &made));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c->inputs.size()));
}

// Median nanoseconds a run, by benchmark name.
std::map<std::string, double> Medians;

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !run.error_occurred;
            const std::string name = run.run_name.function_name;
            if (!median && !(single && Medians.count(name) == 0)) continue;
            Medians[name] =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

const char* const Columns[] = {"auto", "fixed", "export", "zint"};

void RegisterAll()
{
    for (const Case& c : Cases) {
        if (!c.note.empty()) continue;
        benchmark::RegisterBenchmark((c.id + "/auto").c_str(), BenchAuto, &c);
        benchmark::RegisterBenchmark((c.id + "/fixed").c_str(), BenchFixed, &c);
        benchmark::RegisterBenchmark((c.id + "/export").c_str(), BenchExport, &c);
        benchmark::RegisterBenchmark((c.id + "/zint").c_str(), BenchZint, &c);
        if (c.id == "W8") benchmark::RegisterBenchmark("W8/sequence", BenchSequence, &c);
    }
}

// "0.63 us", or "-" where nothing was measured.
std::string Micros(const std::string& name, size_t count)
{
    auto it = Medians.find(name);
    if (it == Medians.end()) return "-";
    char text[32];
    const double us = it->second / 1000.0 / static_cast<double>(count);
    std::snprintf(text, sizeof text, us < 10 ? "%.2f us" : us < 100 ? "%.1f us" : "%.0f us", us);
    return text;
}

std::string Ratio(const std::string& over, const std::string& under)
{
    auto a = Medians.find(over), b = Medians.find(under);
    if (a == Medians.end() || b == Medians.end()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", a->second / b->second);
    return text;
}

void PrintTable()
{
    std::printf("\n== Ecc200Encode with defaults (smallest square, minimal encodation) per symbol, "
                "medians ==\n");
    std::printf(
        "| | auto size | that size fixed | export there (mode 0) | zint default | "
        "auto / fixed | zint / auto | calls a symbol |\n|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : Cases) {
        if (!c.note.empty()) {
            std::printf("| %s %s | %s |\n", c.id.c_str(), c.what.c_str(), c.note.c_str());
            continue;
        }
        std::string size = c.inputs.size() == 1 ? ", " + std::to_string(c.inputs[0].rows) + "x" +
                                                      std::to_string(c.inputs[0].cols)
                                                : "";
        char calls[48];
        std::snprintf(calls, sizeof calls, "%.2f (digit pairs: %.2f)", CallsPerSymbol(c, false),
                      CallsPerSymbol(c, true));
        std::printf("| %s%s |", c.id.c_str(), size.c_str());
        for (const char* column : Columns)
            std::printf(" %s |", Micros(c.id + "/" + column, c.inputs.size()).c_str());
        std::printf(" %s | %s | %s |\n", Ratio(c.id + "/auto", c.id + "/fixed").c_str(),
                    Ratio(c.id + "/zint", c.id + "/auto").c_str(), calls);
    }
    for (const Case& c : Cases)
        if (c.id == "W8" && c.note.empty())
            std::printf("W8 in sequences of 2 symbols, automatic size: %s a label\n",
                        Micros("W8/sequence", c.inputs.size()).c_str());
}

__attribute__((noinline)) int32_t ProfileLoop(const Case& c, Ecc200Symbol& symbol, int32_t count)
{
    int32_t failures = 0;
    for (int32_t i = 0; i < count; ++i)
        for (const Input& in : c.inputs)
            failures += Ecc200Encode(in.bytes.data(), static_cast<int32_t>(in.bytes.size()),
                                     nullptr, &symbol) != ECC200_OK;
    return failures;
}

int RunProfile(const char* request)
{
    char id[16] = {0};
    int count = 0;
    if (std::sscanf(request, "%15[^:]:%d", id, &count) != 2 || count < 1) {
        std::fprintf(stderr, "--profile=ID:COUNT, e.g. --profile=W8:20\n");
        return 2;
    }
    MakeCases();
    auto symbol = NewSymbol();
    for (const Case& c : Cases) {
        if (c.id != id) continue;
        ProfileLoop(c, *symbol, 1);  // one-time set-up stays out of the counts
        const int32_t failures = ProfileLoop(c, *symbol, count);
        std::printf("%s: %zu inputs x %d, %d failed\n", id, c.inputs.size(), count, failures);
        return failures == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no workload %s\n", id);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--profile=", 10) == 0) return RunProfile(argv[i] + 10);
    std::vector<char*> args = WithBenchDefaults(argc, argv);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    PlanCases();
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable();
    benchmark::Shutdown();
    return 0;
}
