/*
 * The editor keeps its own copy of the current theme and shows one swatch per role. Every colour
 * chosen in a picker goes through setColour, which stores it in the copy and the swatch, previews
 * it with setLiveColours, refreshes the Save accent and calls onPreview. Save writes a theme file
 * named from the name field and applies it, asking first when that file exists; Cancel reloads the
 * saved theme, and both then call onClose. VentanaTema shows the editor without owning it, places
 * itself beside the plug-in window and polls the editor's panel colour for its frame, while
 * openThemeEditor ties all of this to a TorvelContent, which owns both editor and window.
 */
#include "editor/ThemeEditor.h"

#include "core/Identity.h"
#include "core/UserSettings.h"
#include "editor/ReplaceQuestion.h"
#include "editor/TorvelContent.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

namespace
{
// The setting is read on every call, so each text follows the interface language at the moment it
// is built or painted; both literals are read as UTF-8.
juce::String byLanguage (const char* spanish, const char* english)
{
    return juce::String::fromUTF8 (UserSettings::isEnglish() ? english : spanish);
}

juce::String defaultName()
{
    return byLanguage ("Mi tema", "My theme");
}

// The framework's colour selector, reporting every change at once with full opacity.
class LivePicker : public juce::ColourSelector, private juce::ChangeListener
{
public:
    explicit LivePicker (juce::Colour initial)
        : juce::ColourSelector (showColourAtTop | editableColour | showSliders | showColourspace)
    {
        // Set before the listener is added and without notification, so opening the picker reports
        // no change.
        setCurrentColour (initial, juce::dontSendNotification);
        setSize (260, 300);
        addChangeListener (this);
    }

    ~LivePicker() override { removeChangeListener (this); }

    std::function<void (juce::Colour)> onColour;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (onColour)
            onColour (getCurrentColour().withAlpha ((juce::uint8) 255));
    }
};

void launchLivePicker (ThemeEditor& editor, int index, juce::Component& swatch)
{
    auto picker = std::make_unique<LivePicker> (editor.getTheme().colours[(size_t) index]);
    // The SafePointer lets a picker still open after its editor is deleted change nothing.
    picker->onColour = [safe = juce::Component::SafePointer<ThemeEditor> (&editor), index] (juce::Colour c)
    {
        if (safe != nullptr)
            safe->setColour (index, c);
    };
    // The call-out box takes ownership of the picker and points at the swatch's place on screen;
    // with no parent it opens on the desktop.
    juce::CallOutBox::launchAsynchronously (std::move (picker), swatch.getScreenBounds(), nullptr);
}
} // namespace

ThemeEditor::Swatch::Swatch()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ThemeEditor::Swatch::mouseUp (const juce::MouseEvent& e)
{
    // Acting on release only inside the cell lets a press dragged off the swatch cancel the click.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void ThemeEditor::Swatch::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (area, 3.0f);
    // The border is strong (0.9) while hovered and faint (0.35) otherwise; mouseEnter and
    // mouseExit repaint to switch between them.
    g.setColour (themeColour (Role::texto).withAlpha (isMouseOver() ? 0.9f : 0.35f));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}

ThemeEditor::ThemeEditor()
    : launchPicker (launchLivePicker)
    , revealFolder ([] (const juce::File& folder) { folder.startAsProcess(); })
{
    // The editor works on this copy; other windows see the edits only through setLiveColours until
    // Save or Cancel.
    theme = currentTheme();

    for (int i = 0; i < numRoles; ++i)
    {
        auto& swatch = swatches[(size_t) i];
        swatch = std::make_unique<Swatch>();
        swatch->colour = theme.colours[(size_t) i];
        swatch->onClick = [this, i] { pickColour (i); };
        addAndMakeVisible (*swatch);
    }

    nameField.setFont (boldFont (13.0f));
    nameField.setInputRestrictions (maxSavedThemeNameLength);
    // A theme with an empty name starts as "My theme" (or "Mi tema").
    nameField.setText (theme.name.isNotEmpty() ? theme.name : defaultName(), juce::dontSendNotification);
    addAndMakeVisible (nameField);

    saveButton.setButtonText (byLanguage ("GUARDAR", "SAVE"));
    cancelButton.setButtonText (byLanguage ("CANCELAR", "CANCEL"));
    folderButton.setButtonText (byLanguage ("CARPETA", "FOLDER"));
    // The accent is set from the theme's accent role here and again after every colour change, so
    // Save always shows the colour being edited.
    refreshSaveAccent();
    saveButton.setToggleState (true, juce::dontSendNotification);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    folderButton.onClick = [this] { openFolder(); };
    for (auto* b : { &saveButton, &cancelButton, &folderButton })
        addAndMakeVisible (b);
}

void ThemeEditor::refreshSaveAccent()
{
    saveButton.getProperties().set (TorvelLookAndFeel::accentProperty,
                                    TorvelLookAndFeel::accentText (theme[Role::acento]));
}

void ThemeEditor::pickColour (int index)
{
    // An index outside 0..numRoles-1 or an empty launcher does nothing.
    if (index >= 0 && index < numRoles && launchPicker)
        launchPicker (*this, index, *swatches[(size_t) index]);
}

void ThemeEditor::setColour (int index, juce::Colour colour)
{
    if (index < 0 || index >= numRoles)
        return;

    // For example a colour with alpha 128 is stored with alpha 255. The copy is updated before
    // setLiveColours so the live preview already carries the new colour.
    colour = colour.withAlpha ((juce::uint8) 255);
    theme.colours[(size_t) index] = colour;
    swatches[(size_t) index]->colour = colour;
    setLiveColours (theme);
    refreshSaveAccent();
    if (onPreview)
        onPreview();
    repaint();
}

bool ThemeEditor::save()
{
    // A name left empty by sanitiseThemeName falls back to the default name, so the file always
    // gets a name before the extension.
    auto name = sanitiseThemeName (nameField.getText());
    if (name.isEmpty())
        name = defaultName();
    theme.name = name;

    const auto file = themesFolder().getChildFile (name + themeFileExtension);
    if (file.existsAsFile())
    {
        // The answer arrives later: only a confirmed replace calls saveAs with this file, and save
        // returns false meanwhile.
        askToReplace (*this, byLanguage ("Tema", "Theme"), { "tema", "theme" }, name, [this, file] { saveAs (file); });
        return false;
    }
    return saveAs (file);
}

bool ThemeEditor::saveAs (const juce::File& file)
{
    // The theme is applied only after it was written; on failure the warning is shown and the
    // editor stays open with its edits.
    if (writeThemeFile (theme, file) && applyThemeFile (file))
    {
        if (auto close = onClose) // a copy: closing deletes this editor
            close();
        return true;
    }

    showWarning (*this, byLanguage ("Tema", "Theme"),
                 byLanguage ("No se pudo guardar el tema.", "The theme could not be saved."));
    return false;
}

void ThemeEditor::cancel()
{
    // Restores the theme saved before the previews, so the colours tried here are dropped
    // everywhere.
    loadSavedTheme();
    if (auto close = onClose) // a copy: closing deletes this editor
        close();
}

void ThemeEditor::openFolder()
{
    const auto folder = themesFolder();
    // Created first so that opening it works before any theme has been saved; the folder is
    // revealed only if it now exists.
    folder.createDirectory();
    if (folder.isDirectory() && revealFolder)
        revealFolder (folder);
}

juce::Rectangle<int> ThemeEditor::boxBounds() const
{
    const int w = getWidth(), h = getHeight();
    // Example in an 800 × 600 editor with no offset: x = jlimit (0, 360, 780 − 430) = 350 and y =
    // jlimit (0, 300, 580 − 290) = 290, so the box ends 10 px from the bottom-right corner. Sized
    // exactly 440 × 300, as in VentanaTema, both clamp to 0 and the box fills the component.
    // boxOffset itself is not clamped; the clamp applies when it is used.
    const int x = juce::jlimit (0, juce::jmax (0, w - boxWidth), boxOffset.x + juce::jmax (0, w - 20) - 430);
    const int y = juce::jlimit (0, juce::jmax (0, h - boxHeight), boxOffset.y + juce::jmax (0, h - 20) - 290);
    return { x, y, juce::jmin (w, boxWidth), juce::jmin (h, boxHeight) };
}

void ThemeEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only presses on the box background start a move; presses on the swatches, field or buttons
    // come from those children.
    if (e.eventComponent == this)
        dragStartOffset = boxOffset;
}

void ThemeEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;
    // The offset follows the total drag distance from the press, and resized places the children
    // at the moved box.
    boxOffset = dragStartOffset + e.getOffsetFromDragStart();
    resized();
    repaint();
}

bool ThemeEditor::hitTest (int x, int y)
{
    // Outside the box the editor takes no mouse events, so they reach whatever lies beneath it.
    return boxBounds().contains (x, y);
}

void ThemeEditor::resized()
{
    const auto box = boxBounds();
    for (int i = 0; i < numRoles; ++i)
        swatches[(size_t) i]->setBounds (box.getX() + 20 + (i / 4) * 210, box.getY() + 50 + (i % 4) * 36, 44, 26);
    nameField.setBounds (box.getX() + 100, box.getY() + 206, 320, 24);

    const int h = getHeight();
    // In a component lower than the box the box is clamped to y = 0, so the buttons go 44 px above
    // the bottom instead of at 256.
    const int y = box.getY() + (h < boxHeight ? h - 44 : 256);
    juce::TextButton* buttons[] = { &folderButton, &cancelButton, &saveButton };
    for (int k = 0; k < 3; ++k)
        buttons[k]->setBounds (box.getX() + juce::jmin (getWidth(), boxWidth) - 284 + k * 90, y, 84, 26);
}

void ThemeEditor::paint (juce::Graphics& g)
{
    const auto box = boxBounds().toFloat();
    g.setColour (themeColour (Role::panel));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (themeColour (Role::placa));
    // The border is inset half a pixel so its 1 px line falls on whole pixels.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, box.getHeight() - 1.0f, 6.0f,
                            1.0f);

    const int bx = (int) box.getX(), by = (int) box.getY();
    const auto panel = themeColour (Role::panel);
    // readableOn adjusts the text colour against the previewed panel colour so the labels stay
    // legible while colours change.
    g.setColour (readableOn (themeColour (Role::texto), panel));
    g.setFont (boldFont (15.0f));
    g.drawText (byLanguage ("TEMA PROPIO", "CUSTOM THEME"), bx + 20, by + 14, 300, 20, juce::Justification::centredLeft,
                true);

    g.setColour (readableOn (themeColour (Role::rotulos), panel));
    g.setFont (boldFont (11.0f));
    for (int i = 0; i < numRoles; ++i)
    {
        const auto s = swatches[(size_t) i]->getBounds();
        g.drawText (byLanguage (roleInfo (i).nameEs, roleInfo (i).nameEn), s.getRight() + 10, s.getY(), 140,
                    s.getHeight(), juce::Justification::centredLeft, true);
    }
    g.drawText (byLanguage ("NOMBRE", "NAME"), bx + 20, by + 206, 80, 24, juce::Justification::centredLeft, true);

    const auto font = boldFont (10.0f);
    g.setFont (font);
    g.drawText (byLanguage ("Hasta ", "Up to ") + juce::String (maxSavedThemeNameLength)
                    + byLanguage (" caracteres.", " characters."),
                bx + 100, by + 231, 320, 12, juce::Justification::centredLeft, true);
    // drawText gets no ellipsis of its own here, since savedInText already shortens the path to
    // this width.
    g.drawText (savedInText (font, 320.0f), bx + 100, by + 243, 320, 12, juce::Justification::centredLeft, false);
}

juce::String ThemeEditor::savedInText (const juce::Font& font, float width)
{
    // The folder as the user finds it: under the home folder as "~/…" where that is the custom.
    const auto folder = themesFolder();
    auto path = folder.getFullPathName();
#if ! JUCE_WINDOWS
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Example: a folder at home/.config/x/themes shows as "~/.config/x/themes".
    if (folder.isAChildOf (home))
        path = "~/" + folder.getRelativePathFrom (home);
#endif
    const auto intro = byLanguage ("Se guarda en ", "Saved in ");

    // A path too long for the line loses its first folders, never its last one.
    const auto separator = juce::File::getSeparatorString();
    juce::StringArray parts;
    parts.addTokens (path, separator, {});
    auto shown = path;
    // Continuing the example, parts are "~", ".config", "x" and "themes"; each pass drops one more
    // leading part, giving "…/.config/x/themes", then "…/x/themes", then "…/themes". The loop
    // stops before dropping the last part, even if the text is still too wide.
    for (int dropped = 1; dropped < parts.size() && font.getStringWidthFloat (intro + shown) > width; ++dropped)
        shown = juce::String::charToString (0x2026) + separator
                + parts.joinIntoString (separator, dropped, parts.size() - dropped);
    return intro + shown;
}

namespace fam
{
juce::String VentanaTema::title()
{
    return byLanguage ("Tema propio", "Custom theme") + juce::String::fromUTF8 (u8" – ") + Identity::pluginName;
}

VentanaTema::VentanaTema (ThemeEditor& editor, juce::Component& pluginContent)
    : juce::DocumentWindow (title(), juce::Colours::black, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setAlwaysOnTop (true);
    // Without a transform and at exactly the box size, boxBounds fills the window (as traced in
    // boxBounds).
    editor.setTransform ({});
    editor.setSize (ThemeEditor::boxWidth, ThemeEditor::boxHeight);
    setContentNonOwned (&editor, true);

    // The window is placed against the plug-in's top-level window, not against the content
    // component itself.
    const auto pluginWindow = pluginContent.getTopLevelComponent()->getScreenBounds();
    juce::Array<juce::Rectangle<int>> totalAreas, userAreas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        totalAreas.add (display.totalArea);
        userAreas.add (display.userArea);
    }
    setBounds (
        placement (pluginWindow, { getWidth(), getHeight() }, userAreaFor (pluginWindow, totalAreas, userAreas)));

    setVisible (true);
    matchBackground();
    // Polling every 250 ms lets the frame follow the panel colour while it is being previewed.
    startTimer (250);
}

VentanaTema::~VentanaTema()
{
    stopTimer();
    // Detaches the editor, which the window does not own, before the window is destroyed.
    clearContentComponent();
}

void VentanaTema::closeButtonPressed()
{
    if (auto callback = onCloseButton) // a copy: it may delete this window
        callback();
}

juce::Rectangle<int> VentanaTema::placement (juce::Rectangle<int> r, juce::Point<int> size, juce::Rectangle<int> area)
{
    // Example: plug-in window at (100, 100, 800 × 600), size 440 × 330, area 1280 × 1080: right of
    // it (908, 370) does not fit, left at −348 does not fit, so the window goes to (450, 360) over
    // the bottom-right corner, then is kept within the area.
    juce::Rectangle<int> window (r.getRight() + 8, r.getBottom() - size.y, size.x, size.y);
    if (! area.contains (window))
        window.setX (r.getX() - size.x - 8);
    if (! area.contains (window))
        window.setPosition (r.getRight() - size.x - 10, r.getBottom() - size.y - 10);
    return window.constrainedWithin (area);
}

juce::Rectangle<int> VentanaTema::userAreaFor (juce::Rectangle<int> r,
                                               const juce::Array<juce::Rectangle<int>>& totalAreas,
                                               const juce::Array<juce::Rectangle<int>>& userAreas)
{
    int bestArea = 0;
    auto result = r;
    for (int i = 0; i < juce::jmin (totalAreas.size(), userAreas.size()); ++i)
    {
        const auto overlap = totalAreas[i].getIntersection (r);
        const int area = overlap.getWidth() * overlap.getHeight();
        // Starting from 0 with a strict comparison, a display that does not overlap the window is
        // never chosen, and on a tie the first display wins.
        if (area > bestArea)
        {
            bestArea = area;
            result = userAreas[i];
        }
    }
    return result;
}

void VentanaTema::matchBackground()
{
    auto* content = getContentComponent();
    if (content == nullptr || content->getWidth() <= 8)
        return;

    // The pixel at (14, height / 2), taken from the middle of a 3 × 3 snapshot: the renderer
    // leaves a shape's edge coverage at a 1 × 1 image's border, so a single-pixel snapshot of a
    // filled shape is never quite opaque.
    const auto pixel =
        content->createComponentSnapshot ({ 13, content->getHeight() / 2 - 1, 3, 3 }, false, 1.0f).getPixelAt (1, 1);
    // Only an opaque, different colour is taken, so the 250 ms polls do not repaint when nothing
    // changed.
    if (pixel.isOpaque() && pixel != getBackgroundColour())
    {
        setBackgroundColour (pixel);
        setOpaque (true);
        repaint();
    }
}
} // namespace fam

void openThemeEditor (TorvelContent& content)
{
    // The old window goes first: it shows the old editor without owning it, and that editor is
    // replaced next.
    content.themeWindow.reset();
    content.themeEditor = std::make_unique<ThemeEditor>();
    auto& editor = *content.themeEditor;
    // Replaces the default, which starts the folder as a process, with the content's own
    // showFolder.
    editor.revealFolder = [&content] (const juce::File& folder) { content.showFolder (folder); };

    juce::Component::SafePointer<TorvelContent> safe (&content);
    editor.onPreview = [safe]
    {
        if (safe != nullptr)
            safe->refreshTheme();
    };
    editor.onClose = [safe]
    {
        if (safe == nullptr)
            return;
        // The same order as above: the window is removed before the editor it shows.
        safe->themeWindow.reset();
        safe->themeEditor.reset();
        safe->refreshTheme();
    };

    content.themeWindow = std::make_unique<fam::VentanaTema> (editor, content);
    content.themeWindow->onCloseButton = [safe]
    {
        if (safe != nullptr && safe->themeEditor != nullptr)
            safe->themeEditor->cancel();
    };
}
