#include "dsp/BandSaturator.h"

#include "dsp/CurveShapes.h"
#include "dsp/FirstHarmonicTable.h"

#include <algorithm>
#include <cmath>

void BandSaturator::prepare (double rate, int bandIndex) noexcept
{
    FirstHarmonicTable::get(); // built here, never on the audio thread

    const double lowpassHz[3] = { 2000.0, 12000.0, std::min (0.45 * rate, 16000.0) };
    for (auto& c : channels)
    {
        c.dcBlocker.setCutoff (std::min (10.0, 0.49 * rate), rate);
        c.harmonicLowpass.setCutoff (lowpassHz[std::clamp (bandIndex, 0, 2)], rate);
    }
}

void BandSaturator::reset (int newType) noexcept
{
    type = curves::clampType (newType);
    typeFade = {};
    addGain = 1.0;
    configureCurve (add, 0.0, 0.0, 0.0, type);
    configureCurve (melt, 0.0, 0.0, 0.0, type);
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        clearChannelCurveState (ch);
        channels[ch].envelope = 0.0;
        channels[ch].holdCounter = 0;
    }
}

void BandSaturator::restCurves (int ch) noexcept
{
    add.states[ch].invalidate();
    melt.states[ch].invalidate();
    channels[ch].previousAddInput = 0.0;
    channels[ch].previousMeltInput = 0.0;
}

void BandSaturator::clearChannelCurveState (int ch) noexcept
{
    restCurves (ch);
    channels[ch].dcBlocker.reset();
    channels[ch].harmonicLowpass.reset();
}

void BandSaturator::clearCurveStates() noexcept
{
    for (int ch = 0; ch < maxChannels; ++ch)
        clearChannelCurveState (ch);
}

bool BandSaturator::advanceTypeFade (int targetType, double rampStep) noexcept
{
    const int target = curves::clampType (targetType);
    if (! typeFade.advance (target == type, rampStep))
        return false;

    type = target;
    return true;
}

void BandSaturator::refreshCurves (double calorDb, double par, double hardness) noexcept
{
    const double drive = std::max ((std::pow (10.0, calorDb / 20.0) - 1.0) * 0.25, 0.0);
    configureCurve (add, drive, par, hardness, type);
    configureCurve (melt, drive, par, hardness, type);
    addGain = drive < 1.0e-9 ? 1.0 : blendedFirstHarmonicGain (add, std::min (0.5 * drive, 64.0));
}

BandSaturator::Output BandSaturator::process (int ch, double z, const Controls& ctl, bool processedChannel) noexcept
{
    auto& c = channels[ch];

    const double e = std::abs (z);
    if (e > c.envelope)
    {
        c.holdCounter = detector.holdSamples;
        c.envelope = e + (c.envelope - e) * detector.attack;
    }
    else if (c.holdCounter > 0)
        --c.holdCounter;
    else
        c.envelope = e + (c.envelope - e) * detector.release;

    if (! processedChannel)
    {
        restCurves (ch);
        return { z, z };
    }

    double y = z;
    if (ctl.calorDb > 0.0)
    {
        const double meltAmount = ctl.fundir;
        double harmonics = 0.0, fundamentalCut = 0.0;

        if (meltAmount < 1.0)
        {
            const double q = 0.5 / std::max (ctl.level, 0.001);
            const double x = q * z;
            const double mean = 0.5 * (x + c.previousAddInput);
            c.previousAddInput = x;
            const double r = antialiasedResidue (add, ch, x);
            harmonics = ((1.0 - addGain) * mean + r) * (1.0 - meltAmount) / q;
        }
        else
        {
            add.states[ch].invalidate();
            c.previousAddInput = 0.0;
        }

        if (meltAmount > 0.0)
        {
            const double meltGain = blendedFirstHarmonicGain (melt, std::min (c.envelope * melt.drive, 64.0));
            const double mean = 0.5 * (z + c.previousMeltInput);
            c.previousMeltInput = z;
            const double r = antialiasedResidue (melt, ch, z);
            harmonics += (r + (1.0 - meltGain) * mean) * meltAmount;
            fundamentalCut = (1.0 - meltGain) * meltAmount * z;
        }
        else
        {
            melt.states[ch].invalidate();
            c.previousMeltInput = 0.0;
        }

        harmonics *= typeFade.value;
        const double blocked = c.dcBlocker.highpass (harmonics);
        y = z + c.harmonicLowpass.lowpass (blocked) - fundamentalCut * typeFade.value;
    }
    else
    {
        restCurves (ch);
    }

    const double gain = ctl.liftGain * ctl.nivelGain;
    return { z + (gain * y - z) * ctl.modeFade, z + (gain * z - z) * ctl.modeFade };
}

void BandSaturator::flushTinyStates() noexcept
{
    for (auto& c : channels)
    {
        c.dcBlocker.flushTiny();
        c.harmonicLowpass.flushTiny();
    }
}
