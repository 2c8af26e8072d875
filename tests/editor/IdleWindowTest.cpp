// What the open window repaints on its own: nothing once silence has let the meters and the
// spectrum settle; with audio, only the displays whose drawing changed.

#include "DemoSignal.h"
#include "support/RepaintLog.h"
#include "support/WindowTest.h"

#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 528;
constexpr int blocksPerTick = 3; // 1584 samples: one 33 ms tick at 48 kHz

class IdleWindow : public WindowTest
{
protected:
    void open (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            setValue (processor, id, value);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        driver = std::make_unique<WindowDriver> (processor);
        log = std::make_unique<RepaintLog> (driver->window());
    }

    void TearDown() override
    {
        log.reset();
        WindowTest::TearDown();
    }

    // A tick's worth of audio from signal (channel, sample) and the tick itself.
    void tick (const std::function<float (int, int)>& signal, int ticks = 1)
    {
        juce::MidiBuffer midi;
        for (int t = 0; t < ticks; ++t)
        {
            for (int b = 0; b < blocksPerTick; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (ch, i, signal (ch, position + i));
                position += block;
                processor.processBlock (buffer, midi);
            }
            content().tick();
        }
    }

    // A component's bounds in window coordinates.
    juce::Rectangle<int> areaOf (juce::Component& c)
    {
        return driver->window().getLocalArea (&c, c.getLocalBounds());
    }

    static std::string describe (const std::vector<juce::Rectangle<int>>& areas)
    {
        juce::StringArray texts;
        for (const auto& a : areas)
            texts.add (a.toString());
        return texts.joinIntoString ("; ").toStdString();
    }

    std::unique_ptr<RepaintLog> log;
    juce::AudioBuffer<float> buffer { 2, block };
    int position = 0;
};

const auto silence = [] (int, int) { return 0.0f; };

TEST_F (IdleWindow, SilencePaintsNothingOnceMetersAndSpectrumHaveSettled)
{
    open ({ { "lo_calor", 9 }, { "mid_calor", 12 }, { "hi_calor", 6 }, { "levantar", 6 }, { "match", 1 } });
    const auto demo = makeDemoSignal (rate, 4.0);
    tick ([&] (int ch, int i) { return demo.getSample (ch, i % demo.getNumSamples()); }, 60);
    ASSERT_FALSE (log->isEmpty()) << "music moves the displays";

    // Eight seconds of silence: the held peaks fall away, the spectrum sinks below the plot, the
    // band dots go; the processor sleeps.
    tick (silence, 240);
    EXPECT_TRUE (processor.isAsleep());

    log->clear();
    tick (silence, 60);
    EXPECT_TRUE (log->isEmpty()) << describe (log->requests());
}

TEST_F (IdleWindow, AudioRepaintsOnlyWhatChanged)
{
    open ({ { "mid_calor", 12 } });
    auto& c = content();

    // A 1 kHz tone (the mid band) whose level steps every tick: the spectrum, the meters, the
    // status line and the dots move; nothing else does.
    int tickIndex = 0;
    const auto tone = [&] (int, int i)
    {
        const float level = tickIndex % 2 == 0 ? 0.2f : 0.3f;
        return level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
    };
    for (; tickIndex < 60; ++tickIndex)
        tick (tone);

    log->clear();
    for (int t = 0; t < 30; ++t, ++tickIndex)
        tick (tone);

    juce::RectangleList<int> changing;
    for (auto* part : std::initializer_list<juce::Component*> { &c.spectrumView, &c.inMeter, &c.outMeter })
        changing.add (areaOf (*part));
    changing.add (driver->window().getLocalArea (&c, TorvelContent::statusLineArea));
    std::array<juce::Rectangle<int>, 3> curves;
    for (int b = 0; b < 3; ++b)
        changing.add (curves[(size_t) b] = areaOf (c.bandPanels[(size_t) b]->getCurveView()));

    EXPECT_TRUE (log->outside (changing).empty()) << describe (log->outside (changing));

    // The curve views repaint the dot's old and new places, never the whole curve.
    int midDotRepaints = 0;
    for (const auto& a : log->requests())
        for (int b = 0; b < 3; ++b)
            if (curves[(size_t) b].intersects (a))
            {
                EXPECT_LE (a.getWidth(), 12) << "band " << b << ": " << a.toString();
                EXPECT_LE (a.getHeight(), 12) << "band " << b << ": " << a.toString();
                midDotRepaints += b == 1 ? 1 : 0;
            }
    EXPECT_GT (midDotRepaints, 0) << "the mid band's dot follows the level";

    const auto spectrum = areaOf (c.spectrumView);
    EXPECT_TRUE (std::any_of (log->requests().begin(), log->requests().end(),
                              [&] (const auto& a) { return spectrum.contains (a); }))
        << "the spectrum follows the tone";
}
} // namespace
