#include "support/ProcessorHarness.h"

namespace juce
{
// The framework's own message pump; declared here because tests run their own loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

ProcessorHarness::ProcessorHarness()
    : instance (std::make_unique<TorvelAudioProcessor>())
{
}

void ProcessorHarness::set (const juce::String& id, float value)
{
    auto* p = instance->parameters.getParameter (id);
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void ProcessorHarness::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    instance->setBusesLayout ({ { set }, { set } });
    instance->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance->prepareToPlay (sampleRate, maximumBlockSize);
}

template <typename Sample>
void ProcessorHarness::process (juce::AudioBuffer<Sample>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    const int total = buffer.getNumSamples();
    const int step = blockSize > 0 ? blockSize : total;

    for (int start = 0; start < total; start += step)
    {
        const int n = std::min (step, total - start);
        juce::AudioBuffer<Sample> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        instance->processBlock (view, midi);
    }
}

template void ProcessorHarness::process (juce::AudioBuffer<float>&, int);
template void ProcessorHarness::process (juce::AudioBuffer<double>&, int);

void runPendingMessages (int forMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) forMilliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}
