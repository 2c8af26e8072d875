#include "dsp/ProcessingPipeline.h"

#include "dsp/Silence.h"
#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
bool isOn (float value) noexcept
{
    return value > 0.5f;
}

// Every infinite or NaN sample of the chunk becomes 0; returns the largest magnitude left, and
// in replaced (when asked) whether any sample was replaced.
double guardAndPeak (double* const* channels, int nc, int n, bool* replaced = nullptr) noexcept
{
    double peak = 0.0;
    for (int ch = 0; ch < nc; ++ch)
    {
        bool any = false;
        peak = std::max (peak, simd::kernels().guardAndPeak (channels[ch], n, any));
        if (replaced != nullptr)
            *replaced = *replaced || any;
    }
    return peak;
}
} // namespace

ProcessingPipeline::ProcessingPipeline (LatencyListener& listener)
    : latencyListener (listener)
{
}

EngineParams ProcessingPipeline::snapshot (const ParameterValues& r) noexcept
{
    EngineParams p;
    p.lowCrossoverHz = r.xlow;
    p.midFromHz = r.midFrom;
    p.midToHz = r.midTo;
    p.highCrossoverHz = r.xhigh;
    p.highToHz = r.hiTo;
    p.inputGainDb = r.entrada;
    p.mix = r.mezcla / 100.0;
    p.hardness = r.dureza / 100.0;
    p.ceilingDb = r.techo;
    p.liftDb = r.levantar;
    p.delta = isOn (r.delta);
    p.clip = isOn (r.clip);

    for (int b = 0; b < 3; ++b)
    {
        const auto& rb = r.bands[b];
        auto& bp = p.bands[b];
        bp.fundir = rb.fundir / 100.0;
        bp.calor = rb.calor;
        bp.par = rb.par / 100.0;
        bp.nivel = rb.nivel;
        bp.sub = b == 0 ? r.loSub / 100.0 : 0.0;
        bp.solo = isOn (rb.solo);
        bp.tipo = (int) rb.tipo;
        bp.modo = (int) rb.modo;
    }
    return p;
}

int ProcessingPipeline::targetEngine() const noexcept
{
    return effectiveQuality ((int) raw.calidad, rate);
}

bool ProcessingPipeline::targetLinearPhase() const noexcept
{
    return (int) raw.fase >= 1;
}

// The oversampler's latency, and the split's when it is in linear phase.
int ProcessingPipeline::latencyOf (int engineIndex) const noexcept
{
    const auto& os = oversamplers[(size_t) engineIndex];
    return (os != nullptr ? integerLatency (*os) : 0) + (linearPhase ? linearPath.latency() : 0);
}

double ProcessingPipeline::outputGainTarget() const noexcept
{
    const double db = raw.salida;
    return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0;
}

void ProcessingPipeline::adoptValues (const ParameterValues& values) noexcept
{
    raw = values;
    params = snapshot (raw);
    outputGainGoal = outputGainTarget();
}

void ProcessingPipeline::takeValues (const ParameterValues& values) noexcept
{
    // Most blocks bring the values of the block before: the snapshot, the output gain and the
    // engine's targets then stay as they are.
    if (std::memcmp (&values, &raw, sizeof raw) == 0)
        return;

    adoptValues (values);
    if (currentEngine >= 0)
    {
        engines[(size_t) currentEngine].setParameters (params);
        linearPath.follow (params, currentEngine);
    }
    asleep = false; // new values may start ramps and fades: run until they settle
}

void ProcessingPipeline::prepare (double sampleRate, int maximumBlockSize, int totalOutputChannels,
                                  const ParameterValues& values)
{
    adoptValues (values); // every engine takes them below
    rate = std::isfinite (sampleRate) ? std::max (sampleRate, 8000.0) : 48000.0;
    preparedChannels = std::clamp (totalOutputChannels, 1, maxChannels);
    maximumBlock = std::max (maximumBlockSize, 1);

    int maximumLatency = 0;
    for (int k = 1; k < numEngines; ++k)
    {
        oversamplers[(size_t) k] = createOversampler (k, maximumBlock);
        maximumLatency = std::max (maximumLatency, integerLatency (*oversamplers[(size_t) k]));
    }
    // Either split may be chosen later without allocating.
    linearPath.prepare (rate, maximumBlock, params, targetEngine());
    maximumLatency += linearPath.latency();

    for (int k = 0; k < numEngines; ++k)
    {
        engines[(size_t) k].setParameters (params);
        engines[(size_t) k].prepare (rate * (1 << k));
    }

    conversionBuffer.setSize (maxChannels, maximumBlock);
    dryDelay.prepare (maximumLatency + maximumBlock + 1);

    levelMatcher.prepare (rate);
    for (auto& m : truePeakMeters)
        m.prepare (rate, maximumBlock);
    meterInput.assign ((size_t) maximumBlock, 0.0f);
    for (auto& d : dryInput)
        d.assign ((size_t) maximumBlock, 0.0);

    bypassStep = 1.0 / (0.01 * rate);
    switchStep = 1.0 / (0.005 * rate);
    outputGainRampSteps = (int) std::floor (0.02 * rate);
    outputGain.snapTo (outputGainGoal);
    pendingPeaks = {};

    bypassMix = isOn (raw.bypass) ? 1.0 : 0.0;
    asleep = false;
    silentRun = 0;
    restCheckDue = 0;
    currentEngine = -1;
    linearPhase = false;
    pendingEngine = -1;
    switchFade = 1.0;

    selectEngine (targetEngine(), false);
}

void ProcessingPipeline::selectEngine (int index, bool notify) noexcept
{
    currentEngine = std::clamp (index, 0, numEngines - 1);
    const bool wasLinear = linearPhase;
    linearPhase = targetLinearPhase();

    if (auto& os = oversamplers[(size_t) currentEngine])
        os->reset();

    auto& engine = engines[(size_t) currentEngine];
    engine.setParameters (params);
    engine.reset();

    if (linearPhase)
    {
        // A change of quality keeps the split running (its filters follow the new engine's
        // rate); taking over from the minimum-phase split starts it from silence.
        linearPath.follow (params, currentEngine);
        linearPath.resetUpsamplers (currentEngine);
        if (notify && ! wasLinear)
            linearPath.restart();
    }

    const int newLatency = latencyOf (currentEngine);
    latencyValue.store (newLatency);

    if (notify)
        latencyListener.reportLatencyLater();
    else
        latencyListener.reportLatencyNow (newLatency);
}

void ProcessingPipeline::process (juce::AudioBuffer<double>& buffer, const ParameterValues& values) noexcept
{
    takeValues (values);
    processBuffer (buffer);
}

void ProcessingPipeline::process (juce::AudioBuffer<float>& buffer, const ParameterValues& values) noexcept
{
    takeValues (values);
    processBuffer (buffer);
}

// Walks the host buffer in chunks of at most the prepared block. Double buffers are
// processed in place; float buffers go through the conversion buffer.
template <typename Sample> void ProcessingPipeline::processBuffer (juce::AudioBuffer<Sample>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int nc = std::min ({ preparedChannels, buffer.getNumChannels(), maxChannels });
    if (currentEngine < 0 || maximumBlock == 0 || nc <= 0)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();
    const int total = buffer.getNumSamples();

    for (int start = 0; start < total; start += maximumBlock)
    {
        const int n = std::min (maximumBlock, total - start);

        if constexpr (std::is_same_v<Sample, double>)
        {
            double* chunk[maxChannels] {};
            for (int ch = 0; ch < nc; ++ch)
                chunk[ch] = channels[ch] + start;
            processChunk (chunk, nc, n);
        }
        else
        {
            auto* const* work = conversionBuffer.getArrayOfWritePointers();
            for (int ch = 0; ch < nc; ++ch)
                for (int i = 0; i < n; ++i)
                    work[ch][i] = (double) channels[ch][start + i];

            processChunk (work, nc, n);

            for (int ch = 0; ch < nc; ++ch)
                for (int i = 0; i < n; ++i)
                    channels[ch][start + i] = (float) work[ch][i];
        }
    }
}

void ProcessingPipeline::runEngine (double* const* channels, int nc, int n) noexcept
{
    auto& engine = engines[(size_t) currentEngine];
    auto* os = oversamplers[(size_t) currentEngine].get();

    if (linearPhase)
    {
        linearPath.run (engine, os, currentEngine, channels, nc, n);
        return;
    }

    if (os == nullptr)
    {
        engine.process (channels, nc, n);
        return;
    }

    double* const* up = os->processUp (channels, nc, n);
    engine.process (up, nc, n * os->factor());
    os->processDown (channels, nc, n);
}

void ProcessingPipeline::processChunk (double* const* channels, int nc, int n) noexcept
{
    if (n <= 0 || nc <= 0)
        return;

    // 1. Guard against non-finite input.
    const double inputPeak = guardAndPeak (channels, nc, n);

    const bool silentInput = inputPeak <= silence::inputFloor;
    silentRun = silentInput ? std::min (silentRun + n, std::numeric_limits<int>::max() / 2) : 0;
    if (asleep)
    {
        if (silentInput && sleepAllowed.load (std::memory_order_relaxed))
        {
            sleepThrough (channels, nc, n, inputPeak);
            return;
        }
        asleep = false;
    }

    // 2. Keep the guarded input for bypass and level match.
    const int blockStart = dryDelay.position();
    dryDelay.write (channels, nc, n);

    // 3. A quality (or split) change undone before its fade ends simply cancels the switch.
    const int target = targetEngine();
    pendingEngine = target != currentEngine || targetLinearPhase() != linearPhase ? target : -1;

    // 5-7. Run the engine; a non-finite result mutes the chunk and resets the engine.
    runEngine (channels, nc, n);

    bool replaced = false;
    guardAndPeak (channels, nc, n, &replaced);
    if (replaced)
    {
        for (int ch = 0; ch < nc; ++ch)
            std::fill (channels[ch], channels[ch] + n, 0.0);
        engines[(size_t) currentEngine].reset();
        if (auto& os = oversamplers[(size_t) currentEngine])
            os->reset();
    }

    // 8-9. Switches and output gain, read once per block.
    const bool bypassOn = isOn (raw.bypass);
    const bool matching = matchActive();
    outputGain.setTarget (outputGainGoal, outputGainRampSteps);

    // 10-11. Output loop at the host rate.
    const int latencySamples = latencyValue.load (std::memory_order_relaxed);
    bool switchedThisChunk = false;
    float truePeak = 0.0f;

    // With no level match, bypass, switch or gain ramp under way the loop only scales.
    const bool plain = ! matching && levelMatcher.isIdle() && ! outputGain.isRamping() && ! bypassOn
                       && bypassMix <= 0.0 && pendingEngine < 0 && switchFade >= 1.0;
    if (plain)
    {
        levelMatcher.skipIdle (n);
        const double g = outputGain.current;
        if (g != 1.0)
            for (int ch = 0; ch < nc; ++ch)
                for (int i = 0; i < n; ++i)
                    channels[ch][i] *= g;
    }
    else
    {
        for (int ch = 0; ch < nc; ++ch)
            dryDelay.read (ch, blockStart, n, latencySamples, dryInput[ch].data());

        for (int i = 0; i < n; ++i)
        {
            double dry[maxChannels] {};
            double wet[maxChannels] {};
            for (int ch = 0; ch < nc; ++ch)
            {
                dry[ch] = dryInput[ch][(size_t) i];
                wet[ch] = channels[ch][i];
            }

            const double m = levelMatcher.process (dry, wet, nc, matching);
            const double g = outputGain.next();
            bypassMix = std::clamp (bypassMix + (bypassOn ? bypassStep : -bypassStep), 0.0, 1.0);

            for (int ch = 0; ch < nc; ++ch)
            {
                double y = m * wet[ch] * g;
                if (bypassMix >= 1.0)
                    y = dry[ch];
                else if (bypassMix > 0.0)
                    y += (dry[ch] - y) * bypassMix;
                if (switchFade < 1.0)
                    y *= switchFade;

                channels[ch][i] = y;
            }

            if (pendingEngine >= 0)
            {
                switchFade = std::max (switchFade - switchStep, 0.0);
                if (switchFade <= 0.0)
                {
                    selectEngine (pendingEngine, true);
                    pendingEngine = -1;
                    switchedThisChunk = true;
                }
            }
            else if (! switchedThisChunk)
            {
                switchFade = std::min (switchFade + switchStep, 1.0);
            }
        }
    }

    // The true peak of the final output, one channel at a time.
    for (int ch = 0; ch < nc; ++ch)
    {
        for (int i = 0; i < n; ++i)
            meterInput[(size_t) i] = (float) channels[ch][i];
        truePeak = std::max (truePeak, truePeakMeters[ch].process (meterInput.data(), n));
    }

    // 12-14. Publish for the editor.
    fifo.push (channels, nc, n);

    const double outputPeak = guardAndPeak (channels, nc, n); // finite by now: only the peak
    publishMeters (inputPeak, outputPeak, truePeak, n);

    // Looking at every stage's state costs about what a block of a few samples costs, so
    // small host blocks look only every restCheckInterval samples.
    restCheckDue = std::max (restCheckDue - n, 0);
    if (silentRun >= dryDelay.ringLength() && restCheckDue == 0 && sleepAllowed.load (std::memory_order_relaxed))
    {
        restCheckDue = restCheckInterval;
        if (restsOnSilence())
            fallAsleep();
    }
}

bool ProcessingPipeline::matchActive() const noexcept
{
    return isOn (raw.match) && ! params.delta && ! params.anySolo();
}

// Nothing moves and every state that silence decays is negligible. The dry ring holds only
// silence (the caller waits a whole ring of it).
bool ProcessingPipeline::restsOnSilence() const noexcept
{
    if (pendingEngine >= 0 || switchFade < 1.0 || outputGain.isRamping()
        || bypassMix != (isOn (raw.bypass) ? 1.0 : 0.0))
        return false;
    const auto* os = oversamplers[(size_t) currentEngine].get();
    return engines[(size_t) currentEngine].restsOnSilence() && (os == nullptr || os->restsOnSilence())
           && (! linearPhase || linearPath.restsOnSilence (currentEngine)) && levelMatcher.restsOnSilence();
}

void ProcessingPipeline::fallAsleep() noexcept
{
    engines[(size_t) currentEngine].settle();
    if (auto& os = oversamplers[(size_t) currentEngine])
        os->reset();
    if (linearPhase)
        linearPath.settle (currentEngine);
    levelMatcher.settle();
    dryDelay.clear();
    for (auto& m : truePeakMeters)
        m.reset();
    asleep = true;
}

// A silent chunk while asleep: exact zeros out, and what silence still moves moved on.
void ProcessingPipeline::sleepThrough (double* const* channels, int nc, int n, double inputPeak) noexcept
{
    for (int ch = 0; ch < nc; ++ch)
        std::fill (channels[ch], channels[ch] + n, 0.0);

    const auto* os = oversamplers[(size_t) currentEngine].get();
    engines[(size_t) currentEngine].skipSilence (n * (os != nullptr ? os->factor() : 1));
    if (linearPhase)
        linearPath.skipSilence (n);

    const bool matching = matchActive();
    if (! matching && levelMatcher.isIdle())
        levelMatcher.skipIdle (n);
    else
        levelMatcher.skipSilence (n, matching);

    fifo.pushSilence (n);
    publishMeters (inputPeak, 0.0, 0.0f, n);
}

// The peaks of small chunks are gathered and published once there are publishInterval
// samples (under a millisecond), so that a host block of one sample does not convert three
// levels to dB for every sample.
void ProcessingPipeline::publishMeters (double inputPeak, double outputPeak, float truePeak, int n) noexcept
{
    auto& p = pendingPeaks;
    p.input = std::max (p.input, inputPeak);
    p.output = std::max (p.output, outputPeak);
    p.truePeak = std::max (p.truePeak, truePeak);
    p.samples += n;
    if (p.samples < publishInterval)
        return;

    MeterValues::raise (meterValues.inputPeakDb, MeterValues::toDb (p.input));
    MeterValues::raise (meterValues.outputPeakDb, MeterValues::toDb (p.output));
    MeterValues::raise (meterValues.truePeakDb, MeterValues::toDb (p.truePeak));
    meterValues.matchGainDb.store ((float) levelMatcher.gainDb());
    for (int b = 0; b < 3; ++b)
        meterValues.bandLevels[b].store ((float) engines[(size_t) currentEngine].bandLevel (b));
    p = {};
}
