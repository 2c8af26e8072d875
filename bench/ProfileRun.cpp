// A fixed amount of work for a profiler (perf, callgrind): the processor at 48 kHz, with the
// default or the busy setting, for a given number of blocks of noise. The last argument can
// make it digital silence instead (slept through once the tails have decayed), or jump one
// parameter to the far end of its range and back every 4 blocks (ramps and fades all along).
//   torvel_profile_run QUALITY(0..2) BUSY(0|1) BLOCKS [BLOCK_SIZE (default 512)] [silence | jump=ID]

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: torvel_profile_run QUALITY BUSY BLOCKS [BLOCK_SIZE] [silence | jump=ID]\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const int quality = std::atoi (argv[1]);
    const bool busy = std::atoi (argv[2]) != 0;
    const int blocks = std::atoi (argv[3]);
    const int blockSize = argc > 4 ? std::max (1, std::atoi (argv[4])) : 512;
    const juce::String mode = argc > 5 ? argv[5] : "";
    const bool silence = mode == "silence";

    TorvelAudioProcessor processor;
    if (auto* q = processor.parameters.getParameter ("calidad"))
        q->setValueNotifyingHost (q->convertTo0to1 ((float) quality));
    if (busy)
        applyBusySetting (processor);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    auto* jumping = mode.startsWith ("jump=") ? processor.parameters.getParameter (mode.fromFirstOccurrenceOf ("=", false, false))
                                               : nullptr;
    if (mode.isNotEmpty() && ! silence && jumping == nullptr)
    {
        std::fprintf (stderr, "unknown last argument: %s\n", mode.toRawUTF8());
        return 2;
    }
    const float resting = jumping != nullptr ? jumping->getValue() : 0.0f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (7);
    juce::MidiBuffer midi;
    for (int k = 0; k < blocks; ++k)
    {
        if (jumping != nullptr && k % 4 == 0)
            jumping->setValueNotifyingHost ((k / 4) % 2 == 0 ? (resting < 0.5f ? 1.0f : 0.0f) : resting);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, silence ? 0.0f : 0.25f * (random.nextFloat() * 2.0f - 1.0f));
        processor.processBlock (buffer, midi);
    }
    return 0;
}
