// Real-time factor of the whole processor: seconds of stereo audio processed per second
// of CPU, per quality and sample rate. "rtf" is the figure to report.

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr int blockSize = 512;

void realTimeFactor (benchmark::State& state)
{
    const int quality = (int) state.range (0);
    const double rate = (double) state.range (1);
    const bool busy = state.range (2) != 0;

    TorvelAudioProcessor processor;
    if (auto* q = processor.parameters.getParameter ("calidad"))
        q->setValueNotifyingHost (q->convertTo0to1 ((float) quality));
    if (busy)
        applyBusySetting (processor);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (7);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
        state.ResumeTiming();

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * blockSize / rate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetLabel (juce::String ("x" + juce::String (1 << quality) + " " + juce::String (rate / 1000.0, 1) + " kHz "
                                  + (busy ? "busy" : "default"))
                        .toStdString());
}
} // namespace

BENCHMARK (realTimeFactor)
    ->ArgsProduct ({ { 0, 1, 2 }, { 44100, 48000, 96000 }, { 0, 1 } })
    ->ArgNames ({ "quality", "rate", "busy" })
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
