// A fixed amount of work for a profiler (perf, callgrind): the processor at 48 kHz,
// with the default or the busy setting, for a given number of blocks of noise (or of digital
// silence, which it sleeps through once the tails have decayed).
//   torvel_profile_run QUALITY(0..2) BUSY(0|1) BLOCKS [BLOCK_SIZE (default 512)] [silence]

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
        std::fprintf (stderr, "usage: torvel_profile_run QUALITY BUSY BLOCKS\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const int quality = std::atoi (argv[1]);
    const bool busy = std::atoi (argv[2]) != 0;
    const int blocks = std::atoi (argv[3]);
    const int blockSize = argc > 4 ? std::max (1, std::atoi (argv[4])) : 512;
    const bool silence = argc > 5 && juce::String (argv[5]) == "silence";

    TorvelAudioProcessor processor;
    if (auto* q = processor.parameters.getParameter ("calidad"))
        q->setValueNotifyingHost (q->convertTo0to1 ((float) quality));
    if (busy)
        applyBusySetting (processor);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (7);
    juce::MidiBuffer midi;
    for (int k = 0; k < blocks; ++k)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, silence ? 0.0f : 0.25f * (random.nextFloat() * 2.0f - 1.0f));
        processor.processBlock (buffer, midi);
    }
    return 0;
}
