// The kernels for the instruction set every processor of the platform has.

#include "dsp/CurveShapes.h"
#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if TORVEL_HAVE_XSIMD
#include <xsimd/xsimd.hpp>
#endif

namespace simd_baseline
{
// clang-format off
#include "dsp/VectorMaths.h"
#include "dsp/CurveKernels.h"
#include "dsp/SimdKernelImpl.h"
// clang-format on

#if TORVEL_HAVE_XSIMD && (defined(__x86_64__) || defined(_M_X64))
using DoubleVector = xsimd::batch<double, xsimd::sse2>;
using FloatVector = xsimd::batch<float, xsimd::sse2>;
using SplitOps = simdimpl::SplitOpsFromPairs<DoubleVector>;
// On x86-64 with the vector library, two-lane SSE2 doubles; the splitter builds its quads as two
// of those pairs.
constexpr const char* name = "sse2";
#elif TORVEL_HAVE_XSIMD && (defined(__aarch64__) || defined(_M_ARM64))
using DoubleVector = xsimd::batch<double, xsimd::neon64>;
using FloatVector = xsimd::batch<float, xsimd::neon64>;
using SplitOps = simdimpl::SplitOpsFromPairs<DoubleVector>;
constexpr const char* name = "neon64";
#else
using DoubleVector = double;
using FloatVector = float;
using SplitOps = simdimpl::SplitOpsFromPairs<simdimpl::Two<double>>;
// Without the vector library, or on another platform, the kernels run on plain double and float,
// and the splitter's pairs are Two<double>.
constexpr const char* name = "scalar";
#endif
} // namespace simd_baseline

// simd::kernels() falls back to this table when no wider one is allowed or the processor lacks it.
const simd::KernelTable& simd::baselineKernels() noexcept
{
    // Built once, on the first call; the language makes that initialisation thread-safe, and every
    // later call returns the same object.
    static const KernelTable table = simd_baseline::simdimpl::makeTable<
        simd_baseline::DoubleVector, simd_baseline::FloatVector, simd_baseline::SplitOps> (simd_baseline::name);
    return table;
}
