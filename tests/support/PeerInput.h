#pragma once

#include "support/ProcessorHarness.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key events for any window on the virtual display (a dialog, a small tool window),
// entering through the window's peer as the system's events do, so that the framework routes
// them to whatever lies under the pointer or has the focus, modal states included.
namespace PeerInput
{
inline juce::int64 nextTime()
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    return time += 20;
}

inline void send (juce::Component& window, juce::Point<float> at, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                nextTime());
}

// A press and a release at a point given in the target's own coordinates.
inline void click (juce::Component& target, juce::Point<float> local)
{
    auto& window = *target.getTopLevelComponent();
    const auto at = window.getLocalPoint (&target, local);
    send (window, at, {});
    send (window, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (window, at, {});
    runPendingMessages (5);
}

inline void click (juce::Component& target)
{
    click (target, target.getLocalBounds().getCentre().toFloat());
}

// A press, a drag in small steps and a release, in the target's own coordinates.
inline void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 10)
{
    auto& window = *target.getTopLevelComponent();
    const auto start = window.getLocalPoint (&target, from), end = window.getLocalPoint (&target, to);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    send (window, start, {});
    send (window, start, left);
    for (int i = 1; i <= steps; ++i)
        send (window, start + (end - start) * ((float) i / (float) steps), left);
    send (window, end, {});
    runPendingMessages (5);
}

// A key pressed while this window is in front.
inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    if (auto* peer = window.getTopLevelComponent()->getPeer())
        peer->handleKeyPress (key);
    runPendingMessages (5);
}

// The top-level windows of one kind that are on the desktop now.
template <typename Kind> std::vector<Kind*> windowsOf()
{
    std::vector<Kind*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = dynamic_cast<Kind*> (desktop.getComponent (i)))
            found.push_back (c);
    return found;
}
// The one window of a kind on the desktop now, or null when there is none or more than one.
template <typename Kind> Kind* onlyWindowOf()
{
    const auto found = windowsOf<Kind>();
    return found.size() == 1 ? found[0] : nullptr;
}

// The button of a dialog that shows this text, or null.
inline juce::Button* buttonWithText (juce::Component& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}
} // namespace PeerInput
