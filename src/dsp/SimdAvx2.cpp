// The AVX2 kernels (x86-64 only; this file alone is compiled for AVX2). Chosen at run time
// only on processors that have AVX2 and an operating system that saves its registers.

#include "dsp/SimdKernels.h"

#if TORVEL_HAVE_XSIMD && TORVEL_WIDE_KERNELS && defined(__AVX2__)

#include "dsp/CurveShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <immintrin.h>

// The vector library defines two scalar helpers (argument reduction for huge angles) as
// plain inline functions. Copies compiled here use AVX2 instructions; under names of their
// own the linker can never hand them to the baseline code.
#define __kernel_rem_pio2 torvelAvx2KernelRemPio2
#define __ieee754_rem_pio2 torvelAvx2Ieee754RemPio2
#include <xsimd/xsimd.hpp>
#undef __kernel_rem_pio2
#undef __ieee754_rem_pio2

namespace simd_avx2
{
// clang-format off
#include "dsp/VectorMaths.h"
#include "dsp/CurveKernels.h"
#include "dsp/SimdKernelImpl.h"
#include "dsp/SimdX86SplitOps.h"
// clang-format on
} // namespace simd_avx2

const simd::KernelTable* simdAvx2KernelTable() noexcept
{
    static const simd::KernelTable table = simd_avx2::simdimpl::makeTable<
        xsimd::batch<double, xsimd::avx2>, xsimd::batch<float, xsimd::avx2>, simd_avx2::SplitOps> ("avx2");
    return &table;
}

#else

const simd::KernelTable* simdAvx2KernelTable() noexcept
{
    return nullptr;
}

#endif
