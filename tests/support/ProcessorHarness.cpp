/*
 * Drives one owned processor as a host does: parameters are set in their own units through the
 * host-notifying path, prepare fixes layout and rate, and process feeds a buffer in place in
 * host-sized blocks that alias it. makeProcessor calls these in that order.
 */
#include "support/ProcessorHarness.h"
#include "support/MessagePump.h"

ProcessorHarness::ProcessorHarness()
    : instance (std::make_unique<TorvelAudioProcessor>())
{
}

float rawValue (TorvelAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void setValue (TorvelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void ProcessorHarness::set (const juce::String& id, float value)
{
    setValue (*instance, id, value);
}

// Quality is set before the settings, so a "calidad" entry in them wins; the processor is prepared
// only after every value is in.
std::unique_ptr<ProcessorHarness> makeProcessor (const Settings& settings, double sampleRate, int quality, int channels,
                                                 int blockSize)
{
    auto h = std::make_unique<ProcessorHarness>();
    h->set ("calidad", (float) quality);
    for (const auto& [id, value] : settings)
        h->set (id, value);
    h->prepare (sampleRate, blockSize, channels);
    return h;
}

void ProcessorHarness::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    // Input and output buses get the same layout; any channel count other than 1 means stereo.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    instance->setBusesLayout ({ { set }, { set } });
    instance->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance->prepareToPlay (sampleRate, maximumBlockSize);
}

template <typename Sample> void ProcessorHarness::process (juce::AudioBuffer<Sample>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    const int total = buffer.getNumSamples();
    const int step = blockSize > 0 ? blockSize : total;

    // Each pass processes a view onto the next samples; with 1000 samples and step 512 the blocks
    // are 512 and 488, and a block size of 0 gives one block.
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
    pumpMessagesFor (forMilliseconds);
}

bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    // The condition is checked before the deadline, so it still counts as met when it first holds
    // at the deadline.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        runPendingMessages (1);
    }
    return true;
}
