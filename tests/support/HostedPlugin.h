#pragma once

// Checks shared by the programs that load the built Torvel.vst3 through the framework's VST3
// hosting, on Linux and under Wine.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

// The bundle a host test loads: the one this build made, unless TORVEL_VST3_BUNDLE in the
// environment names another copy (one unpacked from a package, or installed by the installer).
inline juce::String bundleUnderTest (const char* built)
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("TORVEL_VST3_BUNDLE", {});
    return chosen.isNotEmpty() ? chosen : juce::String (built);
}

// What a host lists before it loads the plug-in.
inline void expectTorvelDescription (const juce::PluginDescription& d)
{
    EXPECT_EQ (d.name, juce::String ("Torvel"));
    EXPECT_EQ (d.manufacturerName, juce::String ("Hornaviva"));
    EXPECT_EQ (d.version, juce::String ("1.6.1"));
    EXPECT_EQ (d.category, juce::String ("Fx"));
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.pluginFormatName, juce::String ("VST3"));
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

// Moves every parameter away from its default, as a user or automation would.
inline void moveEveryParameterAwayFromDefault (juce::AudioPluginInstance& instance)
{
    const auto& params = instance.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        float target = p->getDefaultValue() > 0.5f ? 0.13f + 0.01f * (float) (i % 7) : 0.87f - 0.01f * (float) (i % 7);
        if (const int steps = p->getNumSteps(); steps > 1 && steps < 1000) // a legal position of a switch or choice
            target = std::round (target * (float) (steps - 1)) / (float) (steps - 1);
        p->beginChangeGesture();
        p->setValueNotifyingHost (target);
        p->endChangeGesture();
    }
}

// Saves one instance's state, restores it into another and checks that every value came across.
inline void expectStateCarriesEveryValue (juce::AudioPluginInstance& source, juce::AudioPluginInstance& target)
{
    juce::MemoryBlock state;
    source.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    target.setStateInformation (state.getData(), (int) state.getSize());

    const auto& from = source.getParameters();
    const auto& to = target.getParameters();
    ASSERT_EQ (from.size(), to.size());
    for (int i = 0; i < from.size(); ++i)
    {
        SCOPED_TRACE (from[i]->getName (100));
        EXPECT_NEAR (to[i]->getValue(), from[i]->getValue(), 1e-6f);
        EXPECT_NE (to[i]->getValue(), to[i]->getDefaultValue());
    }
}
