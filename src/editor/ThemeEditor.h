#pragma once

#include "look/ThemeFiles.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

class TorvelContent;

// Makes a theme of the user's own from the colours shown: eight swatches, a name, Save,
// Cancel and Folder, in a box that can be moved with the mouse. Every colour change previews
// live in every window of the process; Save writes a theme file and makes it current.
class ThemeEditor : public juce::Component
{
public:
    // One colour cell; a click on it opens the colour picker.
    class Swatch : public juce::Component
    {
    public:
        Swatch();
        juce::Colour colour;
        std::function<void()> onClick;

        void mouseUp (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void paint (juce::Graphics&) override;
    };

    // Where the picker's choices go; replaced by tests that stand in for the user.
    using PickerLauncher = std::function<void (ThemeEditor&, int index, juce::Component& swatch)>;

    ThemeEditor();

    void pickColour (int index);
    void setColour (int index, juce::Colour colour);
    // Saves under the typed name and makes the theme current (true); asks first when a theme of
    // that name exists (false until the answer).
    bool save();
    void cancel();
    void openFolder();

    // What the window does on a preview (refresh) and after a save or a cancel (close).
    std::function<void()> onPreview, onClose;
    // Opens the colour picker for a swatch; the default shows a live picker in a call-out box.
    PickerLauncher launchPicker;
    // Shows a folder in the system's file browser.
    std::function<void (const juce::File&)> revealFolder;

    const Theme& getTheme() const noexcept { return theme; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    Swatch& getSwatch (int index) { return *swatches[(size_t) index]; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getFolderButton() noexcept { return folderButton; }
    juce::Rectangle<int> boxBounds() const;
    // "Saved in" and the themes folder as this user's system names it, shortened from the front
    // to fit a width in a font.
    static juce::String savedInText (const juce::Font& font, float width);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int boxWidth = 440, boxHeight = 300;

private:
    void refreshSaveAccent();
    bool saveAs (const juce::File& file);

    Theme theme;
    std::array<std::unique_ptr<Swatch>, numRoles> swatches;
    juce::TextEditor nameField;
    juce::TextButton saveButton, cancelButton, folderButton;
    juce::Point<int> boxOffset, dragStartOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeEditor)
};

namespace fam
{
// The small window that shows a theme editor (without owning it) next to the plug-in window,
// always on top; its frame follows the editor's panel colour while colours are previewed.
class VentanaTema : public juce::DocumentWindow, private juce::Timer
{
public:
    VentanaTema (ThemeEditor& editor, juce::Component& pluginContent);
    ~VentanaTema() override;

    std::function<void()> onCloseButton;

    // "Custom theme – Torvel", in the interface language.
    static juce::String title();

    void closeButtonPressed() override;

    // Where a window of this size goes beside the plug-in window's rectangle: to its right, else
    // to its left, else over its bottom-right corner, always inside the display's user area.
    static juce::Rectangle<int> placement (juce::Rectangle<int> pluginWindow, juce::Point<int> size,
                                           juce::Rectangle<int> userArea);

    // The user area of the display that shows most of the plug-in window, among the displays'
    // total and user areas; the window's own rectangle when it lies on no display.
    static juce::Rectangle<int> userAreaFor (juce::Rectangle<int> pluginWindow,
                                             const juce::Array<juce::Rectangle<int>>& totalAreas,
                                             const juce::Array<juce::Rectangle<int>>& userAreas);

    // Takes the editor's box colour for the frame (at opening and every 250 ms).
    void matchBackground();

private:
    void timerCallback() override { matchBackground(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VentanaTema)
};
} // namespace fam

// Opens the theme window for a plug-in window's content, replacing one that is open.
void openThemeEditor (TorvelContent& content);
