// Building the first-harmonic gain table: it runs once per process, in the first prepare.

#include "dsp/FirstHarmonicTable.h"

#include <benchmark/benchmark.h>

static void buildFirstHarmonicTable (benchmark::State& state)
{
    for (auto _ : state)
    {
        FirstHarmonicTable table;
        benchmark::DoNotOptimize (table.curve (0));
    }
}

BENCHMARK (buildFirstHarmonicTable)->Unit (benchmark::kMillisecond)->Iterations (3);
