#include "plugin/TorvelPlugin.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set input, output;
    bool accepted;
};

TEST (ProcessorLayouts, OnlyMatchingMonoOrStereo)
{
    const LayoutCase cases[] = {
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "LCR/LCR", Set::createLCR(), Set::createLCR(), false },
        { "quad/quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
        { "disabled", Set::disabled(), Set::disabled(), false },
    };

    TorvelAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (ProcessorBasics, IdentityAndFixedAnswers)
{
    TorvelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Torvel"));
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_FALSE (processor.hasEditor()) << "the window comes with the plug-in";
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String ("Default"));
    processor.setCurrentProgram (0); // does nothing
    EXPECT_EQ (processor.getLatencySamples(), 0);

    auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, juce::String ("bypass"));

    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
}

TEST (ProcessorBasics, ThePluginHasAWindowAndItsClientExtensionsAreCreatedOnce)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    EXPECT_TRUE (plugin->hasEditor());

    auto* torvel = dynamic_cast<TorvelPlugin*> (plugin.get());
    ASSERT_NE (torvel, nullptr);
    EXPECT_EQ (dynamic_cast<juce::VST3ClientExtensions*> (plugin.get()), torvel)
        << "the VST3 wrapper finds the extensions by casting the processor";
    auto* first = torvel->getVST3ClientExtensions();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (torvel->getVST3ClientExtensions(), first);
}

struct LatencyCase
{
    double sampleRate;
    int quality;
    int latency;
};

// Effective quality falls by one step above 100 kHz and by two above 150 kHz.
TEST (ProcessorLatency, ReportedBeforePrepareReturns)
{
    const LatencyCase cases[] = {
        { 44100, 0, 0 },  { 44100, 1, 49 },  { 44100, 2, 61 },  { 48000, 2, 61 }, { 96000, 2, 61 },
        { 96000, 1, 49 }, { 120000, 2, 49 }, { 120000, 1, 0 },  { 176400, 2, 0 }, { 192000, 2, 0 },
        { 192000, 1, 0 }, { 100000, 2, 61 }, { 150000, 2, 49 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, quality " + juce::String (c.quality));
        ProcessorHarness h;
        h.set ("calidad", (float) c.quality);
        h.prepare (c.sampleRate, 512);
        // No message loop ran: the report during prepare is synchronous.
        EXPECT_EQ (h.processor().getLatencySamples(), c.latency);
        EXPECT_EQ (h.processor().latencyValue(), c.latency);
    }
}

TEST (ProcessorLatency, UnusableRatesAndBlockSizesAreReplaced)
{
    for (double rate : { std::numeric_limits<double>::quiet_NaN(), 0.0, -44100.0, 1000.0 })
    {
        ProcessorHarness h;
        h.set ("calidad", 2);
        h.prepare (rate, 0);
        EXPECT_EQ (h.processor().getLatencySamples(), 61);

        auto buffer = measure::sine<float> (2, 300, 440.0, 48000.0);
        h.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}
} // namespace

namespace
{
// A host's own bypass without the bypass parameter (the LV2 enabled port): the LV2 instance
// hands the framework no bypass parameter, so that the framework neither overwrites BYPASS
// with the port on every block nor reports it to the host each time; while disabled the
// output fades to the input at the same latency, and back when enabled again.
TEST (ProcessorBypass, HostBypassOfTheLv2InstanceFadesToTheDelayedInput)
{
    using Wrapper = juce::AudioProcessor::WrapperType;
    for (const auto wrapper : { Wrapper::wrapperType_VST3, Wrapper::wrapperType_LV2 })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        ProcessorHarness h;
        juce::AudioProcessor::setTypeOfNextNewPlugin (Wrapper::wrapperType_Undefined);
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        if (wrapper != Wrapper::wrapperType_LV2)
        {
            EXPECT_EQ (h.processor().getBypassParameter(), h.processor().parameters.getParameter ("bypass"));
            continue;
        }
        EXPECT_EQ (h.processor().getBypassParameter(), nullptr);

        h.set ("calidad", 1.0f); // x2: 49 samples of latency
        h.set ("mid_calor", 24.0f);
        h.set ("mid_fundir", 100.0f);
        h.prepare (48000.0, 512);
        const int latency = h.processor().getLatencySamples();
        ASSERT_EQ (latency, 49);

        const int total = 48000 / 2;
        const auto input = measure::sine<float> (2, total, 1000.0, 48000.0, 0.5);
        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += 512)
        {
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, std::min (512, total - start));
            if (start < total / 2)
                h.processor().processBlockBypassed (view, midi);
            else
                h.processor().processBlock (view, midi);
        }

        // Past the 10 ms fade and the latency: the input, delayed; the parameter untouched.
        EXPECT_LT (measure::maxDifference (input, output, latency, 2048, total / 2), 1.0e-6);
        EXPECT_FLOAT_EQ (rawValue (h.processor(), "bypass"), 0.0f);
        // Enabled again: the processed signal comes back after its fade.
        EXPECT_GT (measure::maxDifference (input, output, latency, total / 2 + 2048, total), 0.05);
    }
}
} // namespace

namespace
{
// The one program, "Default": an LV2 host lists it as a preset the user chooses, which loads
// the default settings as Init does (bypass, quality and delta stay); a VST3 host may select
// it at load, after restoring a project, which must change nothing.
TEST (ProcessorPrograms, TheProgramLoadsTheDefaultsInLv2AndNothingInVst3)
{
    using Wrapper = juce::AudioProcessor::WrapperType;
    struct Case
    {
        Wrapper wrapper;
        const char* name;
        bool loadsInit;
    };
    for (const auto& c : { Case { Wrapper::wrapperType_VST3, "VST3", false },
                           Case { Wrapper::wrapperType_LV2, "LV2", true } })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        ProcessorHarness h;
        juce::AudioProcessor::setTypeOfNextNewPlugin (Wrapper::wrapperType_Undefined);
        SCOPED_TRACE (c.name);
        auto& p = h.processor();
        ASSERT_EQ (p.getNumPrograms(), 1);
        EXPECT_EQ (p.getProgramName (0), juce::String ("Default"));

        const Settings session { { "mezcla", 40.0f }, { "lo_calor", 12.0f }, { "bypass", 1.0f },
                                 { "calidad", 2.0f }, { "delta", 1.0f } };
        for (const auto& [id, value] : session)
            h.set (id, value);
        p.setCurrentProgram (0);

        for (const auto& [id, value] : session)
        {
            SCOPED_TRACE (id);
            const bool belongsToTheSession = id == "bypass" || id == "calidad" || id == "delta";
            const auto* parameter = p.parameters.getParameter (id);
            const float expected = c.loadsInit && ! belongsToTheSession
                                       ? parameter->convertFrom0to1 (parameter->getDefaultValue())
                                       : value;
            EXPECT_FLOAT_EQ (rawValue (p, id), expected);
        }
    }
}
} // namespace
