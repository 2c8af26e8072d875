// Helper for the theme tests: a fresh process that opens a plug-in window, as a second host
// would, and prints the theme that window loaded: its id, then its eight colours in role order.

#include "core/TorvelAudioProcessor.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "look/ThemeState.h"
#include "support/VirtualDisplay.h"

#include <iostream>

int main()
{
    prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI runtime;
    TorvelAudioProcessor processor;
    {
        TorvelAudioProcessorEditor window (processor);
        std::cout << currentThemeId() << "\n";
        for (int r = 0; r < numRoles; ++r)
            std::cout << colourToThemeText (themeColour ((Role) r)) << "\n";
    }
    return 0;
}
