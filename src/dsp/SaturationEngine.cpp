#include "dsp/SaturationEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
double dbToGain (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

double clamp01 (double v) noexcept
{
    return std::clamp (v, 0.0, 1.0);
}

double moveToward (double value, double target, double step) noexcept
{
    return value < target ? std::min (value + step, target) : std::max (value - step, target);
}
} // namespace

void SaturationEngine::prepare (double rate)
{
    rampStep = 1.0 / (0.01 * rate);
    smoothingSteps = std::max ((int) std::lround (0.02 * rate), 1);

    splitter.prepare (rate);
    subOctave.prepare (rate);
    for (int b = 0; b < numBands; ++b)
    {
        lifts[b].prepare (rate);
        saturators[b].prepare (rate, b);
    }

    reset();
}

void SaturationEngine::refreshTargets() noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        const auto& bp = params.bands[b];
        auto& s = bandSmoothers[b];
        s.fundir.setTarget (clamp01 (bp.fundir), smoothingSteps);
        s.calor.setTarget (std::clamp (bp.calor, 0.0, 24.0), smoothingSteps);
        s.par.setTarget (clamp01 (bp.par), smoothingSteps);
        s.nivel.setTarget (dbToGain (bp.nivel), smoothingSteps);
        s.sub.setTarget (clamp01 (bp.sub), smoothingSteps);
    }

    inputGain.setTarget (dbToGain (params.inputGainDb), smoothingSteps);
    mix.setTarget (params.mix, smoothingSteps);
    hardness.setTarget (clamp01 (params.hardness), smoothingSteps);
    ceiling.setTarget (dbToGain (std::clamp (params.ceilingDb, -24.0, 0.0)), smoothingSteps);
    clipAmount.setTarget (params.clip ? 1.0 : 0.0, smoothingSteps);
    liftDb.setTarget (std::clamp (params.liftDb, 0.0, 12.0), smoothingSteps);
}

void SaturationEngine::snapSmoothers() noexcept
{
    refreshTargets();

    for (auto& s : bandSmoothers)
        for (auto* sm : { &s.fundir, &s.calor, &s.par, &s.nivel, &s.sub })
            sm->snapTo (sm->target);

    for (auto* sm : { &inputGain, &mix, &hardness, &ceiling, &clipAmount, &liftDb })
        sm->snapTo (sm->target);
}

void SaturationEngine::reset() noexcept
{
    snapSmoothers();

    deltaFade = params.delta ? 1.0 : 0.0;
    soloFade = params.anySolo() ? 0.0 : 1.0;
    sampleCounter = 0;
    curvesInitialised = false;
    subOctaveRunning = false;

    splitter.reset();
    subOctave.reset();
    for (int b = 0; b < numBands; ++b)
    {
        soloGains[b] = 1.0;
        stereoModes[b].reset (params.bands[b].modo);
        lifts[b].reset();
        saturators[b].reset (params.bands[b].tipo);
    }
    for (auto& c : clippers)
        c.reset();
}

void SaturationEngine::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    const int nc = std::min (numChannels, maxChannels);
    if (nc <= 0 || numSamples <= 0)
        return;

    refreshTargets();

    const bool anySolo = params.anySolo();

    for (int i = 0; i < numSamples; ++i)
    {
        // 1. Control tick: edges, coefficients, gaps and detector timing.
        const bool controlTick = sampleCounter++ % controlInterval == 0;
        if (controlTick && splitter.controlUpdate (params))
            for (int b = 0; b < numBands; ++b)
            {
                saturators[b].setDetectorTiming (splitter.bandDetectorTiming (b));
                lifts[b].setDetectorTiming (splitter.liftDetectorTiming (b));
            }

        // 2-3. Global smoothers and fades.
        const bool hardnessWasRamping = hardness.isRamping();
        const double inGain = inputGain.next();
        const double mixNow = mix.next();
        const double ceilingNow = ceiling.next();
        const double clipNow = clipAmount.next();
        const double hardnessNow = hardness.next();
        const double liftNow = liftDb.next();

        deltaFade = moveToward (deltaFade, params.delta ? 1.0 : 0.0, rampStep);
        soloFade = moveToward (soloFade, anySolo ? 0.0 : 1.0, rampStep);

        // 4. Per band: solo gain, type and mode fades, smoothers, curve refresh.
        BandSaturator::Controls controls[numBands];
        for (int b = 0; b < numBands; ++b)
        {
            const auto& bp = params.bands[b];
            soloGains[b] = moveToward (soloGains[b], (! anySolo || bp.solo) ? 1.0 : 0.0, rampStep);
            const bool typeSwitched = saturators[b].advanceTypeFade (bp.tipo, rampStep);
            if (stereoModes[b].advanceFade (bp.modo, rampStep))
                saturators[b].clearCurveStates();

            auto& s = bandSmoothers[b];
            const bool curveInputsMoved = s.calor.isRamping() || s.par.isRamping();
            auto& c = controls[b];
            c.fundir = s.fundir.next();
            c.calorDb = s.calor.next();
            const double parNow = s.par.next();
            c.nivelGain = s.nivel.next();
            s.sub.next();
            c.modeFade = stereoModes[b].fade();

            if (curveInputsMoved || hardnessWasRamping || typeSwitched || ! curvesInitialised)
                saturators[b].refreshCurves (c.calorDb, parNow, hardnessNow);
        }
        curvesInitialised = true;

        // 5. Split each channel; D keeps the band inputs before input gain and encoding.
        SplitSample split[maxChannels];
        double encoded[numBands][maxChannels] {};
        for (int ch = 0; ch < nc; ++ch)
        {
            const double x = channels[ch][i];
            split[ch] = splitter.split (ch, std::isfinite (x) ? x : 0.0);
            for (int b = 0; b < numBands; ++b)
                encoded[b][ch] = split[ch].bands[b];
        }

        // 6-7. Stereo encoding and lift.
        for (int b = 0; b < numBands; ++b)
        {
            stereoModes[b].encode (encoded[b], nc);

            double detectorInput = 0.0;
            for (int ch = 0; ch < nc; ++ch)
                if (stereoModes[b].processesChannel (ch))
                    detectorInput = std::max (detectorInput, std::abs (inGain * encoded[b][ch]));

            const auto lift = lifts[b].process (detectorInput, controlTick, liftNow);
            controls[b].liftGain = lift.gain;
            controls[b].level = lift.level;
        }

        // 8. Sub-octave from the low band, before encoding.
        double subSample = 0.0;
        const double subAmount = bandSmoothers[0].sub.current;
        if (subAmount > 0.0)
        {
            double lowSum = 0.0;
            for (int ch = 0; ch < nc; ++ch)
                lowSum += inGain * split[ch].bands[0];
            subSample = subOctave.process (lowSum / nc) * subAmount;
            subOctaveRunning = true;
        }
        else if (subOctaveRunning)
        {
            subOctave.reset();
            subOctaveRunning = false;
        }

        // 9-10. Band processing and decoding.
        double processed[numBands][maxChannels] {};
        double reference[numBands][maxChannels] {};
        for (int b = 0; b < numBands; ++b)
        {
            for (int ch = 0; ch < nc; ++ch)
            {
                const auto out = saturators[b].process (ch, inGain * encoded[b][ch], controls[b],
                                                        stereoModes[b].processesChannel (ch));
                processed[b][ch] = out.processed;
                reference[b][ch] = out.reference;
            }
            stereoModes[b].decode (processed[b], nc);
            stereoModes[b].decode (reference[b], nc);
        }

        // 11. Assembly.
        const double lowLevel = controls[0].nivelGain;
        for (int ch = 0; ch < nc; ++ch)
        {
            const auto& d = split[ch].bands;
            const double wet = soloGains[0] * (processed[0][ch] + subSample * lowLevel)
                               + soloGains[1] * processed[1][ch] + soloGains[2] * processed[2][ch];
            const double ref = soloGains[0] * reference[0][ch] + soloGains[1] * reference[1][ch]
                               + soloGains[2] * reference[2][ch];
            const double dry = soloGains[0] * d[0] + soloGains[1] * d[1] + soloGains[2] * d[2];
            const double wetClipped = clippers[ch].clip (wet, ceilingNow, clipNow);

            channels[ch][i] = (split[ch].pass * soloFade + dry + mixNow * (wetClipped - dry)) * (1.0 - deltaFade)
                              + deltaFade * mixNow * (wetClipped - ref);
        }
    }

    flushTinyStates();
}

double SaturationEngine::bandLevel (int band) const noexcept
{
    return std::max (saturators[band].envelope (0), saturators[band].envelope (1));
}

void SaturationEngine::flushTinyStates() noexcept
{
    splitter.flushTinyStates();
    subOctave.flushTinyStates();
    for (auto& s : saturators)
        s.flushTinyStates();
}
