/*
 * Three interchangeable layouts of one value type, chosen at compile time by the TORVEL_PAIR_*
 * macros. Comparisons yield lane masks (all bits set or all clear) that select blends and anyLane
 * tests, and laneMask builds the same kind of mask from two flags. Code written against left(),
 * right(), the four arithmetic operators, select and abs compiles unchanged on each layout; only
 * the SIMD layouts have the raw member v and its explicit constructor.
 */
#pragma once

// Two doubles worked on together: the left and right channel (or mid and side) of one
// recursive filter or detector. One 128-bit register on x86-64 (SSE2, which every such
// processor has) and ARM64 (NEON); two plain doubles elsewhere. Every operation is the
// IEEE operation on each lane, so a pair gives bit for bit what two scalar runs give.

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
// Any x86-64 target, and 32-bit MSVC built with SSE2 or higher, takes this layout; ARM64 takes
// NEON; every other target takes the two-double fallback.
#define TORVEL_PAIR_SSE2 1
#elif defined(__aarch64__) || defined(_M_ARM64)
#include <arm_neon.h>
#define TORVEL_PAIR_NEON 1
#endif

struct StereoPair
{
#if TORVEL_PAIR_SSE2
    __m128d v;

    StereoPair() noexcept
        : v (_mm_setzero_pd())
    {
    }
    explicit StereoPair (__m128d x) noexcept
        : v (x)
    {
    }
    StereoPair (double both) noexcept
        : v (_mm_set1_pd (both))
    {
    }
    // _mm_set_pd takes the high lane first, so left lands in lane 0, the lane _mm_cvtsd_f64 reads.
    StereoPair (double left, double right) noexcept
        : v (_mm_set_pd (right, left))
    {
    }

    double left() const noexcept
    {
        return _mm_cvtsd_f64 (v);
    }
    double right() const noexcept
    {
        // Copies the high lane into both lanes so that the low-lane read returns right.
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_add_pd (a.v, b.v));
    }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_sub_pd (a.v, b.v));
    }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_mul_pd (a.v, b.v));
    }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_div_pd (a.v, b.v));
    }

    // Lane masks: all bits set where the comparison holds.
    friend StereoPair operator<(StereoPair a, StereoPair b) noexcept
    {
        // Ordered comparisons: a lane holding NaN compares false and gets a zero mask, in every
        // layout.
        return StereoPair (_mm_cmplt_pd (a.v, b.v));
    }
    friend StereoPair operator> (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (_mm_cmpgt_pd (a.v, b.v));
    }

    // mask ? a : b, lane by lane.
    static StereoPair select (StereoPair mask, StereoPair a, StereoPair b) noexcept
    {
        // A bitwise blend; with masks from the comparisons each lane is wholly a or wholly b, but
        // a mask with only some bits set would mix the two bit patterns.
        return StereoPair (_mm_or_pd (_mm_and_pd (mask.v, a.v), _mm_andnot_pd (mask.v, b.v)));
    }
    static StereoPair abs (StereoPair a) noexcept
    {
        // Clears only the sign bit (-0.0 has just that bit set), so -0.0 becomes +0.0 and NaN and
        // infinity keep their other bits.
        return StereoPair (_mm_andnot_pd (_mm_set1_pd (-0.0), a.v));
    }
    bool anyLane() const noexcept
    {
        // movemask gathers only the top bit of each lane; for comparison masks that is the same as
        // testing the whole lane.
        return _mm_movemask_pd (v) != 0;
    }
#elif TORVEL_PAIR_NEON
    float64x2_t v;

    StereoPair() noexcept
        : v (vdupq_n_f64 (0.0))
    {
    }
    explicit StereoPair (float64x2_t x) noexcept
        : v (x)
    {
    }
    StereoPair (double both) noexcept
        : v (vdupq_n_f64 (both))
    {
    }
    // Fills both lanes with left, then overwrites lane 1 with right.
    StereoPair (double left, double right) noexcept
        : v (vsetq_lane_f64 (right, vdupq_n_f64 (left), 1))
    {
    }

    double left() const noexcept
    {
        return vgetq_lane_f64 (v, 0);
    }
    double right() const noexcept
    {
        return vgetq_lane_f64 (v, 1);
    }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (vaddq_f64 (a.v, b.v));
    }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (vsubq_f64 (a.v, b.v));
    }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (vmulq_f64 (a.v, b.v));
    }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (vdivq_f64 (a.v, b.v));
    }
    friend StereoPair operator<(StereoPair a, StereoPair b) noexcept
    {
        // vcltq_f64 gives unsigned masks; reinterpreting rather than converting keeps the bits
        // all-ones or zero.
        return StereoPair (vreinterpretq_f64_u64 (vcltq_f64 (a.v, b.v)));
    }
    friend StereoPair operator> (StereoPair a, StereoPair b) noexcept
    {
        return StereoPair (vreinterpretq_f64_u64 (vcgtq_f64 (a.v, b.v)));
    }
    static StereoPair select (StereoPair mask, StereoPair a, StereoPair b) noexcept
    {
        // vbslq_f64 takes each bit from a where the mask bit is set and from b where it is clear.
        return StereoPair (vbslq_f64 (vreinterpretq_u64_f64 (mask.v), a.v, b.v));
    }
    static StereoPair abs (StereoPair a) noexcept
    {
        return StereoPair (vabsq_f64 (a.v));
    }
    bool anyLane() const noexcept
    {
        const uint64x2_t m = vreinterpretq_u64_f64 (v);
        // ORs all 64 bits of both lanes, so any set bit in either lane counts.
        return (vgetq_lane_u64 (m, 0) | vgetq_lane_u64 (m, 1)) != 0;
    }
#else
    double l = 0.0, r = 0.0;

    StereoPair() noexcept = default;
    StereoPair (double both) noexcept
        : l (both)
        , r (both)
    {
    }
    StereoPair (double left, double right) noexcept
        : l (left)
        , r (right)
    {
    }

    double left() const noexcept
    {
        return l;
    }
    double right() const noexcept
    {
        return r;
    }

    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept
    {
        return { a.l + b.l, a.r + b.r };
    }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept
    {
        return { a.l - b.l, a.r - b.r };
    }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept
    {
        return { a.l * b.l, a.r * b.r };
    }
    friend StereoPair operator/ (StereoPair a, StereoPair b) noexcept
    {
        return { a.l / b.l, a.r / b.r };
    }

    static double maskOf (bool b) noexcept
    {
        // An all-ones pattern reads as a NaN, so a mask must never be used as a number; memcpy is
        // the defined way to move the bits into a double.
        std::uint64_t bits = b ? ~std::uint64_t (0) : 0;
        double d;
        std::memcpy (&d, &bits, sizeof d);
        return d;
    }
    static bool isSet (double m) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &m, sizeof bits);
        // Any set bit counts, so -0.0 would read as set; comparison masks are only ever all-ones
        // or zero.
        return bits != 0;
    }
    friend StereoPair operator<(StereoPair a, StereoPair b) noexcept
    {
        return { maskOf (a.l < b.l), maskOf (a.r < b.r) };
    }
    friend StereoPair operator> (StereoPair a, StereoPair b) noexcept
    {
        return { maskOf (a.l > b.l), maskOf (a.r > b.r) };
    }
    static StereoPair select (StereoPair mask, StereoPair a, StereoPair b) noexcept
    {
        return { isSet (mask.l) ? a.l : b.l, isSet (mask.r) ? a.r : b.r };
    }
    static StereoPair abs (StereoPair a) noexcept
    {
        return { std::abs (a.l), std::abs (a.r) };
    }
    bool anyLane() const noexcept
    {
        return isSet (l) || isSet (r);
    }
#endif
};

// A lane mask from two flags.
inline StereoPair laneMask (bool left, bool right) noexcept
{
    // Each lane compares 0 < 1 (true) or 0 < 0 (false), so every layout builds the mask with its
    // own comparison.
    return StereoPair (0.0) < StereoPair (left ? 1.0 : 0.0, right ? 1.0 : 0.0);
}
