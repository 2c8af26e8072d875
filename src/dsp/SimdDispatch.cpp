#include "dsp/SimdKernels.h"

#include <atomic>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#endif

const simd::KernelTable* simdWideKernelTable() noexcept; // SimdWide.cpp

namespace
{
std::atomic<bool> baselineForced { false };

bool processorRunsAvx2() noexcept
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    // The compiler's run-time check also asks the operating system whether it saves the
    // wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int regs[4];
    __cpuid (regs, 1);
    const bool osSaves = (regs[2] & (1 << 27)) != 0 && (regs[2] & (1 << 28)) != 0 && (_xgetbv (0) & 6) == 6;
    __cpuidex (regs, 7, 0);
    return osSaves && (regs[1] & (1 << 5)) != 0;
#else
    return false;
#endif
}

const simd::KernelTable* detectWide() noexcept
{
    static const simd::KernelTable* const table = processorRunsAvx2() ? simdWideKernelTable() : nullptr;
    return table;
}
} // namespace

const simd::KernelTable* simd::wideKernels() noexcept
{
    return detectWide();
}

const simd::KernelTable& simd::kernels() noexcept
{
    if (! baselineForced.load (std::memory_order_relaxed))
        if (const auto* wide = detectWide())
            return *wide;
    return baselineKernels();
}

void simd::forceBaseline (bool shouldForce) noexcept
{
    baselineForced.store (shouldForce);
}

bool simd::usingWide() noexcept
{
    return &kernels() != &baselineKernels();
}
