#include "dsp/BandSaturator.h"

#include "dsp/CurveShapes.h"
#include "dsp/FirstHarmonicTable.h"
#include "dsp/Silence.h"
#include "dsp/SimdKernels.h"
#include "dsp/SvfSection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
simd::CurveSetup setupOf (const SaturationCurve& c) noexcept
{
    return { c.drive, c.par, c.bias, c.f0, c.slope0, c.integral0, c.weight, c.type };
}

void flush (StereoPair& s) noexcept
{
    const StereoPair tiny = StereoPair::abs (s) < StereoPair (1.0e-30);
    if (tiny.anyLane())
        s = StereoPair::select (tiny, StereoPair (0.0), s);
}

double lane (StereoPair p, int slot) noexcept
{
    return slot == 0 ? p.left() : p.right();
}
} // namespace

void BandSaturator::prepare (double rate, int bandIndex) noexcept
{
    FirstHarmonicTable::get(); // built here, never on the audio thread
    simd::kernels();

    const double lowpassHz[3] = { 2000.0, 12000.0, std::min (0.45 * rate, 16000.0) };
    const auto sectionAt = [rate] (double hz) {
        SvfSection svf;
        svf.setCutoff (hz, rate);
        return Section { StereoPair (svf.g), StereoPair (svf.h), StereoPair (svf.h * svf.g), StereoPair (2.0 * svf.g) };
    };
    dc = sectionAt (std::min (10.0, 0.49 * rate));
    low = sectionAt (lowpassHz[std::clamp (bandIndex, 0, 2)]);
}

void BandSaturator::reset (int newType) noexcept
{
    type = curves::clampType (newType);
    typeFade = {};
    addGain = 1.0;
    configureCurve (add, 0.0, 0.0, 0.0, type);
    melt = add;
    refreshedCalorDb = std::numeric_limits<double>::quiet_NaN();
    clearCurveStates();
    envelopes = holdCounters = StereoPair (0.0);
}

void BandSaturator::restCurves (int slot) noexcept
{
    auto& s = slots[slot];
    s.add = {};
    s.melt = {};
    s.previousAddInput = 0.0;
    s.previousMeltInput = 0.0;
}

void BandSaturator::clearCurveStates() noexcept
{
    for (int s = 0; s < maxChannels; ++s)
        restCurves (s);
    dcS1 = dcS2 = lowS1 = lowS2 = StereoPair (0.0);
}

bool BandSaturator::advanceTypeFade (int targetType, double rampStep) noexcept
{
    const int target = curves::clampType (targetType);
    if (! typeFade.advance (target == type, rampStep))
        return false;

    type = target;
    return true;
}

void BandSaturator::refreshCurves (double calorDb, double par, double hardness, int curveType) noexcept
{
    // While one setting ramps the others stay: the drive and the values at the bias are
    // worked out again only when what they depend on moved. Both curves share the settings.
    if (calorDb != refreshedCalorDb)
    {
        refreshedCalorDb = calorDb;
        refreshedDrive = std::max ((std::pow (10.0, calorDb / 20.0) - 1.0) * 0.25, 0.0);
    }
    const double drive = refreshedDrive;
    if (curves::clampType (curveType) == add.type && std::clamp (par, 0.0, 1.0) == add.par)
        reconfigureCurve (add, drive, hardness);
    else
        configureCurve (add, drive, par, hardness, curveType);
    melt = add;
    if (drive < 1.0e-9)
    {
        addGain = 1.0;
        return;
    }
    gainRow.update (add);
    addGain = gainRow.at (std::min (0.5 * drive, 64.0));
}

void BandSaturator::followEnvelopes (const StereoPair* z, int n, StereoPair* out) noexcept
{
    const StereoPair attack (detector.attack), release (detector.release);
    const StereoPair hold ((double) detector.holdSamples), zero (0.0), one (1.0);
    StereoPair env = envelopes, counter = holdCounters;

    for (int i = 0; i < n; ++i)
    {
        // e > envelope: attack and restart the hold; else hold while it lasts; else release.
        const StereoPair e = StereoPair::abs (z[i]);
        const StereoPair rising = env < e;
        const StereoPair holding = zero < counter;
        const StereoPair attacked = e + (env - e) * attack;
        const StereoPair released = e + (env - e) * release;
        env = StereoPair::select (rising, attacked, StereoPair::select (holding, env, released));
        counter = StereoPair::select (rising, hold, StereoPair::select (holding, counter - one, counter));
        out[i] = env;
    }

    envelopes = env;
    holdCounters = counter;
}

double BandSaturator::antialiased (const SaturationCurve& c, AntiderivativeState& s, double x, double now,
                                   double before) noexcept
{
    const double d = c.drive;
    if (d < 1.0e-9)
    {
        s = {};
        return 0.0;
    }

    double result;
    if (s.valid)
    {
        const double delta = x - s.previousInput;
        result = std::abs (delta * d) > 1.0e-4 ? (now - before) / delta
                                               : residue (c, d * 0.5 * (s.previousInput + x)) / d;
    }
    else
    {
        result = residue (c, d * x) / d;
    }

    s.previousInput = x;
    s.valid = true;
    return result;
}

void BandSaturator::process (const Run& run, StereoPair* processedOut, StereoPair* referenceOut) noexcept
{
    const int n = run.length;
    const StereoPair useProcessed = laneMask (run.processed[0], run.processed[1]);

    bool anyHeat = false;
    for (int i = 0; i < n; ++i)
        anyHeat = anyHeat || run.calorDb[i] > 0.0;

    if (! anyHeat)
    {
        // Level, lift and mode fade alone: processed and reference are the same.
        for (int slot = 0; slot < maxChannels; ++slot)
            restCurves (slot);
        for (int i = 0; i < n; ++i)
        {
            const StereoPair z = run.z[i];
            const StereoPair out = z + (StereoPair (run.gain[i]) * z - z) * StereoPair (run.modeFade[i]);
            processedOut[i] = referenceOut[i] = StereoPair::select (useProcessed, out, z);
        }
        return;
    }

    // 1. Which streams need antiderivatives in this run, and their inputs: the previous input
    //    first (its antiderivative with the present settings), then one per sample.
    bool anyAdd = false, anyMelt = false;
    for (int i = 0; i < n; ++i)
        if (run.calorDb[i] > 0.0)
        {
            anyAdd = anyAdd || run.fundir[i] < 1.0;
            anyMelt = anyMelt || run.fundir[i] > 0.0;
        }
    if (add.drive < 1.0e-9)
        anyAdd = anyMelt = false;

    if (anyAdd)
        for (int i = 0; i < n; ++i)
        {
            const double level = std::max (run.level[i], 0.001);
            addScale[i] = 0.5 / level;
            addUnscale[i] = 2.0 * level;
        }

    const int stride = n + 1;
    int streams = 0;
    int addStream[maxChannels] { -1, -1 }, meltStream[maxChannels] { -1, -1 };
    for (int slot = 0; slot < maxChannels; ++slot)
    {
        if (! run.processed[slot])
            continue;
        if (anyAdd)
        {
            addStream[slot] = streams++;
            double* in = streamInput + addStream[slot] * stride;
            in[0] = slots[slot].add.previousInput;
            for (int i = 0; i < n; ++i)
                in[i + 1] = addScale[i] * lane (run.z[i], slot);
        }
        if (anyMelt)
        {
            meltStream[slot] = streams++;
            double* in = streamInput + meltStream[slot] * stride;
            in[0] = slots[slot].melt.previousInput;
            for (int i = 0; i < n; ++i)
                in[i + 1] = lane (run.z[i], slot);
        }
    }
    if (streams > 0)
        simd::kernels().residueIntegrals (setupOf (add), streamInput, streamIntegral, streams * stride);

    // 2. Each processed slot: the harmonics and the fundamental MELT removes. Usually the whole
    //    run is heated with ADD and MELT shares that neither start nor stop: then every step is
    //    a plain array operation. Otherwise sample by sample.
    bool steady = add.drive >= 1.0e-9;
    for (int i = 0; i < n && steady; ++i)
        steady = run.calorDb[i] > 0.0 && (run.fundir[i] < 1.0) == (run.fundir[0] < 1.0)
                 && (run.fundir[i] > 0.0) == (run.fundir[0] > 0.0);
    if (steady)
    {
        for (int slot = 0; slot < maxChannels; ++slot)
            if (run.processed[slot])
                processSteadySlot (run, slot, streamInput + addStream[slot] * stride,
                                   streamIntegral + addStream[slot] * stride, streamInput + meltStream[slot] * stride,
                                   streamIntegral + meltStream[slot] * stride);
            else
            {
                restCurves (slot);
                for (int i = 0; i < n; ++i)
                    harmonics[slot][i] = fundamentalCut[slot][i] = 0.0;
            }
    }

    for (int slot = 0; slot < maxChannels && ! steady; ++slot)
    {
        if (! run.processed[slot])
        {
            restCurves (slot);
            for (int i = 0; i < n; ++i)
                harmonics[slot][i] = fundamentalCut[slot][i] = 0.0;
            continue;
        }

        auto& s = slots[slot];
        for (int i = 0; i < n; ++i)
        {
            harmonics[slot][i] = fundamentalCut[slot][i] = 0.0;
            if (run.calorDb[i] <= 0.0)
            {
                restCurves (slot);
                continue;
            }

            const double z = lane (run.z[i], slot);
            const double meltAmount = run.fundir[i];
            double m = 0.0;

            if (meltAmount < 1.0)
            {
                const double q = anyAdd ? addScale[i] : 0.5 / std::max (run.level[i], 0.001);
                const double x = q * z;
                const double mean = 0.5 * (x + s.previousAddInput);
                s.previousAddInput = x;
                const double* r = streamIntegral + addStream[slot] * stride;
                const double residueValue = addStream[slot] >= 0 ? antialiased (add, s.add, x, r[i + 1], r[i])
                                                                 : antialiased (add, s.add, x, 0.0, 0.0);
                m = ((1.0 - addGain) * mean + residueValue) * (1.0 - meltAmount) / q;
            }
            else
            {
                s.add = {};
                s.previousAddInput = 0.0;
            }

            if (meltAmount > 0.0)
            {
                const double meltGain = melt.drive < 1.0e-9
                                            ? 1.0
                                            : gainRow.at (std::min (lane (run.envelope[i], slot) * melt.drive, 64.0));
                const double mean = 0.5 * (z + s.previousMeltInput);
                s.previousMeltInput = z;
                const double* r = streamIntegral + meltStream[slot] * stride;
                const double residueValue = meltStream[slot] >= 0 ? antialiased (melt, s.melt, z, r[i + 1], r[i])
                                                                  : antialiased (melt, s.melt, z, 0.0, 0.0);
                m += (residueValue + (1.0 - meltGain) * mean) * meltAmount;
                fundamentalCut[slot][i] = (1.0 - meltGain) * meltAmount * z;
            }
            else
            {
                s.melt = {};
                s.previousMeltInput = 0.0;
            }

            harmonics[slot][i] = m;
        }
    }

    applyHarmonics (run, 0, n, processedOut, referenceOut);
}

// Both slots together, samples [from, to) of the run: the harmonic filters, then the band's
// level, lift and mode fade. One state-variable step, rearranged: bp = h g x + (h s1 - h g s2),
// lp = s2 + g bp, s1' = 2 bp - s1, s2' = s2 + 2 g bp.
void BandSaturator::applyHarmonics (const Run& run, int from, int to, StereoPair* processedOut,
                                    StereoPair* referenceOut) noexcept
{
    const StereoPair useProcessed = laneMask (run.processed[0], run.processed[1]);
    const StereoPair k (SvfSection::k), two (2.0);
    const auto step = [two] (const Section& c, StereoPair x, StereoPair& s1, StereoPair& s2, StereoPair& lp) noexcept
    {
        const StereoPair bp = c.hg * x + (c.h * s1 - c.hg * s2);
        lp = s2 + c.g * bp;
        s1 = two * bp - s1;
        s2 = s2 + c.twoG * bp;
        return bp;
    };
    for (int i = from; i < to; ++i)
    {
        const StereoPair z = run.z[i];
        StereoPair y = z;
        if (run.calorDb[i] > 0.0)
        {
            const StereoPair fade (run.typeFade[i]);
            const StereoPair m = StereoPair (harmonics[0][i], harmonics[1][i]) * fade;

            // DC blocker (high-pass output), then the harmonic low-pass (low-pass output).
            StereoPair lp1, lp2;
            const StereoPair bp1 = step (dc, m, dcS1, dcS2, lp1);
            const StereoPair blocked = m - k * bp1 - lp1;
            step (low, blocked, lowS1, lowS2, lp2);

            y = z + lp2 - StereoPair (fundamentalCut[0][i], fundamentalCut[1][i]) * fade;
        }

        const StereoPair gain (run.gain[i]), modeFade (run.modeFade[i]);
        const StereoPair processed = z + (gain * y - z) * modeFade;
        const StereoPair reference = z + (gain * z - z) * modeFade;
        processedOut[i] = StereoPair::select (useProcessed, processed, z);
        referenceOut[i] = StereoPair::select (useProcessed, reference, z);
    }
}

// While HEAT, EVEN/ODD or HARDNESS ramp, the curves are refreshed at every sample, so each sample
// is a run of its own. The usual sample (heated, drive above 0, the ADD and MELT shares as
// before, states valid, steps the difference quotient takes) is worked out here in one lean
// pass with exactly the operations a one-sample steady run does; any other sample goes through
// process() on its own. The filters then run over the stretch in order.
void BandSaturator::processRamp (const Run& run, const double* par, const double* hardness, const int* types,
                                 StereoPair* processedOut, StereoPair* referenceOut) noexcept
{
    int finished = 0; // samples whose outputs are written
    for (int i = 0; i < run.length; ++i)
    {
        refreshCurves (run.calorDb[i], par[i], hardness[i], types[i]);
        if (harmonicsOfRampSample (run, i))
            continue;

        applyHarmonics (run, finished, i, processedOut, referenceOut);
        Run one = run;
        one.length = 1;
        one.z += i;
        one.envelope += i;
        one.fundir += i;
        one.calorDb += i;
        one.gain += i;
        one.level += i;
        one.modeFade += i;
        one.typeFade += i;
        process (one, processedOut + i, referenceOut + i);
        finished = i + 1;
    }
    applyHarmonics (run, finished, run.length, processedOut, referenceOut);
}

bool BandSaturator::harmonicsOfRampSample (const Run& run, int i) noexcept
{
    const double d = add.drive;
    const double fundir = run.fundir[i];
    const bool addUsed = fundir < 1.0, meltUsed = fundir > 0.0;
    if (! (run.calorDb[i] > 0.0) || d < 1.0e-9)
        return false;

    // Every stream used gets the previous input and this sample's. Where the difference
    // quotient does not apply (a tiny step, a state not yet valid) the residue itself is
    // taken, at the argument the steady run takes it at.
    constexpr int maxStreams = 2 * maxChannels;
    const double level = std::max (run.level[i], 0.001);
    const double scale = 0.5 / level, unscale = 2.0 * level;
    double in[2 * maxStreams], integral[2 * maxStreams], argument[maxStreams], direct[maxStreams];
    int directAt[maxStreams], streams = 0, directCount = 0;
    const auto stream = [&] (const AntiderivativeState& state, double x)
    {
        const double before = state.previousInput;
        directAt[streams] = -1;
        if (! state.valid)
            argument[directCount] = d * x;
        else if (! (std::abs ((x - before) * d) > 1.0e-4))
            argument[directCount] = d * 0.5 * (before + x);
        if (! state.valid || ! (std::abs ((x - before) * d) > 1.0e-4))
            directAt[streams] = directCount++;
        in[2 * streams] = before;
        in[2 * streams + 1] = x;
        ++streams;
    };
    for (int slot = 0; slot < maxChannels; ++slot)
        if (run.processed[slot])
        {
            const double z = lane (run.z[i], slot);
            if (addUsed)
                stream (slots[slot].add, scale * z);
            if (meltUsed)
                stream (slots[slot].melt, z);
        }

    const auto& kernels = simd::kernels();
    const auto setup = setupOf (add);
    if (streams > 0)
        kernels.residueIntegrals (setup, in, integral, 2 * streams);
    if (directCount > 0)
        kernels.residues (setup, argument, direct, directCount);

    // The antialiased residue of a stream, as the steady run forms it.
    const auto residueOf = [&] (int k)
    {
        return directAt[k] >= 0 ? direct[directAt[k]] / d
                                : (integral[2 * k + 1] - integral[2 * k]) / (in[2 * k + 1] - in[2 * k]);
    };

    int k = 0;
    for (int slot = 0; slot < maxChannels; ++slot)
    {
        auto& st = slots[slot];
        harmonics[slot][i] = fundamentalCut[slot][i] = 0.0;
        if (! run.processed[slot])
        {
            restCurves (slot);
            continue;
        }

        double h = 0.0;
        if (addUsed)
        {
            const double x = in[2 * k + 1];
            const double mean = 0.5 * (x + st.previousAddInput);
            h = ((1.0 - addGain) * mean + residueOf (k)) * (1.0 - fundir) * unscale;
            st.add.previousInput = st.previousAddInput = x;
            st.add.valid = true;
            ++k;
        }
        else
        {
            st.add = {};
            st.previousAddInput = 0.0;
        }

        if (meltUsed)
        {
            const double z = in[2 * k + 1];
            const double mean = 0.5 * (z + st.previousMeltInput);
            const double envelope = lane (run.envelope[i], slot);
            const double lost = 1.0 - gainRow.at (64.0 < envelope * d ? 64.0 : envelope * d);
            h = h + (residueOf (k) + lost * mean) * fundir;
            fundamentalCut[slot][i] = lost * fundir * z;
            st.melt.previousInput = st.previousMeltInput = z;
            st.melt.valid = true;
            ++k;
        }
        else
        {
            st.melt = {};
            st.previousMeltInput = 0.0;
        }
        harmonics[slot][i] = h;
    }
    return true;
}

// One slot of a run in which every sample is heated and the ADD and MELT shares neither start
// nor stop: the vector kernels do the arithmetic; the curve states move on here. in and
// integral hold the previous input and its antiderivative first, then one value per sample.
void BandSaturator::processSteadySlot (const Run& run, int slot, const double* addIn, const double* addIntegral,
                                       const double* meltIn, const double* meltIntegral) noexcept
{
    static_assert (maxRun <= simd::SteadyRun::maxLength);
    const int n = run.length;
    auto& s = slots[slot];

    simd::SteadyRun job;
    job.n = n;
    job.curve = setupOf (add);
    job.add = { run.fundir[0] < 1.0, addIn, addIntegral, s.add.valid, s.previousAddInput };
    job.melt = { run.fundir[0] > 0.0, meltIn, meltIntegral, s.melt.valid, s.previousMeltInput };
    job.fundir = run.fundir;
    job.addUnscale = addUnscale;
    if (job.melt.used)
        for (int i = 0; i < n; ++i)
            slotEnvelope[i] = lane (run.envelope[i], slot);
    job.envelope = slotEnvelope;
    job.gainRow = job.melt.used ? gainRow.viewFor (slotEnvelope, n, add.drive) : simd::GainRow {};
    job.addGain = addGain;
    job.harmonics = harmonics[slot];
    job.fundamentalCut = fundamentalCut[slot];
    simd::kernels().steadyRun (job);

    // The state the next run starts from; or, for a stream not used, its state at rest.
    const auto moveOn = [n] (const simd::SteadyRun::Stream& stream, AntiderivativeState& state, double& previousInput) {
        if (! stream.used)
        {
            state = {};
            previousInput = 0.0;
            return;
        }
        state.previousInput = previousInput = stream.input[n];
        state.valid = true;
    };
    moveOn (job.add, s.add, s.previousAddInput);
    moveOn (job.melt, s.melt, s.previousMeltInput);
}

void BandSaturator::flushTinyStates() noexcept
{
    flush (dcS1);
    flush (dcS2);
    flush (lowS1);
    flush (lowS2);
}

bool BandSaturator::restsOnSilence() const noexcept
{
    using silence::negligible;
    if (! (negligible (dcS1) && negligible (dcS2) && negligible (lowS1) && negligible (lowS2)))
        return false;
    for (const auto& s : slots)
        if (! (negligible (s.add.previousInput) && negligible (s.melt.previousInput) && negligible (s.previousAddInput)
               && negligible (s.previousMeltInput)))
            return false;
    return true;
}

void BandSaturator::settle() noexcept
{
    dcS1 = dcS2 = lowS1 = lowS2 = StereoPair (0.0);
    for (auto& s : slots)
        s.add.previousInput = s.melt.previousInput = s.previousAddInput = s.previousMeltInput = 0.0;
    skipSilence (0); // clears what is already negligible of the envelopes
}

void BandSaturator::skipSilence (int n) noexcept
{
    double env[maxChannels] { envelopes.left(), envelopes.right() };
    double hold[maxChannels] { holdCounters.left(), holdCounters.right() };
    for (int slot = 0; slot < maxChannels; ++slot)
    {
        silence::holdThenRelease (env[slot], hold[slot], detector.release, n);
        if (silence::negligible (env[slot]))
            env[slot] = 0.0;
    }
    envelopes = StereoPair (env[0], env[1]);
    holdCounters = StereoPair (hold[0], hold[1]);
}
