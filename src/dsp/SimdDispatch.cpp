#include "dsp/SimdKernels.h"

#include <atomic>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#endif

const simd::KernelTable* simdAvx2KernelTable() noexcept;   // SimdAvx2.cpp
const simd::KernelTable* simdAvx512KernelTable() noexcept; // SimdAvx512.cpp

namespace
{
std::atomic<int> widestAllowed { (int) simd::InstructionSet::avx512 };

bool processorRuns (simd::InstructionSet set) noexcept
{
    // AVX-512 only where the processor also has VBMI2: on the first AVX-512 generations
    // 512-bit arithmetic lowers the clock of the whole core, which would slow the host and
    // every other plug-in on it more than these kernels gain.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    // The compiler's run-time check also asks the operating system whether it saves the
    // wide registers.
    __builtin_cpu_init();
    if (set == simd::InstructionSet::avx2)
        return __builtin_cpu_supports ("avx2");
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512cd")
           && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw")
           && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512vbmi2");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int regs[4];
    __cpuid (regs, 1);
    const bool osXsave = (regs[2] & (1 << 27)) != 0;
    const bool hasAvx = (regs[2] & (1 << 28)) != 0;
    if (! osXsave || ! hasAvx)
        return false;
    const auto savedState = _xgetbv (0);
    __cpuidex (regs, 7, 0);
    const auto bit = [&] (int reg, int b) { return ((unsigned) regs[reg] & (1u << b)) != 0; };
    const bool avx2 = (savedState & 6) == 6 && bit (1, 5);
    if (set == simd::InstructionSet::avx2)
        return avx2;
    return avx2 && (savedState & 0xe6) == 0xe6 && bit (1, 16) && bit (1, 17) && bit (1, 28) && bit (1, 30)
           && bit (1, 31) && bit (2, 6);
#else
    (void) set;
    return false;
#endif
}
} // namespace

const simd::KernelTable* simd::kernelsFor (InstructionSet set) noexcept
{
    static const KernelTable* const avx2 = processorRuns (InstructionSet::avx2) ? simdAvx2KernelTable() : nullptr;
    static const KernelTable* const avx512 =
        processorRuns (InstructionSet::avx512) ? simdAvx512KernelTable() : nullptr;

    switch (set)
    {
        case InstructionSet::baseline: return &baselineKernels();
        case InstructionSet::avx2: return avx2;
        case InstructionSet::avx512: return avx512;
    }
    return nullptr;
}

const simd::KernelTable& simd::kernels() noexcept
{
    for (int s = widestAllowed.load (std::memory_order_relaxed); s > 0; --s)
        if (const auto* table = kernelsFor ((InstructionSet) s))
            return *table;
    return baselineKernels();
}

void simd::limitTo (InstructionSet widest) noexcept
{
    widestAllowed.store ((int) widest);
}
