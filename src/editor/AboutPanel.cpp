/*
 * Builds and shows the About window in the interface language. The window is owned by
 * content.aboutWindow, whose being non-null also marks the panel as open. Its modal callback
 * releases it and, when the Themes button was pressed, opens the themes menu.
 */
#include "editor/AboutPanel.h"

#include "core/Identity.h"
#include "core/UserSettings.h"
#include "editor/ReplaceQuestion.h"
#include "editor/TorvelContent.h"
#include "editor/ThemesMenu.h"

namespace
{
// Button results: Close and Escape give 0 and Themes gives 5. The callback treats every result as
// a close and acts further only on 5.
constexpr int themesResult = 5, closeResult = 0;
}

juce::String aboutMessage()
{
    const bool english = UserSettings::isEnglish();
    return juce::String (Identity::pluginName) + " " + Identity::versionString
           + juce::String::fromUTF8 (u8"  ·  Hornaviva") + "\n\n"
           + juce::String::fromUTF8 (english
                                         ? "Multiband exciter and saturator: in each band, ADD adds harmonics to the "
                                           "original and MELT runs it through the curve."
                                         : u8"Excitador y saturador multibanda: en cada banda, AÑADIR suma armónicos "
                                           u8"al original y FUNDIR la pasa entera por la curva.");
}

void showAboutPanel (TorvelContent& content)
{
    // A second call while the panel is up does nothing, so at most one panel exists per content.
    if (content.aboutWindow != nullptr)
        return;

    const bool english = UserSettings::isEnglish();
    content.aboutWindow = std::make_unique<juce::AlertWindow> ("Torvel", aboutMessage(),
                                                               juce::MessageBoxIconType::NoIcon, &content);
    auto& window = *content.aboutWindow;
    window.setLookAndFeel (&content.lookAndFeel);
    window.addButton (english ? "Themes" : "Temas", themesResult);
    window.addButton (english ? "Close" : "Cerrar", closeResult, juce::KeyPress (juce::KeyPress::escapeKey));

    centreOnWindowOf (window, content);
    // The last argument leaves deletion to the unique_ptr rather than the modal manager. The
    // SafePointer makes the callback do nothing if content was destroyed before the window closed.
    window.enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe = juce::Component::SafePointer<TorvelContent> (&content)] (int result)
                                {
                                    if (safe == nullptr)
                                        return;
                                    // Releasing the window here also clears the open marker, so
                                    // the About panel can be opened again, including from the
                                    // themes menu shown next.
                                    safe->aboutWindow.reset();
                                    if (result == themesResult)
                                        showThemeMenu (*safe);
                                }),
                            false);
}
