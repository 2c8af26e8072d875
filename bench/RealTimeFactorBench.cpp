// Real-time factor of the whole processor: seconds of stereo audio processed per second
// of CPU, per quality and sample rate. "rtf" is the figure to report.

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"
#include "dsp/SimdKernels.h"

#include "RunBenchmarks.h"

#include <chrono>

namespace
{
// A processor at the given quality, rate and setting, prepared for the given block size.
void prepare (TorvelAudioProcessor& processor, int quality, double rate, bool busy, int blockSize)
{
    if (auto* q = processor.parameters.getParameter ("calidad"))
        q->setValueNotifyingHost (q->convertTo0to1 ((float) quality));
    if (busy)
        applyBusySetting (processor);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

// Enough stereo noise (peaks at -12 dBFS) for many blocks, made before timing starts: small
// blocks would otherwise spend most of their time in the random generator or the benchmark's
// own pausing.
constexpr int noiseLength = 1 << 16;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (2, noiseLength);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noiseLength; ++i)
            noise.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

juce::String describe (int quality, double rate, bool busy, int blockSize)
{
    return "x" + juce::String (1 << quality) + " " + juce::String (rate / 1000.0, 1) + " kHz "
           + (busy ? "busy" : "default") + " block " + juce::String (blockSize);
}

// One processor fed the noise in blocks of its size, timing itself.
struct TimedProcessor
{
    TimedProcessor (int quality, double sampleRate, bool busy, int size)
        : rate (sampleRate)
        , blockSize (size)
        , buffer (2, size)
    {
        prepare (processor, quality, rate, busy, blockSize);
    }

    // Processes `length` samples of the noise from `start` (a multiple of the block size).
    void process (const juce::AudioBuffer<float>& noise, int start, int length)
    {
        const auto began = std::chrono::steady_clock::now();
        for (int offset = start; offset < start + length; offset += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, noise, ch, offset, blockSize);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
        processed += length;
    }

    double realTimeFactor() const { return processed / rate / seconds; }

    TorvelAudioProcessor processor;
    double rate;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double seconds = 0.0, processed = 0.0;
};

// Processes blocks of the noise, one per iteration, and reports "rtf".
void measureRealTimeFactor (benchmark::State& state, int quality, double rate, bool busy, int blockSize,
                            const juce::String& labelSuffix = {})
{
    TimedProcessor timed (quality, rate, busy, blockSize);
    const auto noise = makeNoise();

    int position = 0;
    for (auto _ : state)
    {
        if (position + blockSize > noiseLength)
            position = 0;
        timed.process (noise, position, blockSize);
        position += blockSize;
    }

    state.counters["rtf"] = timed.realTimeFactor();
    state.SetLabel ((describe (quality, rate, busy, blockSize) + labelSuffix).toStdString());
}

void realTimeFactor (benchmark::State& state)
{
    measureRealTimeFactor (state, (int) state.range (0), (double) state.range (1), state.range (2) != 0, 512);
}

// The cost per sample of small host blocks (low-latency settings) against block 512: "vs512".
// The two sizes take turns of 4096 samples of the same noise, so both see the machine in the
// same state (its speed drifts by a third within a minute). "rtf" is the small block's.
void blockSizeCost (benchmark::State& state)
{
    const int quality = (int) state.range (0);
    const bool busy = state.range (1) != 0;
    TimedProcessor small (quality, 48000.0, busy, (int) state.range (2)), large (quality, 48000.0, busy, 512);
    const auto noise = makeNoise();

    constexpr int turn = 4096;
    int position = 0;
    for (auto _ : state)
    {
        if (position + turn > noiseLength)
            position = 0;
        const double before = small.seconds;
        small.process (noise, position, turn);
        large.process (noise, position, turn);
        state.SetIterationTime (small.seconds - before);
        position += turn;
    }

    state.counters["rtf"] = small.realTimeFactor();
    state.counters["vs512"] = small.seconds / large.seconds;
    state.SetLabel (describe (quality, 48000.0, busy, small.blockSize).toStdString());
}

// Digital silence against noise, paired: two processors with the same setting take turns of
// 4096 samples, one fed the noise, the other silence. With sleep (argument 1) the silent one has
// been fed silence until it fell asleep; without it (0) the engine runs through the silence.
// "vsNoise": the silent processor's time over the noisy one's; "rtf": the silent one's.
void silenceCost (benchmark::State& state)
{
    const int quality = (int) state.range (0);
    const bool busy = state.range (1) != 0;
    const bool sleep = state.range (2) != 0;
    TimedProcessor silent (quality, 48000.0, busy, 512), noisy (quality, 48000.0, busy, 512);
    silent.processor.allowSleepOnSilence (sleep);
    const auto noise = makeNoise();
    juce::AudioBuffer<float> zeros (2, noiseLength);
    zeros.clear();

    // Ten seconds of silence first: the tails decay and the sleeper falls asleep.
    for (int i = 0; i < 8; ++i)
        silent.process (zeros, 0, noiseLength);
    if (sleep && ! silent.processor.isAsleep())
    {
        state.SkipWithError ("the processor did not fall asleep on silence");
        return;
    }
    silent.seconds = silent.processed = 0.0;

    constexpr int turn = 4096;
    int position = 0;
    for (auto _ : state)
    {
        if (position + turn > noiseLength)
            position = 0;
        const double before = silent.seconds + noisy.seconds;
        silent.process (zeros, position, turn);
        noisy.process (noise, position, turn);
        state.SetIterationTime (silent.seconds + noisy.seconds - before); // the pair: the turns stay few
        position += turn;
    }

    state.counters["rtf"] = silent.realTimeFactor();
    state.counters["vsNoise"] = silent.seconds / noisy.seconds;
    state.SetLabel ((describe (quality, 48000.0, busy, 512) + (sleep ? ", silence asleep" : ", silence awake"))
                        .toStdString());
}

// 48 kHz, block 512, with the kernels limited to each instruction set this processor has.
void instructionSetCost (benchmark::State& state)
{
    const auto set = (simd::InstructionSet) state.range (2);
    if (simd::kernelsFor (set) == nullptr)
    {
        state.SkipWithError ("not supported on this processor");
        return;
    }
    const simd::ScopedLimit limit (set);
    measureRealTimeFactor (state, (int) state.range (0), 48000.0, state.range (1) != 0, 512,
                           juce::String (" ") + simd::nameOf (set));
}
} // namespace

BENCHMARK (realTimeFactor)
    ->ArgsProduct ({ { 0, 1, 2 }, { 44100, 48000, 96000 }, { 0, 1 } })
    ->ArgNames ({ "quality", "rate", "busy" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK (blockSizeCost)
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 }, { 1, 2, 4, 8, 16, 32, 64 } })
    ->ArgNames ({ "quality", "busy", "block" })
    ->Unit (benchmark::kMicrosecond)
    ->UseManualTime();

BENCHMARK (silenceCost)
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "quality", "busy", "sleep" })
    ->Unit (benchmark::kMicrosecond)
    ->UseManualTime();

BENCHMARK (instructionSetCost)
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 }, { 0, 1, 2 } })
    ->ArgNames ({ "quality", "busy", "set" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv);
}
