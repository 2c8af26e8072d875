#include "core/TorvelAudioProcessor.h"

#include "core/Identity.h"
#include "core/PluginState.h"
#include "core/Presets.h"
#include "core/SafeText.h"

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
    , pipeline (*this)
{
    undoManager.useLock (stateMutex);
    undoManager.afterUndoOrRedo = [this] { adoptParameterRounding(); };
    stateSkeleton = parameters.state.createCopy();
    parameters.state.addListener (this);
    startTimer (latencyPollIntervalMs);
}

TorvelAudioProcessor::~TorvelAudioProcessor()
{
    parameters.state.removeListener (this);
    stopTimer();
}

const juce::String TorvelAudioProcessor::getName() const
{
    return Identity::pluginName;
}

void TorvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    pipeline.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels(), rawParams.values());
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    pipeline.process (buffer, rawParams.values());
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    pipeline.process (buffer, rawParams.values());
}

void TorvelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBypassed (buffer);
}

void TorvelAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processBypassed (buffer);
}

template <typename Sample> void TorvelAudioProcessor::processBypassed (juce::AudioBuffer<Sample>& buffer)
{
    auto values = rawParams.values();
    values.bypass = 1.0f;
    pipeline.process (buffer, values);
}

juce::AudioProcessorParameter* TorvelAudioProcessor::getBypassParameter() const
{
    // The framework's LV2 wrapper writes the host's enabled port into the bypass parameter on
    // every block and reports it to the host each time (about 94 messages a second at 48 kHz
    // and 512 samples, and BYPASS in the window set back at once). Without a bypass parameter
    // it calls processBlockBypassed while the host disables the plug-in, and BYPASS stays an
    // ordinary parameter.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return parameters.getParameter (ParamIDs::bypass);
}

void TorvelAudioProcessor::setCurrentProgram (int index)
{
    if (wrapperType == wrapperType_LV2 && index == 0)
        loadInitPreset();
}

juce::ValueTree TorvelAudioProcessor::currentState() const
{
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateMutex);
        state = stateSkeleton.createCopy();
    }

    // The values come from the parameters themselves, written by the rule the tree's own flush
    // follows (only a value that changed is rewritten), so the text matches the live tree's.
    for (auto child : state)
        if (auto* raw = parameters.getRawParameterValue (child[StateIds::id].toString()))
        {
            const float value = raw->load();
            const auto stored = parseNumber (child[StateIds::value]);
            if (! stored || (float) *stored != value)
                child.setProperty (StateIds::value, value, nullptr);
        }

    state.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);
    return state;
}

void TorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Hosts save from any thread: nothing here writes the live tree or the undo history.
    auto state = currentState();

    const int width = editorWidth.load(), height = editorHeight.load();
    if (width > 0 && height > 0)
    {
        state.setProperty (StateIds::editorWidth, width, nullptr);
        state.setProperty (StateIds::editorHeight, height, nullptr);
    }

    if (const auto xml = stateXmlToWrite (state))
        copyXmlToBinary (*xml, destData);
}

void TorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A short, foreign, truncated or unparsable chunk changes nothing.
    const auto xml = decodeStateChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = stateFromXml (*xml);
    if (! tree.isValid() || tree[StateIds::presetName].toString().length() > maxPresetNameLength)
        return;

    const auto width = parseInteger (tree[StateIds::editorWidth]);
    const auto height = parseInteger (tree[StateIds::editorHeight]);
    if (width && height && *width >= 1 && *width <= 20000 && *height >= 1 && *height <= 20000)
    {
        editorWidth.store (*width);
        editorHeight.store (*height);
    }

    // A parameter without an entry takes its default (the tree alone would leave it as is).
    auto migrated = migrateState (tree);
    for (const auto& definition : parameterTable())
        if (! migrated.getChildWithProperty (StateIds::id, definition.id).isValid())
            migrated.appendChild (juce::ValueTree (StateIds::param, { { StateIds::id, definition.id } }), nullptr);

    const juce::ScopedLock lock (stateMutex);
    stateSkeleton = migrated.createCopy();
    parameters.replaceState (migrated); // clears the undo history under the tree's own lock
    abSlots[0] = abSlots[1] = juce::ValueTree();
    currentSlot = 0;
}

void TorvelAudioProcessor::selectSetting (int index)
{
    const juce::ScopedLock lock (stateMutex);
    index = juce::jlimit (0, 1, index);
    if (index == currentSlot)
        return;

    abSlots[currentSlot] = parameters.copyState();

    if (abSlots[index].isValid())
        parameters.replaceState (abSlots[index].createCopy());

    currentSlot = index;
    undoManager.clearUndoHistory();
    stateSkeleton = parameters.state.createCopy();
}

void TorvelAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only the root's attributes matter here: parameter values are read from the parameters
    // when saving. Those come from the tree's own flushes, which must not wait for our lock.
    if (tree.getParent().isValid())
        return;

    const juce::ScopedLock lock (stateMutex);
    if (tree.hasProperty (property))
        stateSkeleton.setProperty (property, tree[property], nullptr);
    else
        stateSkeleton.removeProperty (property, nullptr);
}

void TorvelAudioProcessor::flushParametersToState()
{
    // Writing pending values into the tree now makes them part of the transaction that is
    // open, instead of whichever one is open when the tree's timer next runs.
    parameters.copyState();
}

void TorvelAudioProcessor::adoptParameterRounding()
{
    // Undo writes a stored value back; the parameter takes it through its normalised form and
    // may end up a rounding step away. Left alone, the tree's next flush would record that step
    // as a new undo action after the undo point, which costs an extra undo press and the redo
    // history. The tree takes the parameter's value here, unrecorded.
    for (auto child : parameters.state)
        if (auto* raw = parameters.getRawParameterValue (child[StateIds::id].toString()))
            if (const float value = raw->load(); (float) (double) child[StateIds::value] != value)
                child.setProperty (StateIds::value, value, nullptr);
}

void TorvelAudioProcessor::beginUndoStep()
{
    const juce::ScopedLock lock (stateMutex);
    flushParametersToState();
    undoManager.beginNewTransaction();
}

juce::String TorvelAudioProcessor::getPresetName() const
{
    const juce::ScopedLock lock (stateMutex);
    return stateSkeleton[StateIds::presetName].toString();
}

void TorvelAudioProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (stateMutex);
    parameters.state.setProperty (StateIds::presetName, name, nullptr);
}

void TorvelAudioProcessor::loadInitPreset()
{
    const juce::ScopedLock lock (stateMutex);
    applyPresetValues (juce::ValueTree (StateIds::root));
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

    loadPresetState (tree, Presets::presetNameOf (file));
    return true;
}

void TorvelAudioProcessor::loadPresetState (const juce::ValueTree& preset, const juce::String& name)
{
    const juce::ScopedLock lock (stateMutex);
    applyPresetValues (migrateState (preset.createCopy()));
    setPresetName (name);
}

void TorvelAudioProcessor::applyPresetValues (const juce::ValueTree& preset)
{
    flushParametersToState();
    undoManager.beginNewTransaction();

    // Every parameter a preset may touch takes its stored value, or its default when the
    // preset has none (Init is an empty preset).
    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || Presets::isPresetExcluded (ranged->paramID))
            continue;

        const auto stored = parseNumber (preset.getChildWithProperty (StateIds::id, ranged->paramID)[StateIds::value]);
        const float target = stored ? ranged->convertTo0to1 (
                                 ranged->getNormalisableRange().snapToLegalValue ((float) *stored))
                                    : ranged->getDefaultValue();

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (target);
        ranged->endChangeGesture();
    }

    flushParametersToState();
}

bool TorvelAudioProcessor::savePreset (const juce::File& file)
{
    auto state = currentState();
    const auto name = Presets::presetNameOf (file);
    state.setProperty (StateIds::presetName, name, nullptr);

    const auto xml = stateXmlToWrite (state);
    if (xml == nullptr || ! file.getParentDirectory().createDirectory() || ! xml->writeTo (file))
        return false;

    setPresetName (name);
    return true;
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
