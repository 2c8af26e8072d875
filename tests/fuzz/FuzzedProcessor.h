#pragma once

#include "core/TorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// The framework runtime and the one processor a fuzz target works on. Both stay alive (and
// reachable) until the process ends: the fuzzer exits without unwinding static objects.
inline TorvelAudioProcessor& fuzzedProcessor()
{
    static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new TorvelAudioProcessor();
    juce::ignoreUnused (runtime);
    return *processor;
}
