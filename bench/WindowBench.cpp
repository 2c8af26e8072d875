// The plug-in window's cost on the message thread: opening it, one timer tick, a full paint.

#include "core/TorvelAudioProcessor.h"
#include "editor/TorvelAudioProcessorEditor.h"

#include "DemoSignal.h"
#include "support/MessagePump.h"
#include "support/RepaintLog.h"
#include "support/VirtualDisplay.h"

#include "RunBenchmarks.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <time.h>


namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// A prepared processor with every band driven, so that the window has readings to show.
struct BusyProcessor
{
    BusyProcessor()
    {
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "lo_calor", 12.0f }, { "mid_calor", 12.0f }, { "hi_calor", 12.0f }, { "levantar", 6.0f } })
            if (auto* p = processor.parameters.getParameter (id))
                p->setValueNotifyingHost (p->convertTo0to1 (value));
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    // Audio worth one 33 ms tick (1584 samples at 48 kHz), as a host would send it.
    void playOneTick()
    {
        juce::MidiBuffer midi;
        for (int done = 0; done < 1584; done += 264)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 264; ++i)
                    audio.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (phase + i)) + 0.1f * random.nextFloat());
            phase += 264;
            processor.processBlock (audio, midi);
        }
    }

    TorvelAudioProcessor processor;
    juce::AudioBuffer<float> audio { 2, 264 };
    juce::Random random { 1 };
    long phase = 0;
};

// Constructing the window until its first paint is done.
void openWindow (benchmark::State& state)
{
    BusyProcessor busy;
    for (auto _ : state)
    {
        TorvelAudioProcessorEditor editor (busy.processor);
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (openWindow)->Unit (benchmark::kMillisecond);

// One timer tick. Argument 0: no audio since the last tick (meters and header only);
// 1: draining 33 ms of audio into the spectrum, with its frames, points and panels.
void timerTick (benchmark::State& state)
{
    BusyProcessor busy;
    TorvelAudioProcessorEditor editor (busy.processor);
    auto& content = editor.getContent();
    content.tick();
    for (auto _ : state)
    {
        if (state.range (0) == 1)
        {
            state.PauseTiming();
            busy.playOneTick();
            state.ResumeTiming();
        }
        content.tick();
    }
}
BENCHMARK (timerTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// A full paint of the window into an image, at scale 1 and 2.
void fullPaint (benchmark::State& state)
{
    BusyProcessor busy;
    TorvelAudioProcessorEditor editor (busy.processor);
    const int scale = (int) state.range (0);
    editor.setSize (1000 * scale, 672 * scale);
    for (int i = 0; i < 20; ++i)
    {
        busy.playOneTick();
        editor.getContent().tick();
    }
    for (auto _ : state)
    {
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (fullPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
// The share of the message thread the open window takes in a session: the window on the
// display, audio on a thread of its own in real time, the message loop running as a host's
// would. Argument 0: digital silence, measured once the meters and the spectrum have settled
// (and the processor sleeps); 1: the demo music. Reported as the message thread's CPU time per
// second of wall time, with the repaints the window asked for per second.
void messageThreadShare (benchmark::State& state)
{
    const bool music = state.range (0) != 0;
    BusyProcessor busy;
    TorvelAudioProcessorEditor editor (busy.processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto demo = makeDemoSignal (rate, 8.0);

    std::atomic<bool> stop { false };
    std::thread audio (
        [&]
        {
            // Real time: one 512-sample block every 10.7 ms.
            auto next = std::chrono::steady_clock::now();
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, block);
            for (int position = 0; ! stop.load(); position = (position + block) % (demo.getNumSamples() - block))
            {
                for (int ch = 0; ch < 2; ++ch)
                    if (music)
                        buffer.copyFrom (ch, 0, demo, ch, position, block);
                    else
                        buffer.clear (ch, 0, block);
                busy.processor.processBlock (buffer, midi);
                next += std::chrono::microseconds (10667);
                std::this_thread::sleep_until (next);
            }
        });

    const auto threadSeconds = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    };
    pumpMessagesFor (8000.0); // settling: held peaks fall away, the spectrum sinks below the plot

    RepaintLog repaints (editor);
    double share = 0.0, seconds = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = threadSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        pumpMessagesFor (5000.0); // the message loop as a host runs it
        seconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        share = (threadSeconds() - cpuBefore) / seconds;
    }
    stop.store (true);
    audio.join();
    state.counters["messageThreadShare"] = share;
    state.counters["repaintsPerSecond"] = (double) repaints.requests().size() / seconds;
    state.SetLabel (music ? "demo music" : "silence, settled");
    editor.removeFromDesktop();
}
BENCHMARK (messageThreadShare)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    prepareVirtualDisplay();
    return runBenchmarks (argc, argv);
}
