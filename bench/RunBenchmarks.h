#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <functional>

// The benchmarks of a program with the framework running, as in a host. registerMore adds
// benchmarks that need the framework to be built (it runs once the framework is up).
inline int runBenchmarks (int argc, char** argv, const std::function<void()>& registerMore = {})
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (registerMore)
        registerMore();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
