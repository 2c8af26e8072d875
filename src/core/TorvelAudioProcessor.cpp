#include "core/TorvelAudioProcessor.h"

#include "core/Identity.h"
#include "core/PluginState.h"
#include "core/Presets.h"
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

void TorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState(); // flushes pending values under the tree's lock
    state.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);

    const int width = editorWidth.load(), height = editorHeight.load();
    if (width > 0 && height > 0)
    {
        state.setProperty (StateIds::editorWidth, width, nullptr);
        state.setProperty (StateIds::editorHeight, height, nullptr);
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A short, foreign, truncated or unparsable chunk changes nothing.
    const auto xml = decodeStateChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = stateFromXml (*xml);
    if (! tree.isValid())
        return;

    if (xml->hasAttribute (StateIds::editorWidth.toString()) && xml->hasAttribute (StateIds::editorHeight.toString()))
    {
        const int width = xml->getIntAttribute (StateIds::editorWidth.toString());
        const int height = xml->getIntAttribute (StateIds::editorHeight.toString());
        if (width >= 1 && width <= 20000 && height >= 1 && height <= 20000)
        {
            editorWidth.store (width);
            editorHeight.store (height);
        }
    }

    // A parameter without an entry takes its default (the tree alone would leave it as is).
    auto migrated = migrateState (tree);
    for (const auto& definition : parameterTable())
        if (! migrated.getChildWithProperty (StateIds::id, definition.id).isValid())
            migrated.appendChild (juce::ValueTree (StateIds::param, { { StateIds::id, definition.id } }), nullptr);

    parameters.replaceState (migrated);

    abSlots[0] = abSlots[1] = juce::ValueTree();
    currentSlot = 0;
    undoManager.clearUndoHistory();
}

void TorvelAudioProcessor::selectSetting (int index)
{
    index = juce::jlimit (0, 1, index);
    if (index == currentSlot)
        return;

    abSlots[currentSlot] = parameters.copyState();

    if (abSlots[index].isValid())
        parameters.replaceState (abSlots[index].createCopy());

    currentSlot = index;
    undoManager.clearUndoHistory();
}

void TorvelAudioProcessor::flushParametersToState()
{
    // Writing pending values into the tree now makes them part of the transaction that is
    // open, instead of whichever one is open when the tree's timer next runs.
    parameters.copyState();
}

juce::String TorvelAudioProcessor::getPresetName() const
{
    return parameters.state[StateIds::presetName].toString();
}

void TorvelAudioProcessor::setPresetName (const juce::String& name)
{
    parameters.state.setProperty (StateIds::presetName, name, nullptr);
}

void TorvelAudioProcessor::loadInitPreset()
{
    flushParametersToState();
    undoManager.beginNewTransaction();

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ! Presets::isPresetExcluded (ranged->paramID))
        {
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }

    flushParametersToState();
    setPresetName ({});
}

bool TorvelAudioProcessor::loadPreset (const juce::File& file)
{
    const auto xml = readPresetXml (file);
    if (xml == nullptr)
        return false;

    const auto tree = stateFromXml (*xml);
    if (! tree.isValid())
        return false;
    const auto preset = migrateState (tree);

    flushParametersToState();
    undoManager.beginNewTransaction();

    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || Presets::isPresetExcluded (ranged->paramID))
            continue;

        const auto stored = preset.getChildWithProperty (StateIds::id, ranged->paramID);
        const float target = stored.hasProperty (StateIds::value)
                                 ? ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue (
                                     (float) (double) stored[StateIds::value]))
                                 : ranged->getDefaultValue();

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (target);
        ranged->endChangeGesture();
    }

    flushParametersToState();
    setPresetName (Presets::presetNameOf (file));
    return true;
}

bool TorvelAudioProcessor::savePreset (const juce::File& file)
{
    auto state = parameters.copyState();
    const auto name = Presets::presetNameOf (file);
    state.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);
    state.setProperty (StateIds::presetName, name, nullptr);

    const auto xml = state.createXml();
    if (xml == nullptr || ! file.getParentDirectory().createDirectory() || ! xml->writeTo (file))
        return false;

    setPresetName (name);
    return true;
}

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
