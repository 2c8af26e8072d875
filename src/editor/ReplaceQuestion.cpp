#include "editor/ReplaceQuestion.h"

#include "core/UserSettings.h"

void askToReplace (juce::Component& owner, const juce::String& title, Words kind, const juce::String& name,
                   std::function<void()> replace)
{
    const bool english = UserSettings::isEnglish();
    const auto quoted = juce::String::fromUTF8 (u8"“") + name + juce::String::fromUTF8 (u8"”");
    const auto message =
        english ? "A " + juce::String::fromUTF8 (kind.en) + " named " + quoted + " already exists. Replace it?"
                : "Ya existe un " + juce::String::fromUTF8 (kind.es) + " llamado " + quoted
                      + juce::String::fromUTF8 (u8". ¿Reemplazarlo?");

    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, title, message, english ? "Replace" : "Reemplazar",
        english ? "Cancel" : "Cancelar", &owner,
        juce::ModalCallbackFunction::create (
            [safe = juce::Component::SafePointer<juce::Component> (&owner), replace = std::move (replace)] (int result)
            {
                if (safe != nullptr && result == 1)
                    replace();
            }));
}
