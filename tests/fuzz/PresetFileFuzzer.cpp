// libFuzzer target: arbitrary bytes as a preset file. Loading must never crash; a refused
// file must leave the live settings and preset name alone.

#include "FuzzedProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
TorvelAudioProcessor* processor = nullptr;
juce::File presetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    processor = &fuzzedProcessor();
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
