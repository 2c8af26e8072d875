// libFuzzer target: arbitrary bytes as a preset file. Loading must never crash; a refused
// file must leave the live settings and preset name alone.

#include "core/TorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;
TorvelAudioProcessor* processor = nullptr;
juce::File presetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept alive until the process ends: the fuzzer exits without unwinding them.
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    processor = new TorvelAudioProcessor();
    presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("torvel-fuzz-" + juce::String (juce::Time::currentTimeMillis()) + ".tvpreset");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    presetFile.replaceWithData (data, size);

    processor->parameters.state.setProperty ("presetName", "before", nullptr);
    juce::Array<float> before;
    for (auto* p : processor->getParameters())
        before.add (p->getValue());

    if (! processor->loadPreset (presetFile))
    {
        if (processor->getPresetName() != "before")
            std::abort();
        for (int i = 0; i < before.size(); ++i)
            if (processor->getParameters()[i]->getValue() != before[i])
                std::abort();
    }
    return 0;
}
