#pragma once

// The hot loops that work on many independent values at once, compiled for the instruction
// set every processor of the platform has (SSE2 on x86-64, NEON on ARM64, plain scalar code
// elsewhere) and, on x86-64, again for AVX2 and for AVX-512. The widest set the processor
// (and the operating system) supports is chosen at run time; all give the same results,
// lane for lane. Tests can limit the choice to simulate an older processor.

#include <cstddef>

namespace simd
{
// A saturation curve's settings as the residue kernels need them (see SaturationCurve).
struct CurveSetup
{
    double drive = 0.0;
    double par = 0.0;
    double bias = 0.0;
    double f0 = 0.0, slope0 = 1.0, integral0 = 0.0;
    double weight = 1.0;
    int type = 0;
};

// The band splitter's coefficients and filter states, both channels, laid out for the
// kernels: lanes ordered left, right; the low and high sections of a stage side by side.
struct SplitterState
{
    static constexpr int numStages = 5;

    double g[numStages] {}, h[numStages] {};
    double keepLow[3] {}, keepHigh[3] {}; // 1 - gap share and the gap share

    alignas (32) double split[numStages][2][4] {};   // [stage][s1, s2][left, right, -, -]
    alignas (32) double lowHigh[numStages][2][4] {}; // [stage][s1, s2][low l, low r, high l, high r]
    alignas (32) double allpass[5][2][8] {};         // [stage k][s1, s2][pieces 0..k-1, left and right]
};

// A band's first-harmonic gains along the amplitude grid (see FirstHarmonicRow).
struct GainRow
{
    const double* gains = nullptr;       // 128 values
    const double* grid = nullptr;        // the amplitudes, 64 (j / 127)^2
    const double* inverseStep = nullptr; // 1 / (grid[j + 1] - grid[j])
};

// One slot of a band's run in which every sample is heated and the ADD and MELT shares
// neither start nor stop (see BandSaturator).
struct SteadyRun
{
    static constexpr int maxLength = 32;

    struct Stream
    {
        bool used = false;
        const double* input = nullptr;    // n + 1 values: the previous input, then one per sample
        const double* integral = nullptr; // their antiderivatives
        bool wasValid = false;            // the previous input belongs to the antiderivative state
        double previousInput = 0.0;       // where the fundamental's first mean starts
    };

    int n = 0; // at most maxLength
    CurveSetup curve;
    Stream add, melt;
    const double* fundir = nullptr;     // n values
    const double* addUnscale = nullptr; // n values: 2 * level
    const double* envelope = nullptr;   // n values: this slot's envelope
    GainRow gainRow;
    double addGain = 1.0;
    double* harmonics = nullptr;      // out: n values
    double* fundamentalCut = nullptr; // out: n values
};

struct KernelTable
{
    const char* name;

    // Splits n samples of both channels (right may be null: silence) into the three band
    // inputs and the pass-through: out holds 8 values per sample, the left and right of band 0,
    // 1, 2 and of the pass-through. A non-finite input sample counts as 0.
    void (*splitBands) (SplitterState& state, const double* left, const double* right, int n, double* out) noexcept;

    // out[i] = the antiderivative of the residue at x[i] (input not yet driven); drive > 0.
    void (*residueIntegrals) (const CurveSetup& curve, const double* x, double* out, int n) noexcept;

    // out[i] = the residue at u[i] (input already driven): what the steady run uses for tiny
    // steps and states not yet valid, for the samples of a ramp worked out one at a time.
    void (*residues) (const CurveSetup& curve, const double* u, double* out, int n) noexcept;

    // A steady run of one slot: the antialiased residues from the antiderivatives (the residue
    // at the midpoint where the step is tiny, the residue itself where the state was not
    // valid), the fundamental's means and MELT's first-harmonic gains, combined into the
    // harmonics and the fundamental MELT removes.
    void (*steadyRun) (const SteadyRun& run) noexcept;

    // The 128 first-harmonic gains of one curve (0..9, 10 = the hard clip) at one asymmetry.
    void (*firstHarmonicRow) (int curve, double par, double* out) noexcept;

    // out[i] = sum over t < numTaps of taps[t] * x[i + t]  (x holds n + numTaps - 1 values),
    // summed in the order of t for every output.
    void (*fir) (const float* x, const float* taps, int numTaps, float* out, int n) noexcept;

    // The same for symmetric taps (taps[t] == taps[numTaps - 1 - t], numTaps even), folded:
    // out[i] = sum over t < numTaps / 2 of taps[t] * (x[i + t] + x[i + numTaps - 1 - t]).
    void (*firSymmetric) (const float* x, const float* taps, int numTaps, float* out, int n) noexcept;

    // The true-peak estimate of a stream of detector values: the largest |x| and parabola
    // vertex at every local maximum, given the two values before the stream (updated).
    float (*peakOfStream) (const float* values, int n, float& beforeLast, float& last) noexcept;

    // Replaces every infinite or NaN value by 0 and returns the largest magnitude of the result;
    // replaced tells whether any value was replaced.
    double (*guardAndPeak) (double* x, int n, bool& replaced) noexcept;
};

// Narrowest first.
enum class InstructionSet
{
    baseline,
    avx2,
    avx512
};

constexpr const char* nameOf (InstructionSet set) noexcept
{
    return set == InstructionSet::avx512 ? "avx512" : set == InstructionSet::avx2 ? "avx2" : "baseline";
}

const KernelTable& baselineKernels() noexcept;
const KernelTable* kernelsFor (InstructionSet set) noexcept; // nullptr when not built or not supported here

// The table in use: the widest supported one, within the limit.
const KernelTable& kernels() noexcept;

// Tests and benchmarks: choose as if the processor had nothing wider than this.
void limitTo (InstructionSet widest) noexcept;

// The same for the lifetime of this object; then the widest set again.
struct ScopedLimit
{
    explicit ScopedLimit (InstructionSet widest) noexcept { limitTo (widest); }
    ~ScopedLimit() { limitTo (InstructionSet::avx512); }
    ScopedLimit (const ScopedLimit&) = delete;
    ScopedLimit& operator= (const ScopedLimit&) = delete;
};
} // namespace simd
