/*
 * Installs each constructed object as the framework's default look, and gives the file chooser's
 * name label the width its translated text needs.
 */
#include "editor/FrameworkLook.h"

FrameworkLook::FrameworkLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

FrameworkLook::~FrameworkLook()
{
    // Clears the default only if it is still this object, so a look installed later by another
    // instance stays in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void FrameworkLook::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                juce::DirectoryContentsDisplayComponent* list,
                                                juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                                juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    juce::LookAndFeel_V4::layoutFileBrowserComponent (browser, list, preview, currentPathBox, filenameBox, goUpButton);

    // The label sits left of the name box, as wide as its text in the labels' font and border.
    const int needed = juce::Font (15.0f).getStringWidth (TRANS ("file:")) + 14;
    const auto box = filenameBox->getBounds();
    const int left = juce::jmin (box.getRight() - 40, juce::jmax (box.getX(), 20 + needed));
    filenameBox->setBounds (box.withLeft (left));
}
