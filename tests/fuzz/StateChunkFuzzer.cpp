// libFuzzer target: arbitrary bytes as a host's state chunk. Restoring must never crash, and
// whatever was accepted must save and restore to the same parameter values.

#include "core/TorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;
TorvelAudioProcessor* processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept alive until the process ends: the fuzzer exits without unwinding them.
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    processor = new TorvelAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    TorvelAudioProcessor copy;
    copy.setStateInformation (saved.getData(), (int) saved.getSize());
    // Values pass through text and the skewed ranges: equal up to float rounding.
    for (int i = 0; i < processor->getParameters().size(); ++i)
        if (std::abs (copy.getParameters()[i]->getValue() - processor->getParameters()[i]->getValue()) > 1.0e-5f)
        {
            std::fprintf (stderr, "parameter %d restored as %f, saved as %f\n", i, copy.getParameters()[i]->getValue(),
                          processor->getParameters()[i]->getValue());
            std::abort();
        }
    return 0;
}
