#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/Silence.h"

// The lift of one band, shared by its channels: an upward compressor that raises material
// below -6 dBFS by 0.37 dB per dB, up to the lift amount, fading out between -50 and
// -60 dBFS. Its smoothed level also scales the ADD path of the band processing, so the
// detector runs whether or not lift is on. The gain ramps linearly between control ticks.
class LiftStage
{
public:
    struct Result
    {
        double gain = 1.0;
        double level = 0.001;
    };

    void prepare (double rate) noexcept;
    void reset() noexcept;
    void setDetectorTiming (const DetectorTiming& timing) noexcept { detector = timing; }

    // e: the band's detector input (largest driven magnitude over the processed channels).
    Result process (double e, bool controlTick, double liftDb) noexcept
    {
        if (e > envelope)
        {
            holdCounter = detector.holdSamples;
            envelope = e + (envelope - e) * detector.attack;
        }
        else if (holdCounter > 0)
            --holdCounter;
        else
            envelope = e + (envelope - e) * detector.release;

        const double v = envelope < levelFloor ? levelFloor : envelope;
        level = (level - v) * levelSmoothing + v;

        if (controlTick)
            updateTarget (liftDb);
        else
            gain += step;

        return { gain, level };
    }

    // Silence: at rest once the detector sits below the level floor and the smoothed level has
    // reached it. settle() sets the level and the gain to where they stay on silence.
    bool restsOnSilence() const noexcept
    {
        return envelope <= levelFloor && silence::negligible (level - levelFloor);
    }
    void settle (double liftDb) noexcept;
    void skipSilence (int numSamples) noexcept
    {
        silence::holdThenRelease (envelope, holdCounter, detector.release, numSamples);
    }

    // The static boost in dB for a band level in dBFS and a lift amount in dB.
    static double boostDb (double levelDb, double liftDb) noexcept;

private:
    static constexpr double levelFloor = 0.001;

    void updateTarget (double liftDb) noexcept;

    DetectorTiming detector;
    double levelSmoothing = 0.0;
    double envelope = 0.0;
    int holdCounter = 0;
    double level = 0.001;
    double gain = 1.0;
    double target = 1.0;
    double step = 0.0;
};
