// The cost of the block that carries an event, against the median of its neighbours: every
// parameter jumping to the far end of its range, a preset load, an A/B switch, the first block
// after prepare and the first block after waking from silence. 48 kHz, block 512, the busy
// setting at x1 and x4, blocks of noise timed one by one in CPU time of the thread.
//
// Each repetition times 8 blocks, applies the event (as the message thread would, untimed),
// times the block that carries it and 8 more, then undoes the event and lets everything settle
// untimed. "ratio": the event's block over the median of its 16 neighbours; "next": the larger
// of the two blocks after it over the same median (a 20 ms ramp or a 10 ms fade reaches into
// them); "vsBefore": the event's block over the median of the 8 before it (a quality change
// runs another engine after it); "blockUs": the median neighbour. Each figure is the median over the repetitions,
// which keeps out most of the noise of a shared machine.

#include "BusySetting.h"
#include "core/TorvelAudioProcessor.h"

#include "RunBenchmarks.h"
#include "ThreadTime.h"

#include <algorithm>
#include <functional>
#include <vector>


namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int neighbours = 8;
constexpr int settleBlocks = 16;
constexpr int repetitions = 31;

void setRaw (TorvelAudioProcessor& p, const juce::String& id, float value)
{
    if (auto* param = p.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// The busy setting with other curve types, stereo modes and amounts: what a preset or the
// other A/B slot brings.
void applyVariation (TorvelAudioProcessor& p)
{
    const std::pair<const char*, float> values[] = {
        { "lo_tipo", 4 },   { "mid_tipo", 7 },   { "hi_tipo", 1 },    { "lo_modo", 1 },  { "mid_modo", 2 },
        { "hi_modo", 3 },   { "lo_calor", 6 },   { "mid_calor", 18 }, { "hi_calor", 9 }, { "mid_fundir", 80 },
        { "hi_par", 60 },   { "dureza", 70 },    { "levantar", 3 },   { "xlow", 250 },   { "mid_from", 300 },
        { "mid_to", 5000 }, { "xhigh", 6000 },   { "entrada", 4 },    { "mezcla", 70 },  { "lo_sub", 20 },
    };
    for (const auto& [id, value] : values)
        setRaw (p, id, value);
}

// An instance at a quality with the busy setting, fed noise block by block.
struct Session
{
    explicit Session (int quality)
    {
        setRaw (processor, "calidad", (float) quality);
        applyBusySetting (processor);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);

        juce::Random random (11);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

        // Slot B and a preset file hold the variation; slot A and the base preset the busy setting.
        processor.savePreset (base.getFile());
        processor.selectSetting (1);
        applyVariation (processor);
        processor.savePreset (variation.getFile());
        processor.selectSetting (0);
        run (4 * settleBlocks);
    }

    // Processes one block of noise (or silence) and returns its time in seconds.
    double play (bool silent = false)
    {
        for (int ch = 0; ch < 2; ++ch)
            if (silent)
                buffer.clear (ch, 0, block);
            else
                buffer.copyFrom (ch, 0, noise, ch, position, block);
        position = (position + block) % (noise.getNumSamples() - block);

        const double began = threadSeconds();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return threadSeconds() - began;
    }

    void run (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            play();
    }

    TorvelAudioProcessor processor;
    juce::AudioBuffer<float> noise { 2, 1 << 16 };
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
    int position = 0;
    juce::TemporaryFile base { ".tvpreset" }, variation { ".tvpreset" };
};

struct Event
{
    juce::String name;
    std::function<void (Session&)> apply, undo;
};

std::vector<Event> events()
{
    std::vector<Event> list;

    // Every parameter from its busy value to the far end of its range.
    TorvelAudioProcessor reference;
    applyBusySetting (reference);
    for (auto* parameter : reference.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        const float before = ranged->getValue();
        const float after = before < 0.5f ? 1.0f : 0.0f;
        const auto setTo = [id] (float normalised)
        {
            return [id, normalised] (Session& s)
            {
                if (auto* p = s.processor.parameters.getParameter (id))
                    p->setValueNotifyingHost (normalised);
            };
        };
        list.push_back ({ id, setTo (after), setTo (before) });
    }

    list.push_back ({ "preset load", [] (Session& s) { s.processor.loadPreset (s.variation.getFile()); },
                      [] (Session& s) { s.processor.loadPreset (s.base.getFile()); } });
    list.push_back ({ "A/B switch", [] (Session& s) { s.processor.selectSetting (1); },
                      [] (Session& s) { s.processor.selectSetting (0); } });
    list.push_back ({ "first block after prepare", [] (Session& s) { s.processor.prepareToPlay (rate, block); },
                      [] (Session&) {} });
    list.push_back ({ "first block after waking",
                      [] (Session& s)
                      {
                          for (int i = 0; i < 2000 && ! s.processor.isAsleep(); ++i)
                              s.play (true);
                      },
                      [] (Session&) {} });
    return list;
}

void blockCost (benchmark::State& state, int quality, Event event)
{
    Session session (quality);
    std::vector<double> ratios, nexts, medians, againstBefore;
    bool neverAsleep = false;

    for (auto _ : state)
        for (int r = 0; r < repetitions; ++r)
        {
            std::vector<double> around;
            for (int i = 0; i < neighbours; ++i)
                around.push_back (session.play());

            event.apply (session);
            neverAsleep = neverAsleep || (event.name.contains ("waking") && ! session.processor.isAsleep());
            const double carrying = session.play();

            double next = 0.0;
            for (int i = 0; i < neighbours; ++i)
            {
                const double t = session.play();
                if (i < 2)
                    next = std::max (next, t);
                around.push_back (t);
            }

            event.undo (session);
            session.run (settleBlocks);

            const double m = median (around);
            againstBefore.push_back (carrying / median ({ around.begin(), around.begin() + neighbours }));
            ratios.push_back (carrying / m);
            nexts.push_back (next / m);
            medians.push_back (m);
        }

    if (neverAsleep)
        state.SkipWithError ("the processor did not fall asleep on silence");
    state.counters["ratio"] = median (ratios);
    state.counters["next"] = median (nexts);
    state.counters["vsBefore"] = median (againstBefore);
    state.counters["blockUs"] = 1.0e6 * median (medians);
    state.SetLabel (("x" + juce::String (1 << quality) + " busy: " + event.name).toStdString());
}
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarks (argc, argv,
                          []
                          {
                              for (int quality : { 0, 2 })
                                  for (auto& event : events())
                                      benchmark::RegisterBenchmark (
                                          ("blockCost/x" + std::to_string (1 << quality) + "/" + event.name.toStdString())
                                              .c_str(),
                                          [quality, event] (benchmark::State& state) { blockCost (state, quality, event); })
                                          ->Iterations (1)
                                          ->Unit (benchmark::kMicrosecond);
                          });
}
