#include "host/ControllerLink.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

namespace fam
{
ControllerLink::~ControllerLink()
{
    if (auto* handler = givenHandler.exchange (nullptr))
        handler->release();
}

void ControllerLink::setComponentHandler (Steinberg::FUnknown* handler)
{
    Steinberg::Vst::IComponentHandler* obtained = nullptr;
    if (handler != nullptr
        && handler->queryInterface (Steinberg::Vst::IComponentHandler_iid, reinterpret_cast<void**> (&obtained))
               != Steinberg::kResultOk)
        obtained = nullptr;

    if (auto* previous = givenHandler.exchange (obtained))
        previous->release();
}

void ControllerLink::listenerAdded (juce::AudioProcessorListener* listener) noexcept
{
    // Only the VST3 wrapper's edit controller is both a processor listener and an edit
    // controller.
    if (auto* editController = dynamic_cast<Steinberg::Vst::IEditController*> (listener))
        controller.store (editController);
}

void ControllerLink::listenerRemoved (juce::AudioProcessorListener* listener) noexcept
{
    if (auto* editController = dynamic_cast<Steinberg::Vst::IEditController*> (listener))
    {
        auto* expected = editController;
        controller.compare_exchange_strong (expected, nullptr);
    }
}

Steinberg::Vst::ParamID ControllerLink::parameterId (const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return (Steinberg::Vst::ParamID) withId->paramID.hashCode() & 0x7fffffffu;
    return (Steinberg::Vst::ParamID) parameter.getParameterIndex();
}

Steinberg::Vst::IComponentHandler* ControllerLink::directHandler() const
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;

    // The wrapper's controller is the SDK's EditController, which keeps the handler the host
    // gave it last; the one the client extensions saw may be stale or missing, depending on
    // the order in which the host connected the parts.
    if (auto* editController = controller.load())
        if (auto* handler = static_cast<Steinberg::Vst::EditController*> (editController)->getComponentHandler())
            return handler;

    return givenHandler.load();
}

void ControllerLink::beginEdit (juce::AudioProcessorParameter& parameter)
{
    if (auto* handler = directHandler())
        handler->beginEdit (parameterId (parameter));
    else
        parameter.beginChangeGesture();
}

void ControllerLink::setValue (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    auto* handler = directHandler();
    if (handler == nullptr)
    {
        parameter.setValueNotifyingHost (normalisedValue);
        return;
    }

    // What the wrapper does on its message thread: the controller takes the value first (it
    // sets the processor's parameter without echoing it back), then the host hears of it.
    const auto id = parameterId (parameter);
    if (auto* editController = controller.load())
        editController->setParamNormalized (id, normalisedValue);
    else
        parameter.setValueNotifyingHost (normalisedValue);
    handler->performEdit (id, normalisedValue);
}

void ControllerLink::endEdit (juce::AudioProcessorParameter& parameter)
{
    if (auto* handler = directHandler())
        handler->endEdit (parameterId (parameter));
    else
        parameter.endChangeGesture();
}
} // namespace fam
