#include "core/TorvelAudioProcessor.h"

#include "core/Identity.h"
#include "host/ReaperEmbed.h"

namespace
{
constexpr int latencyPollIntervalMs = 20;
}

TorvelAudioProcessor::TorvelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, &undoManager, "TORVEL", createParameterLayout())
    , rawParams (RawParams::fromTree (parameters))
    , pipeline (rawParams, *this)
{
    startTimer (latencyPollIntervalMs);
}

TorvelAudioProcessor::~TorvelAudioProcessor()
{
    reaperEmbed.reset();
    stopTimer();
}

const juce::String TorvelAudioProcessor::getName() const
{
    return Identity::pluginName;
}

void TorvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    pipeline.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    pipeline.process (buffer);
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    pipeline.process (buffer);
}

juce::AudioProcessorParameter* TorvelAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParamIDs::bypass);
}

juce::AudioProcessorEditor* TorvelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void TorvelAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void TorvelAudioProcessor::setStateInformation (const void*, int) {}

juce::VST3ClientExtensions* TorvelAudioProcessor::getVST3ClientExtensions()
{
    if (reaperEmbed == nullptr)
        reaperEmbed = std::make_unique<ReaperEmbed> (Identity::pluginName, *this);
    return reaperEmbed.get();
}

int32_t TorvelAudioProcessor::queryIEditController (const Steinberg::TUID tuid, void** obj)
{
    return getVST3ClientExtensions()->queryIEditController (tuid, obj);
}

int32_t TorvelAudioProcessor::queryIAudioProcessor (const Steinberg::TUID tuid, void** obj)
{
    return getVST3ClientExtensions()->queryIAudioProcessor (tuid, obj);
}

void TorvelAudioProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    getVST3ClientExtensions()->setIComponentHandler (handler);
}

void TorvelAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    getVST3ClientExtensions()->setIHostApplication (host);
}

bool TorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void TorvelAudioProcessor::timerCallback()
{
    if (! latencyReportPending.exchange (false))
        return;

    const int latency = pipeline.latency();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void TorvelAudioProcessor::reportLatencyNow (int samples)
{
    setLatencySamples (samples);
}

void TorvelAudioProcessor::reportLatencyLater()
{
    latencyReportPending.store (true);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvelAudioProcessor();
}
