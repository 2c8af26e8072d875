/*
 * Implements the REAPER side of a compact embedded view. REAPER gets the embed interface through
 * queryIEditController, which hands out EmbeddedUI, and each embed_message call reaches
 * handleMessage, which dispatches to painting, size hints, mouse handling and embed counting.
 * paint renders the subclass's paintVista into a software image at REAPER's advisory scale and
 * copies its rows into REAPER's bitmap, skipping optional repaints while the state signature's
 * hash is unchanged. Mouse handling turns clicks, drags, double-clicks and wheel notches over a
 * control into begin, set and end edits through ControllerLink. A click elsewhere tries to open
 * the plug-in's floating window.
 */
#include "host/ReaperVista.h"

#include "host/ShiftKey.h"

#include <cstring>

namespace fam
{
namespace
{
bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    // Interface IDs are fixed-size byte arrays, so they are compared over their whole size.
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// FNV-1a over the signature's bytes.
std::uint64_t hashText (const juce::String& text) noexcept
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The loop stops at the first zero byte of the UTF-8 text.
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        h ^= (unsigned char) *p;
        h *= 0x100000001b3ull;
    }
    return h;
}

template <typename Function> Function lookUp (reaper::IReaperHostApplication& host, const char* name)
{
    // The untyped pointer the host returns for the name is cast to the caller's function type;
    // openPluginWindow checks each result for null before using it.
    return reinterpret_cast<Function> (host.getReaperApi (name));
}
} // namespace

//==============================================================================
Steinberg::tresult PLUGIN_API ReaperVista::EmbeddedUI::queryInterface (const Steinberg::TUID requested, void** obj)
{
    // A null out-pointer is rejected before anything is written or counted.
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    if (sameId (requested, reaper::embedInterfaceId))
    {
        // The reference is added before the pointer is handed out, so the caller owns one
        // reference and releases it.
        addRef();
        *obj = static_cast<reaper::IReaperUIEmbedInterface*> (this);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

reaper::TPtrInt PLUGIN_API ReaperVista::EmbeddedUI::embed_message (int msg, reaper::TPtrInt parm2,
                                                                   reaper::TPtrInt parm3)
{
    return vista.handleMessage (msg, parm2, parm3);
}

//==============================================================================
ReaperVista::ReaperVista (juce::String name)
    : pluginName (std::move (name))
{
}

ReaperVista::~ReaperVista() = default;

int32_t ReaperVista::queryIEditController (const Steinberg::TUID tuid, void** obj)
{
    // The same interface is also reachable through the client extensions, with the same reference
    // rule as queryInterface.
    if (sameId (tuid, reaper::embedInterfaceId))
    {
        embeddedUI.addRef();
        *obj = static_cast<reaper::IReaperUIEmbedInterface*> (&embeddedUI);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

void ReaperVista::setIComponentHandler (Steinberg::FUnknown* handler)
{
    // ControllerLink needs the host's handler so that begin, set and end edits reach the host.
    link.setComponentHandler (handler);
}

void ReaperVista::setIHostApplication (Steinberg::FUnknown* host)
{
    // Cleared first, so a host that does not offer REAPER's interface leaves no pointer from an
    // earlier call.
    hostApp = nullptr;
    void* obtained = nullptr;
    if (host != nullptr && host->queryInterface (reaper::hostApplicationId, &obtained) == Steinberg::kResultOk)
        hostApp = static_cast<reaper::IReaperHostApplication*> (obtained); // kept for the object's life
}

void ReaperVista::processorListenerAdded (juce::AudioProcessorListener* listener) noexcept
{
    link.listenerAdded (listener);
}

void ReaperVista::processorListenerRemoved (juce::AudioProcessorListener* listener) noexcept
{
    link.listenerRemoved (listener);
}

// The base view draws nothing, has no controls and an empty signature; a subclass overrides these
// hooks.
void ReaperVista::paintVista (juce::Graphics&, juce::Rectangle<float>) {}

std::vector<VistaControl> ReaperVista::getControls (juce::Rectangle<float>)
{
    return {};
}

juce::String ReaperVista::getStateSignature()
{
    return {};
}

void ReaperVista::embeddingChanged (int) {}

int ReaperVista::getMinimumWidth()
{
    // Reported to REAPER as the minimum width in the size hints.
    return 40;
}

//==============================================================================
reaper::TPtrInt ReaperVista::handleMessage (int msg, reaper::TPtrInt parm2, reaper::TPtrInt parm3)
{
    namespace m = reaper::message;

    switch (msg)
    {
        // Answering 1 tells REAPER that this plug-in supports embedding.
        case m::querySupport: return 1;

        case m::embeddingBegins:
            // The view may be embedded in more than one place at once, so embeddings are counted
            // and the subclass is told each change.
            ++embedCount;
            embeddingChanged (+1);
            return 0;

        case m::embeddingEnds:
            // An end without a matching begin does not push the count below zero.
            if (embedCount > 0)
            {
                --embedCount;
                embeddingChanged (-1);
            }
            // A drag is ended only when no embedding remains, so a captured parameter cannot
            // outlive every view.
            if (embedCount == 0)
                endDrag();
            return 0;

        case m::paint:
            return paint (reinterpret_cast<reaper::EmbedBitmap*> (parm2),
                          reinterpret_cast<const reaper::EmbedDrawInfo*> (parm3));

        case m::sizeHints:
            // A null hints pointer returns 0, leaving REAPER's own size hints in place.
            if (parm3 == 0)
                return 0;
            fillSizeHints (*reinterpret_cast<reaper::EmbedSizeHints*> (parm3));
            return 1;

        case m::mouseMove:
        case m::leftButtonDown:
        case m::leftButtonUp:
        case m::leftDoubleClick:
        case m::mouseWheel:
            // Mouse messages carry their position and size in the draw info; without it nothing is
            // handled.
            if (parm3 == 0)
                return 0;
            return mouseMessage (msg, *reinterpret_cast<const reaper::EmbedDrawInfo*> (parm3));

        default: return 0;
    }
}

void ReaperVista::fillSizeHints (reaper::EmbedSizeHints& hints)
{
    hints.preferredAspect = preferredAspect;
    hints.minimumAspect = minimumAspect;
    // The minimum width comes from the virtual hook so that a subclass can change it; the other
    // hints are fixed constants.
    hints.minimumWidth = getMinimumWidth();
    hints.minimumHeight = minimumHeight;
    hints.maximumWidth = maximumWidth;
    hints.maximumHeight = maximumHeight;
}

//==============================================================================
reaper::TPtrInt ReaperVista::paint (reaper::EmbedBitmap* bitmap, const reaper::EmbedDrawInfo* info)
{
    if (bitmap == nullptr || info == nullptr)
        return 0;

    const int width = bitmap->getWidth();
    const int height = bitmap->getHeight();
    auto* bits = bitmap->getBits();
    const int rowSpan = bitmap->getRowSpan();
    // A row span shorter than a row would make rows overlap: such a bitmap is not drawn into.
    if (width <= 0 || height <= 0 || bits == nullptr || rowSpan < width)
        return 0;

    // The advisory scale arrives in 256ths: 512 means 2.0, and any value below 1 is treated as 1.
    // A 300 by 100 bitmap at 2.0 gives a 150 by 50 view.
    const auto advisory = (float) bitmap->Extended (reaper::bitmapAdvisoryScale, nullptr) / 256.0f;
    scale = advisory > 1.0f ? advisory : 1.0f;
    viewBounds = { 0.0f, 0.0f, (float) width / scale, (float) height / scale };

    // The bitmap's size and the capture state are appended, so a resize or the start or end of a
    // drag repaints even when the subclass's signature is unchanged.
    const auto signature = getStateSignature()
                           + juce::String::formatted ("|%d|%d|%d", width, height, captured != nullptr ? 1 : 0);
    const auto hash = hashText (signature);
    // Only optional draws are skipped; a required draw always paints and records its hash.
    if ((info->flags & reaper::drawFlagOptional) != 0 && hash == lastSignature)
        return 0;
    lastSignature = hash;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The Graphics object is scoped so that all drawing is finished before the pixels are
        // read.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintVista (g, viewBounds);
    }

    // The image's pixels and the bitmap's share one byte order.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // A flipped bitmap stores its bottom row first, so image row y goes to bitmap row height - 1 -
    // y.
    const bool bottomUp = bitmap->isFlipped();
    for (int y = 0; y < height; ++y)
    {
        const int row = bottomUp ? height - 1 - y : y;
        // rowSpan is compared with the width above, so it counts pixels; each row copies width
        // pixels of four bytes.
        std::memcpy (bits + (size_t) row * (size_t) rowSpan, pixels.getLinePointer (y),
                     (size_t) width * sizeof (unsigned int));
    }
    return 1;
}

//==============================================================================
VistaControl ReaperVista::hitTest (juce::Rectangle<float> bounds, juce::Point<float> point)
{
    // The first control with a parameter under the point is returned, so earlier controls win
    // where areas overlap.
    for (const auto& control : getControls (bounds))
        if (control.parameter != nullptr && control.bounds.contains (point))
            return control;
    return {};
}

reaper::TPtrInt ReaperVista::mouseMessage (int msg, const reaper::EmbedDrawInfo& info)
{
    namespace m = reaper::message;

    // Mouse positions arrive in bitmap pixels and are divided by the scale to match the view's
    // coordinates.
    const juce::Point<float> mouse { (float) info.mouseX / scale, (float) info.mouseY / scale };
    // Before the first paint the view bounds are empty, so they are derived from the draw info's
    // size instead.
    const auto bounds = ! viewBounds.isEmpty() ? viewBounds
                                               : juce::Rectangle<float> (0.0f, 0.0f, (float) info.width / scale,
                                                                         (float) info.height / scale);
    const bool fine = isShiftHeldNow();

    switch (msg)
    {
        case m::leftButtonDown:
        {
            const auto control = hitTest (bounds, mouse);
            if (control.parameter == nullptr)
            {
                // A click outside every control is reported as handled whether or not a window
                // opens.
                openPluginWindow();
                return reaper::mouseHandled;
            }

            // Any earlier drag is ended first, so each edit gesture is closed before a new one
            // begins.
            endDrag();
            link.beginEdit (*control.parameter);
            captured = control.parameter;
            dragStartY = mouse.y;
            dragStartValue = captured->getValue();
            dragFine = fine;
            return reaper::mouseHandled;
        }

        case m::mouseMove:
        {
            if (captured == nullptr)
                return 0;

            // When Shift is pressed or released during a drag, the start point and value are
            // reset, so the change in sensitivity does not make the value jump.
            if (fine != dragFine)
            {
                dragFine = fine;
                dragStartY = mouse.y;
                dragStartValue = captured->getValue();
            }

            // A full range takes 200 pixels, or 2000 with Shift: moving up 50 pixels from 0.3
            // gives 0.55, or 0.325 with Shift.
            const float pixels = dragPixelsForRange * (fine ? fineDragFactor : 1.0f);
            const float value = juce::jlimit (0.0f, 1.0f, dragStartValue + (dragStartY - mouse.y) / pixels);
            link.setValue (*captured, value);
            return reaper::mouseHandled;
        }

        case m::leftButtonUp:
            // Button releases and moves without a capture return 0 and are left to the host.
            if (captured == nullptr)
                return 0;
            endDrag();
            return reaper::mouseHandled;

        case m::leftDoubleClick:
        {
            const auto control = hitTest (bounds, mouse);
            if (control.parameter == nullptr)
                return 0;

            endDrag();
            link.beginEdit (*control.parameter);
            // The reset to the default is wrapped in its own begin and end so that the host
            // records it as one edit.
            link.setValue (*control.parameter, control.parameter->getDefaultValue());
            link.endEdit (*control.parameter);
            return reaper::mouseHandled;
        }

        case m::mouseWheel:
        {
            // Each notch is 120 units, so -240 is two notches down.
            const float notches = (float) info.mouseWheel / 120.0f;
            const auto control = hitTest (bounds, mouse);
            if (control.parameter == nullptr || notches == 0.0f)
                return 0;

            auto& parameter = *control.parameter;
            const auto& range = parameter.getNormalisableRange();
            const float step = fine ? control.fineWheelStep : control.wheelStep;
            // The step is applied in the parameter's own units: a MIX of 40 with a step of 1 and
            // two notches gives 42, which is then clamped, snapped and normalised.
            const float current = parameter.convertFrom0to1 (parameter.getValue());
            const float target = range.snapToLegalValue (
                juce::jlimit (range.start, range.end, current + step * notches));

            link.beginEdit (parameter);
            link.setValue (parameter, parameter.convertTo0to1 (target));
            link.endEdit (parameter);
            return reaper::mouseHandled;
        }

        default: return 0;
    }
}

void ReaperVista::endDrag()
{
    // Does nothing when no drag is active, so it can be called from several paths.
    if (captured == nullptr)
        return;
    link.endEdit (*captured);
    captured = nullptr;
}

//==============================================================================
void ReaperVista::openPluginWindow()
{
    if (hostApp == nullptr)
        return;

    // The track whose panel holds this view.
    auto* track = static_cast<reaper::MediaTrack*> (hostApp->getReaperParent (reaper::parentTrack));
    const auto getCount = lookUp<reaper::TrackFxGetCount> (*hostApp, "TrackFX_GetCount");
    const auto getRecCount = lookUp<reaper::TrackFxGetRecCount> (*hostApp, "TrackFX_GetRecCount");
    const auto getConfig = lookUp<reaper::TrackFxGetNamedConfigParm> (*hostApp, "TrackFX_GetNamedConfigParm");
    const auto show = lookUp<reaper::TrackFxShow> (*hostApp, "TrackFX_Show");
    if (track == nullptr || getCount == nullptr || getRecCount == nullptr || getConfig == nullptr || show == nullptr)
        return;

    juce::Array<int> indices;
    // Normal effects come first, then the record chain at its offset, so a match in either chain
    // can be shown.
    for (int i = 0, n = getCount (track); i < n; ++i)
        indices.add (i);
    for (int i = 0, n = getRecCount (track); i < n; ++i)
        indices.add (reaper::recordChainOffset + i);

    const auto name = pluginName.toStdString();
    int found = -1;
    int matches = 0;
    for (const int index : indices)
    {
        char ident[1024] = {};
        if (! getConfig (track, index, "fx_ident", ident, (int) sizeof (ident)) || ident[0] == 0)
            return; // the effects cannot be told apart: open nothing
        // Terminated again in case the host filled the whole buffer.
        ident[sizeof (ident) - 1] = 0;

        // An instance matches when the plug-in's name appears anywhere in its identifier.
        if (std::strstr (ident, name.c_str()) != nullptr)
        {
            found = index;
            ++matches;
        }
    }

    // With several instances on the track the view cannot tell which one it belongs to.
    if (matches == 1)
        show (track, found, reaper::showFloating);
}
} // namespace fam
