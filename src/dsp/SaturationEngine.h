#pragma once

#include "dsp/BandSaturator.h"
#include "dsp/BandSplitter.h"
#include "dsp/EngineParams.h"
#include "dsp/LiftStage.h"
#include "dsp/LinearSmoother.h"
#include "dsp/SoftClipper.h"
#include "dsp/StereoModeStage.h"
#include "dsp/StereoPair.h"
#include "dsp/SubOctaveGenerator.h"

#include <algorithm>

// One complete signal path at one rate (the host rate times 1, 2 or 4): splitter, stereo
// encoding, lift, sub-octave, band saturation, decoding, the soft clipper and the mix /
// delta / solo assembly. Parameters reach it as 20 ms linear ramps, topology switches as
// 10 ms fades; costly work runs once every 32 samples.
//
// The work goes in segments that end at the control ticks (at most 32 samples): first the
// per-sample course of every smoother and fade over the segment, then each stage over the
// whole segment in turn. Both channels run together as one pair wherever the work is
// recursive; what is independent per sample is evaluated by the vector kernels.
class SaturationEngine
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numBands = 3;
    static constexpr int controlInterval = 32;

    void prepare (double rate);
    void reset() noexcept;
    void setParameters (const EngineParams& p) noexcept
    {
        params = p;
        targetsStale = true;
        edgesPending = true;
    }
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

    // The pieces of a split made outside the engine (the linear-phase one), at the engine's
    // rate: low, mid and high band and the unprocessed part, per channel (the right channel
    // is not read for mono). The engine then takes them instead of splitting `channels`
    // itself, and still writes its output there; a piece may be `channels` itself.
    struct Pieces
    {
        const double* samples[4][maxChannels] {};
    };
    void process (double* const* channels, int numChannels, int numSamples, const Pieces& pieces) noexcept;

    // Silence. At rest when nothing moves (every ramp, fade and edge has arrived at the
    // present parameters) and every state that silence decays is negligible. settle() then
    // clears those states; skipSilence advances what silence still moves (the control
    // ticks' phase, the detectors' releases) by n engine samples, so that processing picks
    // up exactly where running on silence would have brought it.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;
    void skipSilence (int numSamples) noexcept;

    // The larger of the band's two per-channel envelopes (linear), for the meters.
    double bandLevel (int band) const noexcept;

private:
    static constexpr int maxSegment = controlInterval;

    struct BandSmoothers
    {
        LinearSmoother fundir, calor, par, nivel, sub;
    };

    // The values of one smoother, fade or setting over a segment. A value that holds still is
    // written once and kept for the segments that follow while it stays the same.
    template <typename T> struct Course
    {
        T v[maxSegment] {};
        T heldValue {};
        int heldLength = 0;

        void hold (T value, int n) noexcept
        {
            if (heldLength >= n && heldValue == value)
                return;
            std::fill (v, v + n, value);
            heldValue = value;
            heldLength = n;
        }
        void release() noexcept { heldLength = 0; }

        T& operator[] (int i) noexcept { return v[i]; }
        const T& operator[] (int i) const noexcept { return v[i]; }
        operator T*() noexcept { return v; }
        operator const T*() const noexcept { return v; }
    };

    // The course of every smoother and fade over one segment, sample by sample.
    struct SegmentControls
    {
        int length = 0;
        bool controlTick = false;
        Course<double> inputGain, mix, ceiling, clip, hardness, liftDb, deltaFade, soloFade;

        struct Band
        {
            Course<double> soloGain, fundir, calorDb, par, nivel, sub, typeFade, modeFade;
            Course<int> type, mode;
            Course<bool> refresh;
            int modeSwitchAt = -1; // the sample at which the stereo mode changed, or -1
        } bands[numBands];
    };

    // The signals of one segment between the stages.
    struct SegmentSignals
    {
        SplitPair split[maxSegment];
        StereoPair z[maxSegment];        // one band's input after input gain and encoding
        StereoPair envelope[maxSegment]; // that band's envelopes
        double liftGain[maxSegment], level[maxSegment], bandGain[maxSegment];
        StereoPair processed[numBands][maxSegment], reference[numBands][maxSegment];
        double sub[maxSegment];
    };

    void refreshTargets() noexcept;
    void snapSmoothers() noexcept;
    void flushTinyStates() noexcept;

    // The stages of one segment, in order.
    void advanceControls (SegmentControls& c) noexcept;
    void splitSegment (double* const* channels, int numChannels, int offset, int n) noexcept;
    void processBand (int band, int numChannels) noexcept;
    void synthesiseSub (int numChannels) noexcept;
    void assemble (double* const* channels, int numChannels, int offset) noexcept;

    double rampStep = 1.0 / 480.0;
    int smoothingSteps = 960;

    EngineParams params;
    bool targetsStale = true; // the smoothers' targets still follow older parameters
    bool edgesPending = true; // no control tick has seen the parameters yet

    BandSmoothers bandSmoothers[numBands];
    LinearSmoother inputGain, mix, hardness, ceiling, clipAmount, liftDb;

    double deltaFade = 0.0;
    double soloFade = 1.0;
    double soloGains[numBands] { 1.0, 1.0, 1.0 };

    unsigned int sampleCounter = 0;
    bool curvesInitialised = false;
    int settledLength = 0; // segments this long find every course in place: nothing moves
    bool subOctaveRunning = false;

    BandSplitter splitter;
    StereoModeStage stereoModes[numBands];
    LiftStage lifts[numBands];
    SubOctaveGenerator subOctave;
    BandSaturator saturators[numBands];
    SoftClipper clippers[maxChannels];

    SegmentControls controls;
    SegmentSignals signals;
    const Pieces* outsideSplit = nullptr; // during a process call given pieces
};
