#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/SaturationCurve.h"
#include "dsp/SvfSection.h"
#include "dsp/SwitchFade.h"

// The saturation of one band, per channel. The band is scaled so its level sits at 0.5 and
// driven into its curve; ADD adds only the new harmonics to the intact band, MELT passes
// the band through the curve (its fundamental compressed as the curve would compress it).
// The harmonics pass a 10 Hz DC blocker and a band-dependent low-pass before they are added.
class BandSaturator
{
public:
    static constexpr int maxChannels = 2;

    struct Output
    {
        double processed = 0.0;
        double reference = 0.0;
    };

    // Smoothed per-sample values the band processing needs.
    struct Controls
    {
        double fundir = 0.0; // 0 = ADD, 1 = MELT
        double calorDb = 0.0;
        double nivelGain = 1.0; // linear
        double liftGain = 1.0;
        double level = 0.001; // smoothed band level from the lift detector
        double modeFade = 1.0;
    };

    void prepare (double rate, int bandIndex) noexcept;
    void reset (int type) noexcept;
    void setDetectorTiming (const DetectorTiming& timing) noexcept { detector = timing; }

    // One 10 ms ramp step of the type fade; returns true when the type switched (at silence).
    bool advanceTypeFade (int targetType, double rampStep) noexcept;

    // Reconfigures both curves and the ADD fundamental gain from the smoothed values.
    void refreshCurves (double calorDb, double par, double hardness) noexcept;

    // Band processing of one channel; `processed` is false for a channel that the band's
    // stereo mode leaves clean.
    Output process (int channel, double z, const Controls& c, bool processedChannel) noexcept;

    // A stereo-mode change restarts the curve states and harmonic filters (not the envelopes).
    void clearCurveStates() noexcept;

    double envelope (int channel) const noexcept { return channels[channel].envelope; }

    void flushTinyStates() noexcept;

private:
    struct Channel
    {
        double previousAddInput = 0.0;
        double previousMeltInput = 0.0;
        double envelope = 0.0;
        int holdCounter = 0;
        SvfSection dcBlocker, harmonicLowpass;
    };

    void restCurves (int channel) noexcept; // antiderivative states and previous inputs
    void clearChannelCurveState (int channel) noexcept;

    SaturationCurve add, melt;
    double addGain = 1.0; // aG
    int type = 0;
    SwitchFade typeFade;
    DetectorTiming detector;
    Channel channels[maxChannels];
};
