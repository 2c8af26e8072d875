#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/SaturationCurve.h"
#include "dsp/StereoPair.h"
#include "dsp/SwitchFade.h"

// The saturation of one band, for both of its channel slots (left/right or mid/side). The
// band is scaled so its level sits at 0.5 and driven into its curve; ADD adds only the new
// harmonics to the intact band, MELT passes the band through the curve (its fundamental
// compressed as the curve would compress it). The harmonics pass a 10 Hz DC blocker and a
// band-dependent low-pass before they are added.
//
// Works on runs of samples during which the curves' settings and the stereo mode stay put:
// the antiderivatives of a run are evaluated together by the vector kernels, then each slot
// is walked sample by sample for what is recursive.
class BandSaturator
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int maxRun = 32;

    // What a run needs for each of its samples.
    struct Run
    {
        int length = 0;
        bool processed[maxChannels] {}; // which slots the stereo mode processes (and exist)
        const StereoPair* z = nullptr;  // band input after input gain and encoding
        const StereoPair* envelope = nullptr;
        const double* fundir = nullptr;
        const double* calorDb = nullptr;
        const double* gain = nullptr;  // lift gain times level (linear)
        const double* level = nullptr; // smoothed band level from the lift detector
        const double* modeFade = nullptr;
        const double* typeFade = nullptr;
    };

    void prepare (double rate, int bandIndex) noexcept;
    void reset (int type) noexcept;
    void setDetectorTiming (const DetectorTiming& timing) noexcept { detector = timing; }

    // One 10 ms ramp step of the type fade; returns true when the type switched (at silence).
    bool advanceTypeFade (int targetType, double rampStep) noexcept;
    double typeFadeValue() const noexcept { return typeFade.value; }
    int currentType() const noexcept { return type; }

    // Reconfigures both curves and the ADD fundamental gain from the smoothed values.
    void refreshCurves (double calorDb, double par, double hardness, int curveType) noexcept;

    // The band envelope of each slot, sample by sample (for every slot, processed or not).
    void followEnvelopes (const StereoPair* z, int n, StereoPair* envelopes) noexcept;

    // Band processing of a run: the processed and the reference signal of both slots.
    void process (const Run& run, StereoPair* processed, StereoPair* reference) noexcept;

    // The same for a stretch in which the curves are refreshed at every sample, with the
    // asymmetry, hardness and type of each (HEAT comes with the run): what refreshing and
    // processing one sample at a time gives.
    void processRamp (const Run& run, const double* par, const double* hardness, const int* types,
                      StereoPair* processed, StereoPair* reference) noexcept;

    // A stereo-mode change restarts the curve states and harmonic filters (not the envelopes).
    void clearCurveStates() noexcept;

    double envelope (int channel) const noexcept { return channel == 0 ? envelopes.left() : envelopes.right(); }

    void flushTinyStates() noexcept;

    // Silence: at rest once the harmonic filters and the curves' previous inputs are
    // negligible; settle() clears them (the antiderivative states stay valid, as silence
    // leaves them). The envelopes go on releasing while the band sleeps.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;
    void skipSilence (int numSamples) noexcept;

private:
    // The antiderivative state of one curve on one slot.
    struct AntiderivativeState
    {
        double previousInput = 0.0;
        bool valid = false;
    };

    struct Slot
    {
        AntiderivativeState add, melt;
        double previousAddInput = 0.0;
        double previousMeltInput = 0.0;
    };

    void restCurves (int slot) noexcept; // antiderivative states and previous inputs
    void applyHarmonics (const Run& run, int from, int to, StereoPair* processed, StereoPair* reference) noexcept;
    bool harmonicsOfRampSample (const Run& run, int i) noexcept; // false: not the usual sample
    void processSteadySlot (const Run& run, int slot, const double* addIn, const double* addIntegral,
                            const double* meltIn, const double* meltIntegral) noexcept;
    double antialiased (const SaturationCurve& curve, AntiderivativeState& s, double x, double now,
                        double before) noexcept;

    SaturationCurve add, melt;
    FirstHarmonicRow gainRow; // of both curves (they always share their settings)
    double refreshedCalorDb = 0.0, refreshedDrive = 0.0; // the last refresh's HEAT and drive
    double addGain = 1.0;     // aG
    int type = 0;
    SwitchFade typeFade;
    DetectorTiming detector;

    Slot slots[maxChannels];
    StereoPair envelopes, holdCounters;
    StereoPair dcS1, dcS2, lowS1, lowS2; // the harmonic filters' states, both slots

    // A harmonic filter's coefficients, arranged so that the states reach the outputs in as
    // few dependent steps as possible: the filters are recursive, so that chain sets the pace.
    struct Section
    {
        StereoPair g, h, hg, twoG;
    };
    Section dc, low;

    // Scratch for one run: inputs and antiderivatives of up to four streams (ADD and MELT on
    // each slot), each with the previous input first.
    double streamInput[4 * (maxRun + 1)] {};
    double streamIntegral[4 * (maxRun + 1)] {};
    double addScale[maxRun] {}, addUnscale[maxRun] {}; // q = 0.5 / level and 1 / q
    double slotEnvelope[maxRun] {};
    double harmonics[maxChannels][maxRun] {};
    double fundamentalCut[maxChannels][maxRun] {};
};
