// The AVX-512 kernels (x86-64 only; this file alone is compiled for AVX-512 F, CD, DQ, BW and
// VL). Chosen at run time only on processors that have them and an operating system that
// saves their registers.

#include "dsp/SimdKernels.h"

#if TORVEL_HAVE_XSIMD && TORVEL_WIDE_KERNELS && defined(__AVX512F__) && defined(__AVX512DQ__)

#include "dsp/CurveShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <immintrin.h>

// As in the AVX2 kernels: the vector library's scalar helpers under names of their own.
#define __kernel_rem_pio2 torvelAvx512KernelRemPio2
#define __ieee754_rem_pio2 torvelAvx512Ieee754RemPio2
#include <xsimd/xsimd.hpp>
#undef __kernel_rem_pio2
#undef __ieee754_rem_pio2

namespace simd_avx512
{
// clang-format off
#include "dsp/VectorMaths.h"
#include "dsp/CurveKernels.h"
#include "dsp/SimdKernelImpl.h"
#include "dsp/SimdX86SplitOps.h"
// clang-format on
} // namespace simd_avx512

// Eight doubles or sixteen floats per register. The first-harmonic rows keep their sums in
// groups of four (so that every instruction set adds in the same order): they use 256 bits.
const simd::KernelTable* simdAvx512KernelTable() noexcept
{
    static const simd::KernelTable table =
        simd_avx512::simdimpl::makeTable<xsimd::batch<double, xsimd::avx512dq>, xsimd::batch<float, xsimd::avx512dq>,
                                         simd_avx512::SplitOps, xsimd::batch<double, xsimd::avx2>> ("avx512");
    return &table;
}

#else

const simd::KernelTable* simdAvx512KernelTable() noexcept
{
    return nullptr;
}

#endif
