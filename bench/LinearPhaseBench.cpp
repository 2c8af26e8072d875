// The linear-phase band split against the minimum-phase one, side by side in one run.
//
// phaseCost/<quality>/<busy>/<rate>/<lowest edges>: two processors with the same settings, one per split,
// take turns of 4096 samples of the same noise (peaks at -12 dBFS, block 512), timed in CPU time
// of the thread, so that both see the machine in the same state. "rtfMin" and "rtfLin" are
// their real-time factors (seconds of stereo audio per second of CPU), "ratio" the cost of
// linear over minimum phase. Run with --benchmark_repetitions and read the medians.
//
// blockSpread/<block>: a session at x2, 48 kHz, in host blocks of the given size: noise in
// bursts over a steady bed, the mid band driven, the low edge moved now and then (as a hand or
// an automation lane would: every other second for a quarter of a second); every block timed,
// minimum and linear phase in turn on the same blocks, the whole session repeated and each
// block's least time kept (a shared machine only ever adds to it). "worst" is the dearest block over the
// median block, "p999" the 99.9th percentile over the median, "moving" the median block while
// the edge moves over the median block while it does not; "Min" and "Lin" the two splits.
//
// Memory per instance: printed once at start (the split's buffers and filter sets).

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"
#include "dsp/LinearPhaseSplitter.h"

#include "RunBenchmarks.h"
#include "ThreadTime.h"

#include <algorithm>
#include <iostream>
#include <vector>


namespace
{
void set (TorvelAudioProcessor& p, const char* id, float value)
{
    if (auto* param = p.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void prepare (TorvelAudioProcessor& p, int quality, double rate, bool busy, bool linear, int block)
{
    set (p, "calidad", (float) quality);
    set (p, "fase", linear ? 1.0f : 0.0f);
    if (busy)
        applyBusySetting (p);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

constexpr int noiseLength = 1 << 16;
constexpr int turn = 4096;
constexpr int block = 512;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (2, noiseLength);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noiseLength; ++i)
            noise.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

struct Timed
{
    TorvelAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
    double seconds = 0.0;

    void process (const juce::AudioBuffer<float>& noise, int start)
    {
        const double began = threadSeconds();
        for (int offset = start; offset < start + turn; offset += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, noise, ch, offset, block);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        seconds += threadSeconds() - began;
    }
};

void phaseCost (benchmark::State& state)
{
    const int quality = (int) state.range (0);
    const bool busy = state.range (1) != 0;
    const double rate = (double) state.range (2);
    const bool lowestEdges = state.range (3) != 0;
    Timed minimum, linear;
    for (auto* p : { &minimum.processor, &linear.processor })
        if (lowestEdges) // the longest filters: every band hangs on 40 Hz
            for (const auto& [id, hz] : { std::pair { "xlow", 40.0f }, { "mid_from", 40.0f }, { "mid_to", 80.0f } })
                set (*p, id, hz);
    prepare (minimum.processor, quality, rate, busy, false, block);
    prepare (linear.processor, quality, rate, busy, true, block);
    const auto noise = makeNoise();

    int position = 0;
    double processed = 0.0;
    for (auto _ : state)
    {
        if (position + turn > noiseLength)
            position = 0;
        minimum.process (noise, position);
        linear.process (noise, position);
        position += turn;
        processed += turn;
    }
    state.counters["rtfMin"] = processed / rate / minimum.seconds;
    state.counters["rtfLin"] = processed / rate / linear.seconds;
    state.counters["ratio"] = linear.seconds / minimum.seconds;
    state.SetLabel ("x" + std::to_string (1 << quality) + " " + std::to_string ((int) rate) + " "
                    + (busy ? "busy" : "default") + (lowestEdges ? ", lowest edges" : ""));
}

void blockSpread (benchmark::State& state)
{
    const int hostBlock = (int) state.range (0);
    const double rate = 48000.0;
    const int blocksPerSecond = (int) (rate / hostBlock);
    const int numBlocks = 8 * blocksPerSecond;
    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;

    // Per split and block: the least time over the repetitions (the machine's noise only adds).
    std::vector<double> least[2];
    for (auto& l : least)
        l.assign ((size_t) numBlocks, 1.0e9);

    for (auto _ : state)
    {
        TorvelAudioProcessor processors[2]; // minimum phase, linear phase: the same blocks, in turn
        for (int k = 0; k < 2; ++k)
        {
            prepare (processors[k], 1, rate, false, k == 1, hostBlock);
            set (processors[k], "mid_calor", 9);
        }
        int position = 0;
        for (int b = 0; b < numBlocks; ++b)
        {
            const int second = b / blocksPerSecond, within = b % blocksPerSecond;
            if (position + hostBlock > noiseLength)
                position = 0;
            for (int k = 0; k < 2; ++k)
            {
                if (within < blocksPerSecond / 4)
                    set (processors[k], "xlow", (float) (120.0 + 100.0 * (second % 2) + within));
                // Bursts over a steady bed.
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, noise, ch, position, hostBlock);
                buffer.applyGain ((b % 8) < 2 ? 1.0f : 0.3f);

                const double began = threadSeconds();
                processors[k].processBlock (buffer, midi);
                least[k][(size_t) b] = std::min (least[k][(size_t) b], threadSeconds() - began);
            }
            position += hostBlock;
        }
    }

    for (int k = 0; k < 2; ++k)
    {
        std::vector<double> still, moving;
        for (int b = blocksPerSecond; b < numBlocks; ++b) // after the first second
            (b % blocksPerSecond < blocksPerSecond / 4 ? moving : still).push_back (least[k][(size_t) b]);
        auto all = still;
        all.insert (all.end(), moving.begin(), moving.end());
        std::sort (all.begin(), all.end());
        const double m = median (all);
        const std::string split = k == 0 ? "Min" : "Lin";
        state.counters["worst" + split] = all.back() / m;
        state.counters["p999" + split] = all[(size_t) (0.999 * (double) (all.size() - 1))] / m;
        state.counters["moving" + split] = median (moving) / median (still);
        state.counters["blockUs" + split] = 1.0e6 * m;
    }
}

void printMemory()
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        LinearPhaseSplitter s;
        s.prepare (rate, { 180, 180, 3200, 3200, 20000 }, rate);
        std::cout << "linear-phase split at " << rate << " Hz: latency " << s.latency() << " samples ("
                  << 1000.0 * s.latency() / rate << " ms), " << (double) s.memoryBytes() / (1024.0 * 1024.0)
                  << " MiB\n";
    }
}
} // namespace

BENCHMARK (phaseCost)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 }, { 48000 }, { 0 } })
    ->Args ({ 0, 0, 44100, 0 })
    ->Args ({ 1, 1, 96000, 0 })
    ->Args ({ 0, 0, 48000, 1 })
    ->Args ({ 2, 1, 48000, 1 })
    ->Unit (benchmark::kMillisecond)
    ->MinTime (1.0);
BENCHMARK (blockSpread)
    ->Arg (64)
    ->Arg (128)
    ->Arg (256)
    ->Arg (512)
    ->Arg (1024)
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    printMemory();
    return runBenchmarks (argc, argv);
}
