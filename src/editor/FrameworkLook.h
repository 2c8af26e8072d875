#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look the framework's own windows (its file chooser, alert windows, the Standalone's
// settings) are drawn with while a window of ours is open: the framework's default look, except
// that the file chooser leaves the label of the file name the room its text needs in the
// interface language (the framework leaves room for "file:" only). Shared by every window of
// the process: the first installs it as the default look, the last one to close takes it away.
class FrameworkLook : public juce::LookAndFeel_V4
{
public:
    FrameworkLook();
    ~FrameworkLook() override;

    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;
};
