// Loads the built Torvel.vst3 through the framework's VST3 hosting, as a host would.

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/HostedPlugin.h"
#include "support/HostileDocuments.h"
#include "support/MessagePump.h"
#include "support/StateText.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include <unistd.h>

namespace
{

const char* const expectedNames[] = {
    "Corte bajo",      "Corte alto",  "Medio desde", "Medio hasta", "Agudo hasta", "Grave Fundir", "Grave Calor",
    "Grave Par/Impar", "Grave Nivel", "Grave Solo",  "Grave Tipo",  "Grave M/S",   "Medio Fundir", "Medio Calor",
    "Medio Par/Impar", "Medio Nivel", "Medio Solo",  "Medio Tipo",  "Medio M/S",   "Agudo Fundir", "Agudo Calor",
    "Agudo Par/Impar", "Agudo Nivel", "Agudo Solo",  "Agudo Tipo",  "Agudo M/S",   "Grave Sub",    "Dureza",
    "Techo",           "Clip",        "Levantar",    "Entrada",     "Mezcla",      "Salida",       "Level Match",
    "Delta",           "Calidad",     "Bypass",      "Fase",
};

const char* const parameterIds[] = {
    "xlow",     "xhigh",    "mid_from", "mid_to",    "hi_to",      "lo_fundir", "lo_calor", "lo_par",
    "lo_nivel", "lo_solo",  "lo_tipo",  "lo_modo",   "mid_fundir", "mid_calor", "mid_par",  "mid_nivel",
    "mid_solo", "mid_tipo", "mid_modo", "hi_fundir", "hi_calor",   "hi_par",    "hi_nivel", "hi_solo",
    "hi_tipo",  "hi_modo",  "lo_sub",   "dureza",    "techo",      "clip",      "levantar", "entrada",
    "mezcla",   "salida",   "match",    "delta",     "calidad",    "bypass",    "fase",
};

// The VST3 wrapper numbers parameters by the 31-multiplier hash of the ID, top bit cleared.
juce::uint32 vst3ParameterNumber (const juce::String& id)
{
    juce::uint32 hash = 0;
    for (auto t = id.getCharPointer(); ! t.isEmpty();)
        hash = hash * 31u + (juce::uint32) t.getAndAdvance();
    return hash & 0x7fffffffu;
}

class Vst3Host : public ::testing::Test
{
protected:
    // Scans the bundle once, as a host's plug-in scan would. Failures are reported by the
    // test that asked, never from suite set-up (which CTest would count as a skip).
    void SetUp() override
    {
        if (description.name.isEmpty())
        {
            juce::VST3PluginFormat format;
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bundleUnderTest (TORVEL_VST3_BUNDLE));
            ASSERT_EQ (found.size(), 1) << "bundle: " << bundleUnderTest (TORVEL_VST3_BUNDLE);
            description = *found[0];
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::PluginDescription description;
};

juce::PluginDescription Vst3Host::description;

TEST_F (Vst3Host, DescribesItselfAsTorvelByHornavivaInFx)
{
    expectTorvelDescription (description);
}

TEST_F (Vst3Host, Lists39ParametersInOrderWithTheirNumbers)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 39);

    for (int i = 0; i < 39; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        EXPECT_EQ (params[i]->getName (100), juce::String::fromUTF8 (expectedNames[i]));

        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        // JUCE 7's wrapper numbers a processor-owned bypass like any other parameter.
        EXPECT_EQ (hosted->getParameterID(), juce::String (vst3ParameterNumber (parameterIds[i])));
    }

    EXPECT_EQ (vst3ParameterNumber ("xlow"), 3682268u);
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (params[0])->getParameterID(),
               juce::String ("3682268"));

    // The host's bypass switch is the plug-in's own bypass parameter.
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), juce::String ("Bypass"));
    EXPECT_EQ (bypass->getParameterIndex(), 37);
}

// What the SDK's validator checks: every name a host can read is non-empty.
TEST_F (Vst3Host, EveryNameAHostReadsIsNonEmpty)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    // The program list is read through the module's unit interface by the REAPER harness; the
    // framework's host reads programs only through a program-change parameter, which the
    // wrapper creates for more than one program.
    EXPECT_EQ (instance->getName(), juce::String ("Torvel"));

    for (auto* p : instance->getParameters())
    {
        SCOPED_TRACE (p->getParameterIndex());
        EXPECT_TRUE (p->getName (100).isNotEmpty());
        // Switches and choices: the text of every legal position.
        if (const int steps = p->getNumSteps(); steps > 1 && steps <= 10)
            for (int i = 0; i < steps; ++i)
                EXPECT_TRUE (p->getText ((float) i / (float) (steps - 1), 100).isNotEmpty()) << "step " << i;
    }
}

TEST_F (Vst3Host, AcceptsOnlyMatchingMonoOrStereo)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    using Set = juce::AudioChannelSet;
    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

TEST_F (Vst3Host, StateSavedByOneInstanceRestoresAnother)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    moveEveryParameterAwayFromDefault (*first);
    expectStateCarriesEveryValue (*first, *second);
}

// Many hosts save and restore from a worker thread while audio runs and the user edits.
TEST_F (Vst3Host, StateSavedAndRestoredOnAWorkerWhileAudioRuns)
{
    auto instance = load (48000.0, 256);
    auto source = load (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (source, nullptr);

    auto* mix = source->getParameters()[32]; // mezcla
    mix->setValueNotifyingHost (0.25f);
    juce::MemoryBlock chunk;
    source->getStateInformation (chunk);

    instance->prepareToPlay (48000.0, 256);
    std::atomic<bool> stop { false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (3);
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                instance->processBlock (buffer, midi);
            }
        });
    std::atomic<bool> workerDone { false };
    std::thread worker (
        [&]
        {
            for (int i = 0; i < 100; ++i)
            {
                juce::MemoryBlock saved;
                instance->getStateInformation (saved);
                instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
            }
            workerDone.store (true);
        });

    // Meanwhile the user turns a knob on the message thread.
    auto* output = instance->getParameters()[33]; // salida
    for (int k = 0; k < 100; ++k)
    {
        output->beginChangeGesture();
        output->setValueNotifyingHost ((float) (k % 10) / 10.0f);
        output->endChangeGesture();
        pumpMessagesFor (2);
    }
    // The framework's hosting side takes the message thread's lock to restore: keep it running.
    while (! workerDone.load())
        pumpMessagesFor (2);
    worker.join();
    stop.store (true);
    audio.join();

    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_NEAR (instance->getParameters()[32]->getValue(), 0.25f, 1e-6f);
    EXPECT_NEAR (instance->getParameters()[33]->getValue(), source->getParameters()[33]->getValue(), 1e-6f);
    instance->releaseResources();
}

// What a host stores for a VST3 plug-in, as the framework's hosting writes it: the component's
// state (our chunk) in base 64 inside the host's own document.
juce::MemoryBlock hostStateHolding (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (state, data);
    return data;
}

std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back (p->getValue());
    return values;
}

// The host reads every value back from the controller after a restore, refused or not: equal up
// to the normalised values' float rounding.
void expectValues (juce::AudioPluginInstance& instance, const std::vector<float>& expected)
{
    const auto values = valuesOf (instance);
    ASSERT_EQ (values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], expected[i], 1e-6f) << "parameter " << i;
}

// A project from a stranger hands the plug-in crafted chunks: each is refused and changes no
// value, or (nesting below the limit) is an ordinary state. The fuzzer's round-trip find is
// refused too: it holds a malformed character reference.
TEST_F (Vst3Host, HostileStateChunksChangeNothing)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const DocumentKind stateKind { "TORVEL", "stateVersion=\"2\"", "<PARAM id=\"mezcla\" value=\"40\"/>" };
    auto cases = hostileDocuments (stateKind);
    const auto reproducer = hostileDataBytes ("state-chunk-round-trip.bin");
    ASSERT_GT (reproducer.size(), 8u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        moveEveryParameterAwayFromDefault (*instance);
        const auto before = valuesOf (*instance);
        const auto host = hostStateHolding (chunkOf (c.text));
        instance->setStateInformation (host.getData(), (int) host.getSize());
        if (c.accepted)
            EXPECT_NEAR (instance->getParameters()[32]->getValue(), 0.4f, 1e-6f); // mezcla 40 %
        else
            expectValues (*instance, before);
    }

    moveEveryParameterAwayFromDefault (*instance);
    const auto before = valuesOf (*instance);
    juce::MemoryBlock raw (reproducer.data(), reproducer.size());
    const auto host = hostStateHolding (raw);
    instance->setStateInformation (host.getData(), (int) host.getSize());
    expectValues (*instance, before);
}

// Resident memory of this process, in bytes.
size_t residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return (size_t) fields[1].getLargeIntValue() * (size_t) getpagesize();
}

TEST_F (Vst3Host, EditorOpensAtItsSizeAndClosesCleanlyTwentyTimes)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto openAndClose = [&]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_EQ (editor->getHeight(), 672);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessagesFor (40);
        editor->removeFromDesktop();
        editor.reset();
        pumpMessagesFor (5);
    };

    for (int i = 0; i < 5; ++i) // caches settle (fonts, the emblem's artwork)
        openAndClose();
    const auto before = residentBytes();
    for (int i = 0; i < 20; ++i)
        openAndClose();
    EXPECT_LT (residentBytes(), before + 4 * 1024 * 1024) << "opening and closing does not leak";
    instance->releaseResources();
}

class Vst3Processing : public Vst3Host, public ::testing::WithParamInterface<int>
{
};

TEST_P (Vst3Processing, ProcessesAudioAndReportsLatency)
{
    const int channels = GetParam();
    const double rate = 44100.0;
    const int block = 512;

    auto instance = load (rate, block);
    ASSERT_NE (instance, nullptr);

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (instance->setBusesLayout ({ { set }, { set } }));
    instance->prepareToPlay (rate, block);
    // The wrapper announces the latency with a restart request on the message thread.
    pumpMessagesFor (200);
    EXPECT_EQ (instance->getLatencySamples(), 49); // default quality x2

    const double frequency = 1000.0;
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    double outputEnergy = 0.0;
    int n = 0;

    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (
                    ch, i,
                    0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (b * block + i) / rate));
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

        if (b >= 10) // past the oversampling filters' start-up
        {
            outputEnergy += buffer.getRMSLevel (0, 0, block) * buffer.getRMSLevel (0, 0, block);
            ++n;
        }
    }

    // At default settings the plug-in leaves the level of a 1 kHz tone alone.
    const double rms = std::sqrt (outputEnergy / n);
    EXPECT_NEAR (20.0 * std::log10 (rms / (0.5 / std::sqrt (2.0))), 0.0, 0.1);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (MonoAndStereo, Vst3Processing, ::testing::Values (1, 2),
                          [] (const auto& test) { return test.param == 1 ? std::string ("mono") : "stereo"; });
} // namespace

int main (int argc, char** argv)
{
    prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
