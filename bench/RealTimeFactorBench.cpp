// Real-time factor of the whole processor: seconds of stereo audio processed per second
// of CPU, per quality and sample rate. "rtf" is the figure to report.

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"
#include "dsp/SimdKernels.h"

#include "RunBenchmarks.h"

namespace
{
// Processes blocks of random stereo noise (peaks at -12 dBFS) and reports "rtf".
void measureRealTimeFactor (benchmark::State& state, int quality, double rate, bool busy, int blockSize,
                            const juce::String& labelSuffix = {})
{
    TorvelAudioProcessor processor;
    if (auto* q = processor.parameters.getParameter ("calidad"))
        q->setValueNotifyingHost (q->convertTo0to1 ((float) quality));
    if (busy)
        applyBusySetting (processor);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    // Enough noise for many blocks, made before timing starts: small blocks would otherwise
    // spend most of their time in the random generator or the benchmark's own pausing.
    constexpr int noiseLength = 1 << 16;
    juce::AudioBuffer<float> noise (2, noiseLength);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noiseLength; ++i)
            noise.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        if (position + blockSize > noiseLength)
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise, ch, position, blockSize);
        position += blockSize;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * blockSize / rate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetLabel (juce::String ("x" + juce::String (1 << quality) + " " + juce::String (rate / 1000.0, 1) + " kHz "
                                  + (busy ? "busy" : "default") + " block " + juce::String (blockSize) + labelSuffix)
                        .toStdString());
}

void realTimeFactor (benchmark::State& state)
{
    measureRealTimeFactor (state, (int) state.range (0), (double) state.range (1), state.range (2) != 0, 512);
}

// The cost per sample of small host blocks (low-latency settings), against block 512.
void blockSizeCost (benchmark::State& state)
{
    measureRealTimeFactor (state, (int) state.range (0), 48000.0, state.range (1) != 0, (int) state.range (2));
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
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 }, { 1, 32, 64, 512 } })
    ->ArgNames ({ "quality", "busy", "block" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK (instructionSetCost)
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 }, { 0, 1, 2 } })
    ->ArgNames ({ "quality", "busy", "set" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv);
}
