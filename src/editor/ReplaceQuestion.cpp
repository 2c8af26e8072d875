/*
 * Builds the editor's replace question and failure warning as the framework's own alert windows,
 * and runs them modally over the window the owner lies in. askToReplace and showWarning each
 * create an AlertWindow on the heap, add their buttons and hand it to showAlert, which centres it
 * and enters modal state with deletion on dismissal. The answer reaches the caller's callback only
 * while the owner component still exists, as checked through a SafePointer. The interface language
 * is read from the user settings each time a window is built.
 */
#include "editor/ReplaceQuestion.h"

#include "core/UserSettings.h"

namespace
{
// Shows the alert modally, deleted when answered; `answered` gets the button's result.
void showAlert (juce::AlertWindow* alert, juce::Component& owner, std::function<void (int)> answered)
{
    // The bounds are set before the alert becomes visible, so it opens already in place rather
    // than moving after it appears.
    centreOnWindowOf (*alert, owner);
    // The final true has the framework delete the alert when its modal state ends, so nothing here
    // keeps or frees the pointer from new; the first true lets it take keyboard focus.
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe = juce::Component::SafePointer<juce::Component> (&owner),
                                 answered = std::move (answered)] (int result)
                                {
                                    // The SafePointer turns null if owner was deleted while the
                                    // alert was open; an empty callback, as showWarning passes, is
                                    // skipped too.
                                    if (safe != nullptr && answered)
                                        answered (result);
                                }),
                            true);
}
} // namespace

void centreOnWindowOf (juce::AlertWindow& alert, juce::Component& owner)
{
    // The top-level window is used rather than owner itself, so a small child component still gets
    // its alert centred on the whole window.
    const auto window = owner.getTopLevelComponent()->getScreenBounds();
    auto area = window;
    // With no display found for the window, area stays the window's own bounds and the alert is
    // kept inside the window instead.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window))
        area = display->userArea;
    // constrainedWithin shifts rather than shrinks: for a window half off the display's right
    // side, the centred alert is pushed left until it lies within the user area.
    alert.setBounds (alert.getBounds().withCentre (window.getCentre()).constrainedWithin (area));
}

void askToReplace (juce::Component& owner, const juce::String& title, Words kind, const juce::String& name,
                   std::function<void()> replace)
{
    const bool english = UserSettings::isEnglish();
    const auto quoted = juce::String::fromUTF8 (u8"“") + name + juce::String::fromUTF8 (u8"”");
    const auto message =
        english ? "A " + juce::String::fromUTF8 (kind.en) + " named " + quoted + " already exists. Replace it?"
                : "Ya existe un " + juce::String::fromUTF8 (kind.es) + " llamado " + quoted
                      + juce::String::fromUTF8 (u8". ¿Reemplazarlo?");

    auto* alert = new juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon, &owner);
    // Return answers 1 (Replace) and Escape answers 0 (Cancel); closing any other way also reaches
    // the callback below with a result that is not 1.
    alert->addButton (english ? "Replace" : "Reemplazar", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton (english ? "Cancel" : "Cancelar", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    showAlert (alert, owner,
               [replace = std::move (replace)] (int result)
               {
                   // Only result 1 replaces; Cancel, Escape or any other result leaves the saved
                   // item as it is.
                   if (result == 1)
                       replace();
               });
}

void showWarning (juce::Component& owner, const juce::String& title, const juce::String& message)
{
    auto* alert = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon, &owner);
    alert->addButton (UserSettings::isEnglish() ? "OK" : "Aceptar", 0, juce::KeyPress (juce::KeyPress::returnKey),
                      juce::KeyPress (juce::KeyPress::escapeKey));
    // No callback: OK or Escape just dismisses the warning.
    showAlert (alert, owner, {});
}
