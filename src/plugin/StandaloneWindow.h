#pragma once

#include "editor/FrameworkLook.h"
#include "editor/FrameworkTexts.h"
#include "look/TorvelLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The framework's standalone window, in the changed copy that takes its own texts (Options, the
// muted-input notice, the settings window's) through the translations.
#include "../../framework/juce_StandaloneFilterWindow.h"

// The Standalone program's window: the plug-in's window under the framework's title bar with its
// Options button. Its texts follow the interface language when it switches, and the Options
// menu is drawn in the theme, as the window's other menus are.
class StandaloneWindow : public juce::StandaloneFilterWindow, private FrameworkTexts::Listener
{
public:
    // `settings`: where the program keeps its audio settings and last state (not owned).
    explicit StandaloneWindow (juce::PropertySet* settings);
    ~StandaloneWindow() override;

    juce::TextButton* getOptionsButton();

private:
    void showOptionsMenu (juce::PopupMenu& menu, juce::Button& button) override;
    void frameworkTextsChanged() override { refreshTexts(); }

    juce::SharedResourcePointer<FrameworkLook> frameworkLook; // for the settings and file dialogs
    TorvelLookAndFeel menuLook;
};
