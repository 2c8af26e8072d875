#pragma once

// Element-wise maths written once for any vector type V: a batch of doubles or floats of
// the vector library (SSE2, AVX2, NEON), or a plain double or float for the scalar build.
// Every function does the same operations in the same order on every lane whatever the
// width, so a wide and a narrow build of the same kernel give the same results.
//
// Only the kernel translation units include this header, each inside a namespace of its
// own after including the standard and vector library headers itself, so that no function
// compiled for one instruction set can stand in for another's at link time.

#include <algorithm>
#include <cmath>
#include <cstddef>

#if TORVEL_HAVE_XSIMD
#include <xsimd/xsimd.hpp>
#endif

#ifndef TORVEL_ALWAYS_INLINE
#if defined(__GNUC__) || defined(__clang__)
#define TORVEL_ALWAYS_INLINE inline __attribute__ ((always_inline))
#elif defined(_MSC_VER)
#define TORVEL_ALWAYS_INLINE __forceinline
#else
#define TORVEL_ALWAYS_INLINE inline
#endif
#endif

namespace vm
{
//==============================================================================
// The vector type's shape and memory access.

template <typename V> struct Traits;

template <> struct Traits<double>
{
    using Scalar = double;
    using Mask = bool;
    static constexpr std::size_t size = 1;
    static double load (const double* p) noexcept { return *p; }
    static void store (double v, double* p) noexcept { *p = v; }
};

template <> struct Traits<float>
{
    using Scalar = float;
    using Mask = bool;
    static constexpr std::size_t size = 1;
    static float load (const float* p) noexcept { return *p; }
    static void store (float v, float* p) noexcept { *p = v; }
};

#if TORVEL_HAVE_XSIMD
template <typename T, typename A> struct Traits<xsimd::batch<T, A>>
{
    using Scalar = T;
    using Mask = xsimd::batch_bool<T, A>;
    static constexpr std::size_t size = xsimd::batch<T, A>::size;
    static xsimd::batch<T, A> load (const T* p) noexcept { return xsimd::batch<T, A>::load_unaligned (p); }
    static void store (const xsimd::batch<T, A>& v, T* p) noexcept { v.store_unaligned (p); }
};
#endif

//==============================================================================
// Scalar forms.

inline double pick (bool m, double a, double b) noexcept
{
    return m ? a : b;
}
inline float pick (bool m, float a, float b) noexcept
{
    return m ? a : b;
}
inline bool andNot (bool a, bool b) noexcept
{
    return a && ! b;
}
inline bool anyOf (bool m) noexcept
{
    return m;
}
inline bool allOf (bool m) noexcept
{
    return m;
}
inline double vabs (double x) noexcept
{
    return std::abs (x);
}
inline float vabs (float x) noexcept
{
    return std::abs (x);
}
inline double vmin (double a, double b) noexcept
{
    return b < a ? b : a;
}
inline double vmax (double a, double b) noexcept
{
    return a < b ? b : a;
}
inline float vmax (float a, float b) noexcept
{
    return a < b ? b : a;
}
inline double vsqrt (double x) noexcept
{
    return std::sqrt (x);
}
inline double vtanh (double x) noexcept
{
    return std::tanh (x);
}
inline double vatan (double x) noexcept
{
    return std::atan (x);
}
inline double verf (double x) noexcept
{
    return std::erf (x);
}
inline double vsin (double x) noexcept
{
    return std::sin (x);
}
inline double vexp (double x) noexcept
{
    return std::exp (x);
}
inline double vexpm1 (double x) noexcept
{
    return std::expm1 (x);
}
inline double vlog1p (double x) noexcept
{
    return std::log1p (x);
}
inline double vcopysign (double magnitude, double sign) noexcept
{
    return std::copysign (magnitude, sign);
}
inline float reduceMax (float x) noexcept
{
    return x;
}
inline double reduceMax (double x) noexcept
{
    return x;
}

//==============================================================================
// Vector forms.

#if TORVEL_HAVE_XSIMD
template <typename T, typename A>
xsimd::batch<T, A> pick (const xsimd::batch_bool<T, A>& m, const xsimd::batch<T, A>& a,
                         const xsimd::batch<T, A>& b) noexcept
{
    return xsimd::select (m, a, b);
}
template <typename T, typename A>
xsimd::batch_bool<T, A> andNot (const xsimd::batch_bool<T, A>& a, const xsimd::batch_bool<T, A>& b) noexcept
{
    return a && ! b;
}
template <typename T, typename A> bool anyOf (const xsimd::batch_bool<T, A>& m) noexcept
{
    return xsimd::any (m);
}
template <typename T, typename A> bool allOf (const xsimd::batch_bool<T, A>& m) noexcept
{
    return xsimd::all (m);
}
template <typename T, typename A> xsimd::batch<T, A> vabs (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::abs (x);
}
// min and max written as comparisons and selects, so that they agree with the scalar forms
// on every input, signed zeros included.
template <typename T, typename A>
xsimd::batch<T, A> vmin (const xsimd::batch<T, A>& a, const xsimd::batch<T, A>& b) noexcept
{
    return xsimd::select (b < a, b, a);
}
template <typename T, typename A>
xsimd::batch<T, A> vmax (const xsimd::batch<T, A>& a, const xsimd::batch<T, A>& b) noexcept
{
    return xsimd::select (a < b, b, a);
}
template <typename T, typename A> xsimd::batch<T, A> vsqrt (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::sqrt (x);
}
template <typename T, typename A> xsimd::batch<T, A> vtanh (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::tanh (x);
}
template <typename T, typename A> xsimd::batch<T, A> vatan (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::atan (x);
}
template <typename T, typename A> xsimd::batch<T, A> verf (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::erf (x);
}
template <typename T, typename A> xsimd::batch<T, A> vsin (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::sin (x);
}
template <typename T, typename A> xsimd::batch<T, A> vexp (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::exp (x);
}
template <typename T, typename A> xsimd::batch<T, A> vexpm1 (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::expm1 (x);
}
template <typename T, typename A> xsimd::batch<T, A> vlog1p (const xsimd::batch<T, A>& x) noexcept
{
    return xsimd::log1p (x);
}
template <typename T, typename A>
xsimd::batch<T, A> vcopysign (const xsimd::batch<T, A>& magnitude, const xsimd::batch<T, A>& sign) noexcept
{
    return xsimd::copysign (magnitude, sign);
}
template <typename T, typename A> T reduceMax (const xsimd::batch<T, A>& x) noexcept
{
    alignas (64) T lanes[xsimd::batch<T, A>::size];
    x.store_unaligned (lanes);
    T m = lanes[0];
    for (std::size_t i = 1; i < xsimd::batch<T, A>::size; ++i)
        m = m < lanes[i] ? lanes[i] : m;
    return m;
}
#endif

template <typename V> V vclamp (V x, V lo, V hi) noexcept
{
    // std::clamp: below lo gives lo, above hi gives hi.
    return pick (x < lo, lo, pick (hi < x, hi, x));
}
} // namespace vm
