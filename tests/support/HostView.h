#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <vector>

// The parameter gestures and value changes a host sees, in order. Hosts recording automation in
// touch or latch mode take a change only while its parameter's gesture is open.
struct HostView : juce::AudioProcessorListener
{
    enum class Kind
    {
        begin,
        change,
        end
    };
    struct Event
    {
        Kind kind;
        int index;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changes.addIfNotAlreadyThere (index);
        events.push_back ({ Kind::change, index });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        begins.add (index);
        events.push_back ({ Kind::begin, index });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ends.add (index);
        events.push_back ({ Kind::end, index });
    }

    // Every change arrived inside an open gesture of its parameter, and every gesture ended.
    bool everyChangeInsideAGesture() const
    {
        std::multiset<int> open;
        for (const auto& e : events)
        {
            if (e.kind == Kind::begin)
                open.insert (e.index);
            else if (e.kind == Kind::end)
            {
                const auto it = open.find (e.index);
                if (it == open.end())
                    return false;
                open.erase (it);
            }
            else if (open.count (e.index) == 0)
                return false;
        }
        return open.empty();
    }

    void clear()
    {
        begins.clear();
        ends.clear();
        changes.clear();
        events.clear();
    }

    juce::Array<int> begins, ends, changes; // changes: each parameter once
    std::vector<Event> events;
};
