#pragma once

#include "core/TorvelAudioProcessor.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "support/ProcessorHarness.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window on the virtual display, driven as a user drives it: mouse events enter
// through the window's peer, so the framework routes them to whatever lies under the pointer
// with the modifiers held at that moment.
class WindowDriver
{
public:
    explicit WindowDriver (TorvelAudioProcessor& processor)
        : editor (std::make_unique<TorvelAudioProcessorEditor> (processor))
    {
        editor->setOpaque (true);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        // Focused, so that the process counts as the foreground one (hints show only then).
        editor->toFront (true);
        runPendingMessages (30);
    }

    ~WindowDriver()
    {
        editor->removeFromDesktop();
        editor.reset();
    }

    TorvelAudioProcessorEditor& window() { return *editor; }
    TorvelContent& content() { return editor->getContent(); }

    // The centre of a component, in window coordinates.
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // A point given in a component's own coordinates, in window coordinates.
    juce::Point<float> pointIn (juce::Component& c, juce::Point<float> local) const
    {
        return editor->getLocalPoint (&c, local);
    }

    void move (juce::Point<float> at, juce::ModifierKeys mods = {}) { send (at, mods); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> at, juce::ModifierKeys mods = {}) { send (at, mods.withoutMouseButtons()); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        move (at, mods);
        press (at, mods);
        release (at, mods);
        runPendingMessages (1);
    }

    void doubleClick (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        click (at, mods);
        time += 50; // well within the double-click interval
        press (at, mods);
        release (at, mods);
        runPendingMessages (5);
        time += 1000; // the next click starts afresh
    }

    // A press, a drag in small steps and a release.
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {}, int steps = 20)
    {
        move (from, mods);
        press (from, mods);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps), mods);
        release (to, mods);
        runPendingMessages (1);
    }

    void typeKey (const juce::KeyPress& key)
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->keyPressed (key);
    }

    // Keys as the system delivers them to the window: to whatever has the keyboard focus.
    void pressKey (const juce::KeyPress& key)
    {
        editor->getPeer()->handleKeyPress (key);
        runPendingMessages (1);
    }

    // A text typed key by key, then Return.
    void typeAndReturn (const juce::String& text)
    {
        for (const auto ch : text)
            pressKey (juce::KeyPress ((int) ch, {}, ch));
        pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        runPendingMessages (5);
    }

    // One notch of the mouse wheel (up for a positive delta) at a point.
    void wheel (juce::Point<float> at, float deltaY = 1.0f)
    {
        time += 20;
        const juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time, details);
        runPendingMessages (1);
    }

    // Lets time pass between two events, as far as the window can tell.
    void wait (int milliseconds) { time += milliseconds; }

private:
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        time += 20;
        juce::ModifierKeys::currentModifiers = mods;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, time);
    }

    std::unique_ptr<TorvelAudioProcessorEditor> editor;
    juce::int64 time = juce::Time::currentTimeMillis();
};
