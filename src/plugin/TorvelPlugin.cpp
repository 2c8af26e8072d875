/*
 * Joins the processor to its editor and to the REAPER view. The view is made on the first request
 * for the extensions and then answers every VST3 query and receives the host's handler and
 * application. Listener changes reach the view only while it exists, so it can find the wrapper's
 * edit controller.
 */
#include "plugin/TorvelPlugin.h"

#include "core/Identity.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "host/ReaperEmbed.h"

TorvelPlugin::TorvelPlugin() = default;

TorvelPlugin::~TorvelPlugin()
{
    reaperEmbed.reset(); // before the processor it reads goes
}

juce::AudioProcessorEditor* TorvelPlugin::createEditor()
{
    return new TorvelAudioProcessorEditor (*this);
}

juce::VST3ClientExtensions* TorvelPlugin::getVST3ClientExtensions()
{
    // Made once, so every query and handler hand-over reaches the same object, whichever call
    // comes first.
    if (reaperEmbed == nullptr)
        reaperEmbed = std::make_unique<ReaperEmbed> (Identity::pluginName, *this);
    return reaperEmbed.get();
}

int32_t TorvelPlugin::queryIEditController (const Steinberg::TUID tuid, void** obj)
{
    return getVST3ClientExtensions()->queryIEditController (tuid, obj);
}

int32_t TorvelPlugin::queryIAudioProcessor (const Steinberg::TUID tuid, void** obj)
{
    return getVST3ClientExtensions()->queryIAudioProcessor (tuid, obj);
}

void TorvelPlugin::setIComponentHandler (Steinberg::FUnknown* handler)
{
    getVST3ClientExtensions()->setIComponentHandler (handler);
}

void TorvelPlugin::setIHostApplication (Steinberg::FUnknown* host)
{
    getVST3ClientExtensions()->setIHostApplication (host);
}

void TorvelPlugin::addListener (juce::AudioProcessorListener* listener)
{
    TorvelAudioProcessor::addListener (listener);
    // A listener added before the view exists is not reported to it.
    if (reaperEmbed != nullptr)
        reaperEmbed->processorListenerAdded (listener);
}

void TorvelPlugin::removeListener (juce::AudioProcessorListener* listener)
{
    // The view lets go of the listener before the processor drops it, the reverse order of
    // addListener.
    if (reaperEmbed != nullptr)
        reaperEmbed->processorListenerRemoved (listener);
    TorvelAudioProcessor::removeListener (listener);
}

// The framework's entry point: a new plug-in for each instance a host creates.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvelPlugin();
}
