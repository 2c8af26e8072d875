// The true-peak meter alone (two channels), to show its share of the processor's cost.

#include "dsp/TruePeakMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Each iteration runs one 512-sample block through both meters, with the same sine in each
// channel.
static void truePeakMeter (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    constexpr int blockSize = 512;
    TruePeakMeter meters[2];
    for (auto& m : meters)
        m.prepare (rate, blockSize);

    std::vector<float> block (blockSize);
    for (int i = 0; i < blockSize; ++i)
        block[(size_t) i] = 0.5f * (float) std::sin (0.07 * i);

    for (auto _ : state)
    {
        float peak = 0.0f;
        for (auto& m : meters)
            peak = std::max (peak, m.process (block.data(), blockSize));
        benchmark::DoNotOptimize (peak);
    }

    // Seconds of audio per second of run: iterations × 512 / rate, divided by elapsed time through
    // kIsRate; at 48 kHz one iteration is 10.7 ms of audio, so 1000 means a thousand times real
    // time.
    state.counters["rtf"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                benchmark::Counter::kIsRate);
}

BENCHMARK (truePeakMeter)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);
