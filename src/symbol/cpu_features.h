// SPDX-License-Identifier: MIT
// What this CPU and its operating system let the fast paths use, for every area that has one
// (the Reed-Solomon paths of src/ecc, the permuted placement of src/construction). Nothing is
// stored: the CPU model is the compiler runtime's (__builtin_cpu_supports, filled by
// __builtin_cpu_init), and the register state that the OS saves on a task switch is read from
// XCR0 on every question.
#ifndef ECC200_SYMBOL_CPU_FEATURES_H
#define ECC200_SYMBOL_CPU_FEATURES_H

// The queries run inside load-time resolvers too (indirect functions, bound while the loader
// relocates), before sanitizer runtimes exist, so they are always inlined, never
// instrumented, and call nothing.
#define ECC200_CPU_QUERY \
  static inline __attribute__((always_inline, no_sanitize("address", "undefined", "thread")))

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#  define ECC200_CPU_X86 1

// XCR0, or 0 when the OS has not enabled XSAVE (then no AVX state is saved at all, and
// XGETBV would fault). GCC's runtime knows OSXSAVE from its CPU model; clang's does not name
// it, so there CPUID is asked (clang builds are the fuzz builds, on ELF, where this runs once).
ECC200_CPU_QUERY unsigned long long CpuEnabledRegisterState()
{
#  if defined(__clang__)
    unsigned int a = 1, b = 0, c = 0, d = 0;
    __asm__("cpuid" : "+a"(a), "=b"(b), "=c"(c), "=d"(d));  // leaf 1; ECX bit 27 is OSXSAVE
    if ((c & (1u << 27)) == 0) return 0;
#  else
    if (!__builtin_cpu_supports("osxsave")) return 0;
#  endif
    unsigned int low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// XCR0 bits: 1 SSE, 2 AVX (upper halves of YMM), 5 opmask, 6 upper halves of ZMM0-15, 7 ZMM16-31.
constexpr unsigned long long CpuYmmState = 0x06;
constexpr unsigned long long CpuZmmState = 0xE6;

// Whether the OS saves the 32-byte registers, and the 64-byte registers with the opmasks.
ECC200_CPU_QUERY bool CpuSavesYmm()
{
    return (CpuEnabledRegisterState() & CpuYmmState) == CpuYmmState;
}
ECC200_CPU_QUERY bool CpuSavesZmm()
{
    return (CpuEnabledRegisterState() & CpuZmmState) == CpuZmmState;
}

// The instruction sets of the fast paths, each with the register state it needs; the names
// are those of the paths' target attributes.
ECC200_CPU_QUERY bool CpuRunsAvx2() { return __builtin_cpu_supports("avx2") && CpuSavesYmm(); }
ECC200_CPU_QUERY bool CpuRunsGfniAvx2()
{
    return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx2") && CpuSavesYmm();
}
ECC200_CPU_QUERY bool CpuRunsGfniAvx512()
{
    return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           CpuSavesZmm();
}
ECC200_CPU_QUERY bool CpuRunsAvx512Vbmi()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && CpuSavesZmm();
}

#endif

#endif
