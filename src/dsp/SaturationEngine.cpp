/*
 * Splits up to two channels into three bands and a pass-through, saturates each band and sums them
 * back with mix, delta and clip. Each call is cut into segments that end at control ticks. For
 * each segment, advanceControls records every control value sample by sample, and then the split,
 * the bands, the sub-octave and the assembly read those courses in that order. Smoother targets
 * are refreshed lazily once targetsStale is set. restsOnSilence, settle and skipSilence let an
 * owner stop and resume the engine over silence.
 */
#include "dsp/SaturationEngine.h"

#include "dsp/CurveShapes.h"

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

double lane (StereoPair p, int channel) noexcept
{
    return channel == 0 ? p.left() : p.right();
}
} // namespace

void SaturationEngine::prepare (double rate)
{
    // The fades take 10 ms, for example 1/480 per sample at 48 kHz. The smoothers take 20 ms,
    // which is 960 steps at that rate and never fewer than 1.
    rampStep = 1.0 / (0.01 * rate);
    smoothingSteps = std::max ((int) std::lround (0.02 * rate), 1);

    splitter.prepare (rate);
    subOctave.prepare (rate);
    for (int b = 0; b < numBands; ++b)
    {
        lifts[b].prepare (rate);
        saturators[b].prepare (rate, b);
    }

    // Resetting after preparing snaps the smoothers and clears every state at the new rate.
    reset();
}

void SaturationEngine::refreshTargets() noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        const auto& bp = params.bands[b];
        auto& s = bandSmoothers[b];
        s.fundir.setTarget (clamp01 (bp.fundir), smoothingSteps);
        // The heat is held to 0 to 24 dB. The level and the ceiling are turned from dB into gains.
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
    targetsStale = false;
    // A settledLength of 0 makes the next segment walk all its courses again.
    settledLength = 0; // new settings may start ramps, fades or switches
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

    // The fades start at their end values, so a reset never fades delta or solo in.
    deltaFade = params.delta ? 1.0 : 0.0;
    soloFade = params.anySolo() ? 0.0 : 1.0;
    sampleCounter = 0;
    // This forces a curve refresh at the first sample, and until the first control tick the engine
    // never counts as at rest.
    curvesInitialised = false;
    edgesPending = true;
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
    // Channels past the second are left untouched.
    const int nc = std::min (numChannels, maxChannels);
    if (nc <= 0 || numSamples <= 0)
        return;

    if (targetsStale)
        refreshTargets();
    bool ticked = false;

    for (int offset = 0; offset < numSamples;)
    {
        // A segment runs up to the next control tick.
        const int intoInterval = (int) (sampleCounter % controlInterval);
        // A call that starts 5 samples past a tick first runs controlInterval - 5 samples, so that
        // each later segment starts on a tick.
        const int n = std::min (numSamples - offset, controlInterval - intoInterval);
        controls.length = n;
        controls.controlTick = intoInterval == 0;
        sampleCounter += (unsigned int) n;
        ticked = ticked || controls.controlTick;

        // Control tick: edges, coefficients, gaps and detector timing.
        edgesPending = edgesPending && ! controls.controlTick;
        // Detector timings are pushed to the bands only when the splitter reports a change.
        if (controls.controlTick && splitter.controlUpdate (params))
            for (int b = 0; b < numBands; ++b)
            {
                saturators[b].setDetectorTiming (splitter.bandDetectorTiming (b));
                lifts[b].setDetectorTiming (splitter.liftDetectorTiming (b));
            }

        advanceControls (controls);
        // The order matters: the bands and the sub-octave read the split, and assemble reads
        // everything the earlier steps wrote.
        splitSegment (channels, nc, offset, n);
        for (int b = 0; b < numBands; ++b)
            processBand (b, nc);
        synthesiseSub (nc);
        assemble (channels, nc, offset);

        offset += n;
    }

    // Once per call, and only after a control tick: small host blocks would otherwise pay
    // for it on every sample.
    if (ticked)
        flushTinyStates();
}

namespace
{
// The values a smoother takes over n samples, and whether it was still ramping before each
// step (when asked). A settled smoother holds its value.
template <typename Course> bool follow (LinearSmoother& s, int n, Course& values, bool* wasRamping = nullptr) noexcept
{
    if (! s.isRamping())
    {
        values.hold (s.current, n);
        return false;
    }
    values.release();
    for (int i = 0; i < n; ++i)
    {
        // The flag is read before the step, so the sample on which a ramp ends still triggers a
        // refresh.
        if (wasRamping != nullptr)
            wasRamping[i] = s.isRamping();
        values[i] = s.next();
    }
    return true;
}

// One 10 ms fade moving toward its target, one step per sample; true while it moves.
template <typename Course> bool follow (double& fade, double target, double step, int n, Course& values) noexcept
{
    // moveToward lands exactly on the target, so exact equality ends the fade.
    if (fade == target)
    {
        values.hold (fade, n);
        return false;
    }
    values.release();
    for (int i = 0; i < n; ++i)
        values[i] = fade = moveToward (fade, target, step);
    return true;
}
} // namespace

// Smoothers, fades, solo gains, type and mode switches and curve refreshes, sample by sample
// exactly as they advance, recorded for the stages that follow.
void SaturationEngine::advanceControls (SegmentControls& c) noexcept
{
    // Once nothing moves, every course already holds its value for segments of this length
    // (small host blocks would otherwise walk all of them for every sample).
    const int n = c.length;
    // After a segment in which nothing moved, the held courses already cover any segment up to
    // that length.
    if (n <= settledLength)
        return;

    const bool anySolo = params.anySolo();
    bool hardnessRamped[maxSegment] {}, calorRamped[maxSegment] {}, parRamped[maxSegment] {};

    bool moving = follow (inputGain, n, c.inputGain);
    moving |= follow (mix, n, c.mix);
    moving |= follow (ceiling, n, c.ceiling);
    moving |= follow (clipAmount, n, c.clip);
    const bool hardnessRamping = follow (hardness, n, c.hardness, hardnessRamped);
    moving |= hardnessRamping;
    moving |= follow (liftDb, n, c.liftDb);
    // The pass-through fades out while any band is soloed, and the delta blend fades in while
    // delta is on.
    moving |= follow (deltaFade, params.delta ? 1.0 : 0.0, rampStep, n, c.deltaFade);
    moving |= follow (soloFade, anySolo ? 0.0 : 1.0, rampStep, n, c.soloFade);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& bp = params.bands[b];
        auto& cb = c.bands[b];
        auto& s = bandSmoothers[b];
        auto& saturator = saturators[b];
        auto& stereo = stereoModes[b];

        // A band's solo gain goes to 0 only when another band is soloed and this one is not.
        moving |= follow (soloGains[b], (! anySolo || bp.solo) ? 1.0 : 0.0, rampStep, n, cb.soloGain);
        moving |= follow (s.fundir, n, cb.fundir);
        const bool calorRamping = follow (s.calor, n, cb.calorDb, calorRamped);
        const bool parRamping = follow (s.par, n, cb.par, parRamped);
        moving |= calorRamping || parRamping;
        moving |= follow (s.nivel, n, cb.nivel);
        moving |= follow (s.sub, n, cb.sub);

        // The curves follow calor, par and hardness while they ramp.
        bool refreshing = calorRamping || parRamping || hardnessRamping;

        // Type: a fade out, the switch at silence (the curves are refreshed there), a fade in.
        bool typeSwitchAt[maxSegment] {};
        // The type is settled only when it matches the parameter and its fade-in is complete.
        if (curves::clampType (bp.tipo) == saturator.currentType() && saturator.typeFadeValue() >= 1.0)
        {
            cb.typeFade.hold (1.0, n);
            cb.type.hold (saturator.currentType(), n);
        }
        else
        {
            moving = true;
            cb.typeFade.release();
            cb.type.release();
            for (int i = 0; i < n; ++i)
            {
                // advanceTypeFade reports the sample of the switch, and the curves are refreshed
                // there.
                typeSwitchAt[i] = saturator.advanceTypeFade (bp.tipo, rampStep);
                refreshing = refreshing || typeSwitchAt[i];
                cb.typeFade[i] = saturator.typeFadeValue();
                cb.type[i] = saturator.currentType();
            }
        }

        if (refreshing || ! curvesInitialised)
        {
            moving = true;
            cb.refresh.release();
            for (int i = 0; i < n; ++i)
                cb.refresh[i] = calorRamped[i] || parRamped[i] || hardnessRamped[i] || typeSwitchAt[i];
            if (! curvesInitialised)
                cb.refresh[0] = true;
        }
        else
        {
            cb.refresh.hold (false, n);
        }

        // Stereo mode: the same, with the band's curve states cleared at the switch.
        cb.modeSwitchAt = -1;
        if (StereoModeStage::clampMode (bp.modo) == stereo.mode() && stereo.fade() >= 1.0)
        {
            cb.modeFade.hold (1.0, n);
            cb.mode.hold (stereo.mode(), n);
        }
        else
        {
            moving = true;
            cb.modeFade.release();
            cb.mode.release();
            for (int i = 0; i < n; ++i)
            {
                // Only the last switch within a segment is recorded.
                if (stereo.advanceFade (bp.modo, rampStep))
                    cb.modeSwitchAt = i;
                cb.mode[i] = stereo.mode();
                cb.modeFade[i] = stereo.fade();
            }
        }
    }
    curvesInitialised = true;
    // Any movement clears settledLength, so the next segment is walked again.
    settledLength = moving ? 0 : n;
}

// Every sample of both channels into the three bands and the pass-through.
void SaturationEngine::splitSegment (double* const* channels, int nc, int offset, int n) noexcept
{
    if (outsideSplit == nullptr)
    {
        // With no outside pieces the own splitter runs. With outside pieces, a mono input gets 0
        // on its second lane.
        splitter.process (channels[0] + offset, nc > 1 ? channels[1] + offset : nullptr, n, signals.split);
        return;
    }

    const auto& p = outsideSplit->samples;
    const auto pair = [&] (int piece, int i)
    { return StereoPair (p[piece][0][offset + i], nc > 1 ? p[piece][1][offset + i] : 0.0); };
    for (int i = 0; i < n; ++i)
    {
        auto& split = signals.split[i];
        for (int b = 0; b < numBands; ++b)
            split.bands[b] = pair (b, i);
        split.pass = pair (numBands, i);
    }
}

void SaturationEngine::process (double* const* channels, int numChannels, int numSamples,
                                const Pieces& pieces) noexcept
{
    // The pieces are used only for the duration of this call.
    outsideSplit = &pieces;
    process (channels, numChannels, numSamples);
    outsideSplit = nullptr;
}

// One band: stereo encoding, lift, envelopes, the saturation in runs of fixed settings, and
// decoding.
void SaturationEngine::processBand (int b, int nc) noexcept
{
    const auto& c = controls;
    const auto& cb = c.bands[b];
    const int n = c.length;
    auto& s = signals;

    for (int i = 0; i < n; ++i)
    {
        const int mode = cb.mode[i];
        const StereoPair encoded = StereoModeStage::encode (s.split[i].bands[b], mode, nc);
        // The input gain is applied after the stereo encoding.
        s.z[i] = StereoPair (c.inputGain[i]) * encoded;

        double detectorInput = 0.0;
        // The detector takes the larger absolute value of the lanes this mode processes.
        for (int ch = 0; ch < nc; ++ch)
            if (StereoModeStage::processes (mode, ch))
                detectorInput = std::max (detectorInput, std::abs (lane (s.z[i], ch)));

        // The lift's control tick falls on the first sample of a tick segment only.
        const auto lift = lifts[b].process (detectorInput, c.controlTick && i == 0, c.liftDb[i]);
        s.liftGain[i] = lift.gain;
        s.level[i] = lift.level;
        s.bandGain[i] = lift.gain * cb.nivel[i];
    }

    auto& saturator = saturators[b];
    saturator.followEnvelopes (s.z, n, s.envelope);

    for (int start = 0; start < n;)
    {
        // The curve states are cleared at the switch, so the antialiasing never takes a difference
        // across two encodings.
        if (start == cb.modeSwitchAt)
            saturator.clearCurveStates();

        // A run ends where the curves are refreshed or the stereo mode switches; while settings
        // ramp, the curves are refreshed at every sample of a stretch.
        int end = start + 1;
        // Flags T T T F F give a ramp run of 0 to 3 and then a fixed run of 3 to 5. Flags T F F T
        // give a fixed run of 0 to 3, refreshed once at its start, and then a run of 3 to 4.
        const bool ramp = cb.refresh[start] && end < n && cb.refresh[end];
        if (ramp)
            while (end < n && cb.refresh[end] && end != cb.modeSwitchAt)
                ++end;
        else
            while (end < n && ! cb.refresh[end] && end != cb.modeSwitchAt)
                ++end;

        BandSaturator::Run run;
        run.length = end - start;
        for (int slot = 0; slot < maxChannels; ++slot)
            run.processed[slot] = slot < nc && StereoModeStage::processes (cb.mode[start], slot);
        run.z = s.z + start;
        run.envelope = s.envelope + start;
        run.fundir = cb.fundir + start;
        run.calorDb = cb.calorDb + start;
        run.gain = s.bandGain + start;
        run.level = s.level + start;
        run.modeFade = cb.modeFade + start;
        run.typeFade = cb.typeFade + start;

        if (ramp)
            saturator.processRamp (run, cb.par + start, c.hardness + start, cb.type + start, s.processed[b] + start,
                                   s.reference[b] + start);
        else
        {
            if (cb.refresh[start])
                saturator.refreshCurves (cb.calorDb[start], cb.par[start], c.hardness[start], cb.type[start]);
            saturator.process (run, s.processed[b] + start, s.reference[b] + start);
        }
        start = end;
    }

    for (int i = 0; i < n; ++i)
    {
        s.processed[b][i] = StereoModeStage::decode (s.processed[b][i], cb.mode[i], nc);
        s.reference[b][i] = StereoModeStage::decode (s.reference[b][i], cb.mode[i], nc);
    }
}

// The sub-octave from the low band before encoding, while its amount is above 0.
void SaturationEngine::synthesiseSub (int nc) noexcept
{
    const auto& c = controls;
    for (int i = 0; i < c.length; ++i)
    {
        const double amount = c.bands[0].sub[i];
        if (amount > 0.0)
        {
            double lowSum = 0.0;
            for (int ch = 0; ch < nc; ++ch)
                lowSum += c.inputGain[i] * lane (signals.split[i].bands[0], ch);
            // The gained low band is averaged over the channels. L 0.4 and R 0.2 give 0.3.
            signals.sub[i] = subOctave.process (lowSum / nc) * amount;
            subOctaveRunning = true;
        }
        else
        {
            signals.sub[i] = 0.0;
            if (subOctaveRunning)
            {
                // Resetting when the amount reaches 0 makes the next onset start from a cleared
                // state.
                subOctave.reset();
                subOctaveRunning = false;
            }
        }
    }
}

// wet, reference and dry sums with the solo gains, the clipper, then mix, delta and the gaps.
void SaturationEngine::assemble (double* const* channels, int nc, int offset) noexcept
{
    const auto& c = controls;
    const auto& s = signals;
    bool clipping = false;
    // If no sample of the segment clips, the clippers only follow the signal to keep their state
    // current.
    for (int i = 0; i < c.length; ++i)
        clipping = clipping || c.clip[i] != 0.0;

    for (int i = 0; i < c.length; ++i)
    {
        const StereoPair s0 (c.bands[0].soloGain[i]), s1 (c.bands[1].soloGain[i]), s2 (c.bands[2].soloGain[i]);
        const auto& d = s.split[i].bands;
        // The sub-octave joins the low band under its level and solo gain.
        const StereoPair wet = s0 * (s.processed[0][i] + StereoPair (s.sub[i] * c.bands[0].nivel[i]))
                               + s1 * s.processed[1][i] + s2 * s.processed[2][i];
        const StereoPair ref = s0 * s.reference[0][i] + s1 * s.reference[1][i] + s2 * s.reference[2][i];
        const StereoPair dry = s0 * d[0] + s1 * d[1] + s2 * d[2];

        double clipped[maxChannels];
        for (int ch = 0; ch < nc; ++ch)
        {
            clipped[ch] = lane (wet, ch);
            if (clipping)
                clipped[ch] = clippers[ch].clip (clipped[ch], c.ceiling[i], c.clip[i]);
            else
                clippers[ch].follow (clipped[ch]);
        }
        const StereoPair wetClipped (clipped[0], nc > 1 ? clipped[1] : 0.0);

        const StereoPair mixNow (c.mix[i]), deltaNow (c.deltaFade[i]);
        // With delta at 0, mix 0.5, wet 0.8 and dry 0.6, the result is the pass-through plus 0.7.
        // With delta at 1, only mix * (wet - reference) remains.
        const StereoPair out = (s.split[i].pass * StereoPair (c.soloFade[i]) + dry + mixNow * (wetClipped - dry))
                                   * (StereoPair (1.0) - deltaNow)
                               + deltaNow * mixNow * (wetClipped - ref);

        channels[0][offset + i] = out.left();
        if (nc > 1)
            channels[1][offset + i] = out.right();
    }
}

double SaturationEngine::bandLevel (int band) const noexcept
{
    return std::max (saturators[band].envelope (0), saturators[band].envelope (1));
}

bool SaturationEngine::restsOnSilence() const noexcept
{
    // A settledLength of 0 means the last segment moved or the targets were just refreshed.
    if (targetsStale || edgesPending || settledLength == 0 || ! splitter.restsOnSilence())
        return false;
    if (subOctaveRunning && ! subOctave.restsOnSilence())
        return false;
    for (int b = 0; b < numBands; ++b)
        if (! (lifts[b].restsOnSilence() && saturators[b].restsOnSilence()))
            return false;
    // Both clippers are checked whatever the channel count.
    return clippers[0].restsOnSilence() && clippers[1].restsOnSilence();
}

void SaturationEngine::settle() noexcept
{
    splitter.settle();
    subOctave.settle();
    for (int b = 0; b < numBands; ++b)
    {
        // The lifts settle at the present lift amount.
        lifts[b].settle (liftDb.current);
        saturators[b].settle();
    }
    for (auto& c : clippers)
        c.settle();
}

void SaturationEngine::skipSilence (int n) noexcept
{
    // Advancing the counter keeps the control ticks in step with the skipped samples.
    sampleCounter += (unsigned int) n;
    for (int b = 0; b < numBands; ++b)
    {
        lifts[b].skipSilence (n);
        saturators[b].skipSilence (n);
    }
    if (subOctaveRunning)
        subOctave.skipSilence (n);
}

void SaturationEngine::flushTinyStates() noexcept
{
    splitter.flushTinyStates();
    subOctave.flushTinyStates();
    for (auto& s : saturators)
        s.flushTinyStates();
}
