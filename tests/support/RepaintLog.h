#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Every repaint a window asks for, in the window's coordinates: a repaint anywhere inside a
// component travels up through its parents, and the top-level component hands it to its cached
// image (this log) before its peer. Attach it to the top-level component; the component owns
// the hook and the log outlives neither.
class RepaintLog
{
public:
    explicit RepaintLog (juce::Component& topLevel)
        : window (topLevel)
    {
        window.setCachedComponentImage (new Hook (*this));
        clear();
    }

    ~RepaintLog() { window.setCachedComponentImage (nullptr); }

    void clear() { areas.clear(); }
    bool isEmpty() const { return areas.empty(); }
    const std::vector<juce::Rectangle<int>>& requests() const { return areas; }

    // The requests that reach outside the given areas (in window coordinates).
    std::vector<juce::Rectangle<int>> outside (const juce::RectangleList<int>& allowed) const
    {
        std::vector<juce::Rectangle<int>> stray;
        for (const auto& a : areas)
            if (! allowed.containsRectangle (a))
                stray.push_back (a);
        return stray;
    }

private:
    struct Hook : juce::CachedComponentImage
    {
        explicit Hook (RepaintLog& l)
            : log (l)
        {
        }
        void paint (juce::Graphics&) override {} // a top-level component paints through its peer
        bool invalidateAll() override
        {
            log.areas.push_back (log.window.getLocalBounds());
            return true;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            log.areas.push_back (area);
            return true;
        }
        void releaseResources() override {}

        RepaintLog& log;
    };

    juce::Component& window;
    std::vector<juce::Rectangle<int>> areas;
};
