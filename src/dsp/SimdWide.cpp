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
#define __kernel_rem_pio2 torvelWideKernelRemPio2
#define __ieee754_rem_pio2 torvelWideIeee754RemPio2
#include <xsimd/xsimd.hpp>
#undef __kernel_rem_pio2
#undef __ieee754_rem_pio2

namespace simd_avx2
{
// clang-format off
#include "dsp/VectorMaths.h"
#include "dsp/CurveKernels.h"
#include "dsp/SimdKernelImpl.h"
// clang-format on

// The splitter's pairs and quads as 128- and 256-bit registers.
struct Pair
{
    __m128d v;
    friend Pair operator+ (Pair a, Pair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Pair operator- (Pair a, Pair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Pair operator* (Pair a, Pair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};

struct Quad
{
    __m256d v;
    friend Quad operator+ (Quad a, Quad b) noexcept { return { _mm256_add_pd (a.v, b.v) }; }
    friend Quad operator- (Quad a, Quad b) noexcept { return { _mm256_sub_pd (a.v, b.v) }; }
    friend Quad operator* (Quad a, Quad b) noexcept { return { _mm256_mul_pd (a.v, b.v) }; }
};

struct SplitOps
{
    using Pair = simd_avx2::Pair;
    using Quad = simd_avx2::Quad;

    static Pair load2 (const double* p) noexcept { return { _mm_loadu_pd (p) }; }
    static void store2 (Pair v, double* p) noexcept { _mm_storeu_pd (p, v.v); }
    static Pair pair (double both) noexcept { return { _mm_set1_pd (both) }; }
    static Pair pair (double a, double b) noexcept { return { _mm_set_pd (b, a) }; }
    static Quad quad (double all) noexcept { return { _mm256_set1_pd (all) }; }
    static Quad load4 (const double* p) noexcept { return { _mm256_loadu_pd (p) }; }
    static void store4 (Quad v, double* p) noexcept { _mm256_storeu_pd (p, v.v); }
    static Quad join (Pair a, Pair b) noexcept
    {
        return { _mm256_insertf128_pd (_mm256_castpd128_pd256 (a.v), b.v, 1) };
    }
    static Pair low (Quad q) noexcept { return { _mm256_castpd256_pd128 (q.v) }; }
    static Pair high (Quad q) noexcept { return { _mm256_extractf128_pd (q.v, 1) }; }
};
} // namespace simd_avx2

const simd::KernelTable* simdWideKernelTable() noexcept
{
    static const simd::KernelTable table = simd_avx2::simdimpl::makeTable<
        xsimd::batch<double, xsimd::avx2>, xsimd::batch<float, xsimd::avx2>, simd_avx2::SplitOps> ("avx2");
    return &table;
}

#else

const simd::KernelTable* simdWideKernelTable() noexcept
{
    return nullptr;
}

#endif
