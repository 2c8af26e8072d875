// The first instance in a process: constructing the processor and its first prepare, which
// builds the process-wide first-harmonic gain table. One iteration only, in a program of its
// own, so that nothing has built the table before.

#include "core/TorvelAudioProcessor.h"

#include "RunBenchmarks.h"

static void firstPrepareInProcess (benchmark::State& state)
{
    for (auto _ : state)
    {
        TorvelAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        benchmark::DoNotOptimize (processor.getLatencySamples());
    }
}

BENCHMARK (firstPrepareInProcess)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv);
}
