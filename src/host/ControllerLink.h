#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

namespace fam
{
// How the compact view's edits reach the host, with their gestures, from whichever thread the
// host calls the view on.
//
// The framework's VST3 wrapper tells the host about gestures and values only when they happen
// on the plug-in's message thread; from any other thread it drops the gestures and lets the
// value reach the host only through audio processing. On Linux the plug-in runs a message
// thread of its own until an editor window attaches to the host's run loop, and the host
// calls the view on its user-interface thread. So on the message thread an edit takes the
// framework's path (as an editor's knob does); on any other thread it does what the wrapper
// does on the message thread, right there: the edit controller takes the value (which passes
// it on to the processor) and the host's component handler is told with beginEdit,
// performEdit and endEdit.
//
// The edit controller is the wrapper's own: it registers itself as a listener of the
// processor, which passes every listener on to listenerAdded() and listenerRemoved().
class ControllerLink
{
public:
    ControllerLink() = default;
    ~ControllerLink();

    // The host's component handler as the client extensions receive it (kept with a
    // reference); used when the edit controller is not known.
    void setComponentHandler (Steinberg::FUnknown* handler);

    void listenerAdded (juce::AudioProcessorListener* listener) noexcept;
    void listenerRemoved (juce::AudioProcessorListener* listener) noexcept;

    void beginEdit (juce::AudioProcessorParameter& parameter);
    void setValue (juce::AudioProcessorParameter& parameter, float normalisedValue);
    void endEdit (juce::AudioProcessorParameter& parameter);

    // The number under which the wrapper publishes a parameter: the 31-multiplier hash of its
    // ID with the top bit cleared (its index for a parameter without an ID).
    static Steinberg::Vst::ParamID parameterId (const juce::AudioProcessorParameter& parameter);

    bool knowsEditController() const noexcept { return controller.load() != nullptr; }

private:
    // The handler to tell directly, or nullptr when the framework's path is the right one.
    Steinberg::Vst::IComponentHandler* directHandler() const;

    std::atomic<Steinberg::Vst::IEditController*> controller { nullptr };
    std::atomic<Steinberg::Vst::IComponentHandler*> givenHandler { nullptr };

    JUCE_DECLARE_NON_COPYABLE (ControllerLink)
};
} // namespace fam
