// Hosts save and restore on threads of their own while audio runs and the message thread works
// on undo, A/B and presets. These tests run that mix; built with ThreadSanitizer
// (scripts/tsan.sh) they must report nothing.

#include "core/Parameters.h"
#include "core/Presets.h"
#include "core/SafeText.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Noise through processBlock on a thread of its own until stopped, as a host's audio thread.
class AudioThread
{
public:
    explicit AudioThread (TorvelAudioProcessor& p)
        : thread ([this, &p] { run (p); })
    {
    }

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

private:
    void run (TorvelAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
            p.processBlock (buffer, midi);
        }
    }

    std::atomic<bool> stop { false };
    std::thread thread;
};

void moveParameter (TorvelAudioProcessor& p, const char* id, juce::Random& random)
{
    p.parameters.getParameter (id)->setValueNotifyingHost (random.nextFloat());
}

// Every PARAM entry of a chunk, restored into a fresh instance, reads back as stored.
void expectRestoresAsStored (const juce::MemoryBlock& chunk)
{
    const auto xml = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9));
    ASSERT_NE (xml, nullptr);

    TorvelAudioProcessor fresh;
    fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());

    int checked = 0;
    for (const auto* entry : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = entry->getStringAttribute ("id");
        const auto stored = parseNumber (std::string_view (entry->getStringAttribute ("value").toRawUTF8()));
        ASSERT_TRUE (stored) << id;
        EXPECT_EQ (rawValue (fresh, id), (float) *stored) << id;
        ++checked;
    }
    EXPECT_EQ (checked, numParameters);
}

TEST (Concurrency, SavingOnAWorkerWhileTheMessageThreadUndoesAndSwitches)
{
    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    auto& p = harness.processor();
    AudioThread audio (p);

    juce::MemoryBlock lastChunk;
    std::thread saver (
        [&]
        {
            juce::Random random (11);
            for (int i = 0; i < 300; ++i)
            {
                juce::MemoryBlock chunk;
                p.getStateInformation (chunk);
                lastChunk = chunk;
                moveParameter (p, "mezcla", random);
                moveParameter (p, "lo_calor", random);
            }
        });

    for (int k = 0; k < 200; ++k)
    {
        p.selectSetting (k % 2);
        p.undoManager.undo();
        runPendingMessages (1); // the tree's own flush timer runs here
    }
    saver.join();

    expectRestoresAsStored (lastChunk);
}

TEST (Concurrency, RestoringOnAWorkerWhileTheMessageThreadEdits)
{
    ScopedHome home;
    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    auto& p = harness.processor();

    // A chunk and a preset made by other instances.
    juce::MemoryBlock chunk;
    {
        TorvelAudioProcessor other;
        setValue (other, "salida", -6);
        setValue (other, "hi_calor", 12);
        other.getStateInformation (chunk);
    }
    const auto preset = Presets::getPresetsFolder().getChildFile ("Loud.tvpreset");
    {
        TorvelAudioProcessor other;
        setValue (other, "mid_calor", 18);
        ASSERT_TRUE (other.savePreset (preset));
    }

    AudioThread audio (p);
    std::thread restorer (
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                p.setStateInformation (chunk.getData(), (int) chunk.getSize());
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
            }
        });

    juce::Random random (5);
    for (int k = 0; k < 200; ++k)
    {
        switch (k % 5)
        {
            case 0: p.selectSetting (k % 2); break;
            case 1: p.undoManager.undo(); break;
            case 2: p.undoManager.redo(); break;
            case 3: p.loadPreset (preset); break;
            default:
                p.undoManager.beginNewTransaction();
                moveParameter (p, "entrada", random);
                break;
        }
        const auto name = p.getPresetName();
        EXPECT_TRUE (name.isEmpty() || name == "Loud") << name;
        runPendingMessages (1);
    }
    restorer.join();

    // Whatever ran last, one more restore leaves exactly the chunk's settings.
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (rawValue (p, "salida"), -6.0f);
    EXPECT_EQ (rawValue (p, "hi_calor"), 12.0f);
    EXPECT_EQ (rawValue (p, "mid_calor"), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
}
// The window's switches begin their undo steps under the lock a restoring host thread takes:
// clicking them while a worker restores states (which clears the history) shares nothing
// unsafely.
TEST (Concurrency, ClickingSwitchesWhileAWorkerRestores)
{
    ScopedHome home;
    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    auto& p = harness.processor();
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    TorvelAudioProcessorEditor editor (p);
    auto& content = editor.getContent();
    juce::Button* switches[] = { &content.clipButton, &content.deltaButton, &content.matchButton,
                                 &content.bandPanels[0]->getSoloButton() };

    std::atomic<bool> done { false };
    std::thread restorer (
        [&]
        {
            while (! done.load())
                p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        });
    for (int k = 0; k < 400; ++k)
    {
        switches[k % 4]->triggerClick();
        runPendingMessages (1);
    }
    done.store (true);
    restorer.join();

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (rawValue (p, "clip"), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
}

// The window reads meters, the analysis feed and parameters while the audio thread writes
// them; opening and closing it while audio runs must share nothing unsafely.
TEST (Concurrency, WindowOpenedAndClosedWhileAudioRuns)
{
    ScopedHome home;
    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    auto& p = harness.processor();
    AudioThread audio (p);

    // For three seconds and at least four windows (a sanitizer build opens them slowly).
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    for (int opened = 0; opened < 4 || juce::Time::getMillisecondCounter() < end; ++opened)
    {
        auto editor = std::make_unique<TorvelAudioProcessorEditor> (p);
        for (int tick = 0; tick < 5; ++tick)
        {
            editor->getContent().tick();
            auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 0.5f);
            runPendingMessages (1);
        }
        editor.reset();
    }
}
} // namespace
