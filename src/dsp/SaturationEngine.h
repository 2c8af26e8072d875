#pragma once

#include "dsp/BandSaturator.h"
#include "dsp/BandSplitter.h"
#include "dsp/EngineParams.h"
#include "dsp/LiftStage.h"
#include "dsp/LinearSmoother.h"
#include "dsp/SoftClipper.h"
#include "dsp/StereoModeStage.h"
#include "dsp/SubOctaveGenerator.h"

// One complete signal path at one rate (the host rate times 1, 2 or 4). Every sample runs
// splitter, stereo encoding, lift, sub-octave, band saturation, decoding, the soft clipper
// and the mix / delta / solo assembly. Parameters reach it as 20 ms linear ramps, topology
// switches as 10 ms fades; costly work runs once every 32 samples.
class SaturationEngine
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numBands = 3;
    static constexpr int controlInterval = 32;

    void prepare (double rate);
    void reset() noexcept;
    void setParameters (const EngineParams& p) noexcept { params = p; }
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

    // The larger of the band's two per-channel envelopes (linear), for the meters.
    double bandLevel (int band) const noexcept;

private:
    struct BandSmoothers
    {
        LinearSmoother fundir, calor, par, nivel, sub;
    };

    void refreshTargets() noexcept;
    void snapSmoothers() noexcept;
    void flushTinyStates() noexcept;

    double rampStep = 1.0 / 480.0;
    int smoothingSteps = 960;

    EngineParams params;

    BandSmoothers bandSmoothers[numBands];
    LinearSmoother inputGain, mix, hardness, ceiling, clipAmount, liftDb;

    double deltaFade = 0.0;
    double soloFade = 1.0;
    double soloGains[numBands] { 1.0, 1.0, 1.0 };

    unsigned int sampleCounter = 0;
    bool curvesInitialised = false;
    bool subOctaveRunning = false;

    BandSplitter splitter;
    StereoModeStage stereoModes[numBands];
    LiftStage lifts[numBands];
    SubOctaveGenerator subOctave;
    BandSaturator saturators[numBands];
    SoftClipper clippers[maxChannels];
};
