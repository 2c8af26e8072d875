// libFuzzer target: arbitrary bytes as a host's state chunk. Restoring must never crash, and
// whatever was accepted must save and restore to the same parameter values. Every input starts
// from the same state (a fresh processor's), so that a finding reproduces on its own.

#include "FuzzedProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
TorvelAudioProcessor* processor = nullptr;
juce::MemoryBlock freshState;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    processor = &fuzzedProcessor();
    processor->getStateInformation (freshState);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (freshState.getData(), (int) freshState.getSize());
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
