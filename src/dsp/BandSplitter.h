#pragma once

#include "dsp/Crossovers.h"
#include "dsp/EngineParams.h"
#include "dsp/SvfSection.h"

// The outputs of the splitter for one channel sample: the three band inputs and the
// pass-through sample (the gaps and the top, which are never processed).
struct SplitSample
{
    double bands[3] {};
    double pass = 0.0;
};

// Attack, release and hold of a peak detector.
struct DetectorTiming
{
    double attack = 0.0;
    double release = 0.0;
    int holdSamples = 0;
};

// Divides each channel into low, mid and high bands plus the unprocessed gaps and top, so
// that everything sums back to the input through five second-order allpasses. Five
// Linkwitz-Riley (4th order) split stages per channel; the lower pieces pass allpasses of
// the higher stages so that every piece carries the same phase.
//
// Edges glide in log frequency (20 ms) and coefficients follow every 32 samples.
class BandSplitter
{
public:
    static constexpr int numStages = 5;
    static constexpr int maxChannels = 2;

    void prepare (double newRate) noexcept;
    void reset() noexcept;

    // Every 32 engine samples. Returns true when the edges moved (or were set for the first
    // time), i.e. when coefficients, gaps and detector timing were refreshed.
    bool controlUpdate (const EngineParams& params) noexcept;

    SplitSample split (int channel, double x) noexcept;

    // 0 = first gap, 1 = second gap, 2 = top.
    double gapAmount (int gapIndex) const noexcept { return gaps[gapIndex]; }

    // Timing of the per-channel band envelope detectors and of the band's lift detector.
    const DetectorTiming& bandDetectorTiming (int band) const noexcept { return bandTiming[band]; }
    const DetectorTiming& liftDetectorTiming (int band) const noexcept { return liftTiming[band]; }

    // Present (smoothed) edge frequencies in Hz; exactly the target once the glide has snapped.
    double edgeHz (int stage) const noexcept
    {
        return logFrequencies[stage] == std::log (targetHz[stage]) ? targetHz[stage] : std::exp (logFrequencies[stage]);
    }

    void flushTinyStates() noexcept;

private:
    struct Stage
    {
        SvfSection split, low, high;
    };

    struct Channel
    {
        Stage stages[numStages];
        SvfSection allpasses[10]; // stage k (1..4) holds one for each lower piece j < k
    };

    static constexpr int firstAllpassOfStage (int k) noexcept { return (k - 1) * k / 2; }

    void refreshCoefficients() noexcept;

    template <typename Function> void forEachSection (Function&& f) noexcept;

    double rate = 48000.0;
    double upperLimit = 20000.0;
    double glide = 1.0;
    double logFrequencies[numStages] {};
    double targetHz[numStages] { 1.0, 1.0, 1.0, 1.0, 1.0 };
    bool initialised = false;
    double gaps[3] {};
    DetectorTiming bandTiming[3], liftTiming[3];
    Channel channels[maxChannels];
};
