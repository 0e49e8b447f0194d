// SPDX-License-Identifier: MIT
// The first call in a fresh process against the calls after it. The library does no set-up
// of its own (nothing is built, allocated or cached on a first call), so a first call should
// cost what any call costs; what it still pays is the system's: the program's pages and the
// stack faulted in, cold caches. The bench runs itself once per sample in a new process
// (fork and exec) and reports both a process as loaded and one whose pages were touched
// before the call, which takes the page faults out; and beside the later calls in a warm
// cache, later calls made right after the caches were flushed (64 MB written), as the
// first call is made.
//
//   ecc200_bench --first-call              the table, 7 fresh processes per workload
#include "first_call.h"

#include <link.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ecc200.h"
#include "workloads.h"

namespace {

constexpr int Samples = 7;  // fresh processes per workload and variant
constexpr int LaterCalls = 101;
constexpr int ColdCalls = 7;

long MinorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Reads one byte of every page of the program's loaded segments, and touches 64 KB of stack,
// as a process that has run before would already have them.
__attribute__((noinline)) void TouchPages()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& p = info->dlpi_phdr[i];
                if (p.p_type != PT_LOAD || (p.p_flags & PF_R) == 0) continue;
                const volatile uint8_t* at =
                    reinterpret_cast<const uint8_t*>(info->dlpi_addr + p.p_vaddr);
                for (size_t o = 0; o < p.p_memsz; o += 4096) (void)at[o];
            }
            return 0;
        },
        nullptr);
    volatile uint8_t stack[64 * 1024];
    for (size_t i = 0; i < sizeof stack; i += 4096) stack[i] = 0;
}

// In the child: one workload, first call and later calls timed; prints "first later faults".
int RunChild(const char* request)
{
    char id[8] = {0};
    int sizeIndex = 0, touch = 0;
    if (std::sscanf(request, "%7[^:]:%d:%d", id, &sizeIndex, &touch) != 3) return 2;
    Workload w;
    bool found = false;
    for (Workload& candidate : MakeWorkloads()) {
        if (candidate.id == id) {
            w = candidate;
            found = true;
        }
    }
    if (!found) return 2;
    std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
    const int32_t bytes = Ecc200SymbolRows(sizeIndex) * Ecc200SymbolCols(sizeIndex);
    const int32_t length = static_cast<int32_t>(w.bytes.size());
    // Flushes the caches: more than the last level holds, written.
    std::vector<uint8_t> flush(64 << 20, 1);
    auto evict = [&flush]() {
        for (size_t i = 0; i < flush.size(); i += 64) flush[i] = static_cast<uint8_t>(flush[i] + 1);
    };
    if (touch) TouchPages();
    auto call = [&]() {
        const auto start = std::chrono::steady_clock::now();
        const int32_t result =
            EncodeDataMatrix(sizeIndex, 0, w.bytes.data(), length, image.data(), bytes, nullptr, 0);
        const auto end = std::chrono::steady_clock::now();
        if (result != ResultOk) std::exit(3);
        return std::chrono::duration<double, std::nano>(end - start).count();
    };
    evict();
    const long faultsBefore = MinorFaults();
    const double first = call();
    const long faults = MinorFaults() - faultsBefore;
    std::vector<double> later, cold;
    for (int i = 0; i < LaterCalls; ++i) later.push_back(call());
    std::nth_element(later.begin(), later.begin() + LaterCalls / 2, later.end());
    for (int i = 0; i < ColdCalls; ++i) {
        evict();
        cold.push_back(call());
    }
    std::nth_element(cold.begin(), cold.begin() + ColdCalls / 2, cold.end());
    std::printf("%.0f %.0f %.0f %ld\n", first, later[LaterCalls / 2], cold[ColdCalls / 2], faults);
    return 0;
}

struct Sample {
    double first, later, cold;
    long faults;
};

bool RunSample(const std::string& self, const std::string& request, Sample& s)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const std::string arg = "--first-call-child=" + request;
        execl(self.c_str(), self.c_str(), arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char line[128] = {0};
    const ssize_t n = read(pipeEnds[0], line, sizeof line - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return n > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(line, "%lf %lf %lf %ld", &s.first, &s.later, &s.cold, &s.faults) == 4;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int RunFirstCall(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--first-call-child=", 19) == 0) return RunChild(argv[i] + 19);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    std::printf(
        "== first call in a fresh process against later calls, mode 0: medians of %d processes "
        "(us) ==\n",
        Samples);
    std::printf("%-3s %-8s | %-38s | %-38s\n", "", "", "as loaded", "pages touched before");
    std::printf("%-3s %-8s | %8s %6s %8s %5s %3s | %8s %6s %8s %5s %3s\n", "id", "size", "first",
                "warm", "flushed", "ratio", "pf", "first", "warm", "flushed", "ratio", "pf");
    for (Workload& w : MakeWorkloads()) {
        int32_t sizeIndex = w.sizeIndex;
        std::vector<uint8_t> image(ECC200_MAX_IMAGE_BYTES);
        for (int32_t s = 0; sizeIndex < 0 && s < 24; ++s)
            if (EncodeDataMatrix(s, 0, w.bytes.data(), static_cast<int32_t>(w.bytes.size()),
                                 image.data(), 0, nullptr, 0) == ResultOk)
                sizeIndex = s;
        if (sizeIndex < 0) continue;
        std::printf("%-3s %3dx%-4d", w.id.c_str(), Ecc200SymbolRows(sizeIndex),
                    Ecc200SymbolCols(sizeIndex));
        for (int touch = 0; touch < 2; ++touch) {
            std::vector<double> first, later, cold, faults;
            for (int k = 0; k < Samples; ++k) {
                Sample s;
                if (!RunSample(self,
                               w.id + ":" + std::to_string(sizeIndex) + ":" + std::to_string(touch),
                               s))
                    return 1;
                first.push_back(s.first / 1000);
                later.push_back(s.later / 1000);
                cold.push_back(s.cold / 1000);
                faults.push_back(static_cast<double>(s.faults));
            }
            const double f = Median(first), c = Median(cold);
            std::printf(" | %8.2f %6.2f %8.2f %4.1fx %3.0f", f, Median(later), c, f / c,
                        Median(faults));
        }
        std::printf("\n");
    }
    std::printf(
        "warm: later calls, median; flushed: later calls right after a cache flush, median;\n"
        "ratio: first / flushed; pf: minor page faults during the first call.\n");
    return 0;
}
