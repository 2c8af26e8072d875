/*
 * Matches processed loudness to dry loudness one sample at a time; prepare derives the K-weighting
 * coefficients and smoothing factors for the rate and must run before process. On each active
 * sample, both signals pass through their own shelf-then-high-pass chain, and the squared outputs
 * feed slow power averages. On every 32nd sample, updateGain moves a dB correction toward the
 * power ratio, and process ramps the linear gain across the following samples. skipSilence and
 * skipIdle advance the same counter and state in bulk, so the update schedule stays in step
 * whichever path runs.
 */
#include "dsp/LevelMatcher.h"

#include "dsp/Silence.h"

#include <algorithm>
#include <cmath>

void LevelMatcher::prepare (double rate) noexcept
{
    // K-weighting of ITU-R BS.1770: a high shelf and a high-pass, bilinear-transformed.
    constexpr double pi = 3.141592653589793;
    Coefficients shelf, highpass;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        // k = tan(π·f0/rate) prewarps the design frequency for the bilinear transform.
        const double k = std::tan (pi * f0 / rate);
        const double vh = std::pow (10.0, gainDb / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan (pi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        highpass.b0 = 1.0;
        highpass.b1 = -2.0;
        highpass.b2 = 1.0;
        highpass.a1 = 2.0 * (k * k - 1.0) / a0;
        highpass.a2 = (1.0 - k / q + k * k) / a0;
    }
    shelfCoefficients = shelf;
    highpassCoefficients = highpass;

    // One-pole factor per sample for a 1.5 s time constant, e.g. exp(−1/72000) at 48 kHz.
    powerSmoothing = std::exp (-1.0 / (1.5 * rate));
    // The gain moves only at updates, so its 0.4 s time constant is spread over steps of 32
    // samples.
    gainSmoothing = std::exp (-updateInterval / (0.4 * rate));
    intervalDecay = std::pow (powerSmoothing, updateInterval);
    reset();
}

void LevelMatcher::reset() noexcept
{
    clearFiltersAndPowers();
    correctionDb = 0.0;
    previousGain = presentGain = 1.0;
    counter = 0;
    wasActive = false;
}

void LevelMatcher::clearFiltersAndPowers() noexcept
{
    dryChain.clear();
    processedChain.clear();
    dryPower = processedPower = 0.0;
}

double LevelMatcher::process (const double* dry, const double* processed, int numChannels, bool active) noexcept
{
    if (active)
    {
        if (! wasActive)
        {
            // Powers restart from zero on reactivation, so filter state and averages from before
            // the pause do not skew the new ratio. The dB correction is kept and glides on.
            clearFiltersAndPowers();
            wasActive = true;
        }

        // A mono matcher runs silence through the second lane, which adds nothing.
        const bool stereo = numChannels > 1;
        const StereoPair d = dryChain.highpass.process (
            dryChain.shelf.process (StereoPair (dry[0], stereo ? dry[1] : 0.0), shelfCoefficients),
            highpassCoefficients);
        const StereoPair p = processedChain.highpass.process (
            processedChain.shelf.process (StereoPair (processed[0], stereo ? processed[1] : 0.0), shelfCoefficients),
            highpassCoefficients);
        const StereoPair dd = d * d, pp = p * p;
        double sd = 0.0 + dd.left(), sp = 0.0 + pp.left();
        if (stereo)
        {
            sd += dd.right();
            sp += pp.right();
        }
        // (y − x)·a + x is the one-pole average a·y + (1 − a)·x of the channel powers summed
        // together.
        dryPower = (dryPower - sd) * powerSmoothing + sd;
        processedPower = (processedPower - sp) * powerSmoothing + sp;
    }
    else
    {
        wasActive = false;
    }

    // Updates fall on samples where counter is 0: the first sample after reset and every 32nd
    // sample after that.
    if (counter == 0)
        updateGain (active);

    counter = (counter + 1) % updateInterval;

    if (presentGain == previousGain)
        return presentGain;
    // Ramp trace: the update sample leaves counter at 1, so it returns previous + 1/32 of the
    // change. The 32nd sample wraps counter to 0, n becomes 32, and the gain reaches presentGain
    // just before the next update.
    const int n = counter == 0 ? updateInterval : counter;
    return previousGain + (presentGain - previousGain) * n / (double) updateInterval;
}

void LevelMatcher::updateGain (bool active) noexcept
{
    double target = 0.0;
    // When inactive the target is 0 dB, so the correction glides back to unity. Without enough
    // power on both sides the target is the present correction, which freezes it. For example,
    // dryPower 0.01 against processedPower 0.04 gives 10·log10(0.25) ≈ −6 dB.
    if (active)
        target = dryPower > 1.0e-8 && processedPower > 1.0e-12
                     ? std::clamp (10.0 * std::log10 (dryPower / processedPower), -12.0, 12.0)
                     : correctionDb; // hold through silence

    const double before = correctionDb;
    correctionDb = (correctionDb - target) * gainSmoothing + target;
    // Snapping the released correction to exactly 0 lets presentGain return to exactly 1, which
    // isIdle requires.
    if (target == 0.0 && std::abs (correctionDb) < 1.0e-4)
        correctionDb = 0.0;

    // The next ramp starts where the last one ended. pow is skipped when the correction did not
    // move.
    previousGain = presentGain;
    if (correctionDb != before)
        presentGain = correctionDb == 0.0 ? 1.0 : std::pow (10.0, correctionDb / 20.0);
}

bool LevelMatcher::restsOnSilence() const noexcept
{
    using silence::negligible;
    // Every delay element of both sections in both chains must be negligible.
    for (const auto* chain : { &dryChain, &processedChain })
        for (const auto* section : { &chain->shelf, &chain->highpass })
            if (! (negligible (section->z1) && negligible (section->z2)))
                return false;
    return true;
}

void LevelMatcher::settle() noexcept
{
    // Only the filter states are cleared; the powers go on decaying in skipSilence.
    dryChain.clear();
    processedChain.clear();
}

void LevelMatcher::skipSilence (int n, bool active) noexcept
{
    if (! active)
        wasActive = false;
    else if (! wasActive)
    {
        clearFiltersAndPowers();
        wasActive = true;
    }

    // With silence on both sides and the filters at rest the powers only decay, and the gain
    // moves at its updates alone.
    const auto decay = [this, active] (int samples)
    {
        if (! active || samples <= 0)
            return;
        const double factor = samples == updateInterval ? intervalDecay
                              : samples == 1           ? powerSmoothing
                                                       : std::pow (powerSmoothing, samples);
        dryPower *= factor;
        processedPower *= factor;
    };

    while (n > 0)
    {
        // Samples left before the next update sample, e.g. 2 at counter 30 and 0 at counter 0.
        const int beforeUpdate = (updateInterval - counter) % updateInterval;
        if (n <= beforeUpdate)
        {
            decay (n);
            counter = (counter + n) % updateInterval;
            return;
        }
        decay (beforeUpdate + 1); // the update sees the powers of its own sample
        updateGain (active);
        // After an update counter is 1, as process leaves it. For example, n = 5 at counter 30:
        // three samples decay and the update runs, then two more decay and counter ends at 3, as
        // five process calls would leave it.
        counter = 1;
        n -= beforeUpdate + 1;
    }
}
