#pragma once

#include "host/ControllerLink.h"
#include "host/ReaperApi.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace fam
{
// One draggable area of the compact view.
struct VistaControl
{
    juce::Rectangle<float> bounds;
    juce::RangedAudioParameter* parameter = nullptr;
    float wheelStep = 1.0f; // in the parameter's own units per wheel notch
    float fineWheelStep = 0.1f;
};

// The compact view REAPER embeds in its track and mixer panels, on the protocol side: the
// interface queries that reach the processor's VST3 client extensions, the message entry,
// painting into REAPER's bitmaps with scaling and change detection, dragging, double-click and
// wheel on the controls, and opening the plug-in's window. A subclass supplies the content
// through the virtual hooks.
//
// REAPER calls the message entry on its user-interface thread, which on Linux is not the
// plug-in's message thread until an editor window has attached to the host's run loop.
// Nothing here waits for the message thread; edits reach the host through ControllerLink.
class ReaperVista : public juce::VST3ClientExtensions
{
public:
    // The object handed to REAPER. Its reference count is its own; reaching zero deletes
    // nothing, since it lives as long as its ReaperVista.
    class EmbeddedUI : public reaper::IReaperUIEmbedInterface
    {
    public:
        explicit EmbeddedUI (ReaperVista& owner) noexcept
            : vista (owner)
        {
        }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount; }
        Steinberg::uint32 PLUGIN_API release() override { return --refCount; }
        reaper::TPtrInt PLUGIN_API embed_message (int msg, reaper::TPtrInt parm2, reaper::TPtrInt parm3) override;

        Steinberg::uint32 referenceCount() const noexcept { return refCount.load(); }

    private:
        ReaperVista& vista;
        std::atomic<Steinberg::uint32> refCount { 1 };
    };

    explicit ReaperVista (juce::String pluginName);
    ~ReaperVista() override;

    // Client extensions.
    int32_t queryIEditController (const Steinberg::TUID tuid, void** obj) override;
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
    void setIHostApplication (Steinberg::FUnknown* host) override;

    // The processor passes on every listener registration (see ControllerLink).
    void processorListenerAdded (juce::AudioProcessorListener* listener) noexcept;
    void processorListenerRemoved (juce::AudioProcessorListener* listener) noexcept;

    // Hooks for the content.
    virtual void paintVista (juce::Graphics& g, juce::Rectangle<float> bounds);
    virtual std::vector<VistaControl> getControls (juce::Rectangle<float> bounds);
    virtual juce::String getStateSignature();
    virtual void embeddingChanged (int delta);
    virtual int getMinimumWidth();

    // The message entry, as EmbeddedUI receives it.
    reaper::TPtrInt handleMessage (int msg, reaper::TPtrInt parm2, reaper::TPtrInt parm3);

    EmbeddedUI& getEmbeddedUI() noexcept { return embeddedUI; }
    const juce::String& getPluginName() const noexcept { return pluginName; }

    // The first control under a point (with a parameter), else an empty control.
    VistaControl hitTest (juce::Rectangle<float> bounds, juce::Point<float> point);

    static constexpr int preferredAspect = 0x30000; // 3 : 1, 16.16 fixed point
    static constexpr int minimumAspect = 0x8000;    // 1 : 2
    static constexpr int minimumHeight = 20;
    static constexpr int maximumWidth = 400;
    static constexpr int maximumHeight = 200;
    static constexpr float dragPixelsForRange = 200.0f;
    static constexpr float fineDragFactor = 10.0f;

protected:
    // The parameter being dragged, if any.
    juce::RangedAudioParameter* getCaptured() const noexcept { return captured; }

private:
    reaper::TPtrInt paint (reaper::EmbedBitmap* bitmap, const reaper::EmbedDrawInfo* info);
    reaper::TPtrInt mouseMessage (int msg, const reaper::EmbedDrawInfo& info);
    void fillSizeHints (reaper::EmbedSizeHints& hints);
    void openPluginWindow();
    void endDrag();

    juce::String pluginName;
    EmbeddedUI embeddedUI { *this };
    ControllerLink link;
    reaper::IReaperHostApplication* hostApp = nullptr;

    juce::RangedAudioParameter* captured = nullptr;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    bool dragFine = false;
    std::uint64_t lastSignature = 0;
    float scale = 1.0f;
    juce::Rectangle<float> viewBounds;
    int embedCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ReaperVista)
};
} // namespace fam
