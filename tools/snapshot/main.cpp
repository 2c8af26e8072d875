// torvel-snapshot: renders the plug-in window offscreen to a PNG, after feeding the processor
// the built-in demo so that meters, spectrum and curve dots show real readings.
//
// The user's own settings, themes and presets are never touched: the tool runs with a scratch
// home folder that holds only the language and theme it was asked for.

#include "DemoSignal.h"
#include "RenderOptions.h"

#include "core/FactoryPresets.h"
#include "core/Parameters.h"
#include "core/TorvelAudioProcessor.h"
#include "core/UserSettings.h"
#include "editor/HintedMenuItem.h"
#include "editor/ThemeEditor.h"
#include "editor/ThemesMenu.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "host/ReaperEmbed.h"
#include "look/ThemeState.h"
#include "plugin/TorvelPlugin.h"
#include "support/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

namespace juce
{
// The framework's own message pump: the tool runs its own loop, as a host does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int exitBadInput = 2;

struct SnapshotOptions
{
    juce::String theme = "factory"; // factory, familia:ID or a theme file
    bool english = true;
    int scale = 1;
    bool themeEditor = false; // also the theme editor, where its window opens beside the plug-in window
    bool presetsMenu = false;       // also the presets menu, open on the desktop
    juce::String menuGroup;         // ... with this group's submenu open
    juce::String otherMenu;         // or another of the window's menus: types, modes or themes
    bool showHelp = false;
    std::vector<SettingStep> steps; // --preset and --set, in command-line order
    juce::String entryId;           // the knob or band edge whose typing box is open
    juce::Rectangle<int> crop;      // a part of the canvas; empty: all of it
    juce::Point<int> reaperSize;    // not zero: REAPER's compact view of this size instead of the window
    juce::String outputPath;
};

const char* const usage =
    "usage: torvel-snapshot [--theme factory|familia:ID|FILE.hvtema] [--lang en|es] "
    "[--scale 1|2] [--preset factory:NAME|FILE.tvpreset] [--set ID=VALUE ...] [--entry ID] [--crop X,Y,W,H] "
    "[--theme-editor] [--presets-menu [GROUP]] [--menu types|modes|themes] [--reaper WxH] OUTPUT.png\n"
    "  --preset         load a factory preset (either language's name) or a preset file, as the window does\n"
    "  --entry ID       open the typing box of the knob or band edge of parameter ID\n"
    "  --crop X,Y,W,H   only this part of the 1000 x 672 window (before scaling)\n"
    "  --theme-editor   show the theme editor where its window opens, beside the plug-in window\n"
    "  --presets-menu   show the presets menu open, with GROUP's submenu and its first preset's hint\n"
    "                   (needs a display large enough for the window and the menu)\n"
    "  --menu NAME      show another menu open: the low band's curve types or stereo modes, or the themes\n"
    "  --reaper WxH     REAPER's compact view at this size (40..400 x 20..200) instead of the window\n";

std::optional<juce::Rectangle<int>> parseCrop (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", {});
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i)
    {
        if (parts[i].trim().isEmpty() || ! parts[i].trim().containsOnly ("0123456789"))
            return std::nullopt;
        v[i] = parts[i].trim().getIntValue();
    }
    const juce::Rectangle<int> area (v[0], v[1], v[2], v[3]);
    if (area.isEmpty() || ! juce::Rectangle<int> (TorvelContent::canvasWidth, TorvelContent::canvasHeight).contains (area))
        return std::nullopt;
    return area;
}

// "WxH" within the sizes the compact view asks REAPER for, or zero.
juce::Point<int> parseReaperSize (const juce::String& text)
{
    const auto w = text.upToFirstOccurrenceOf ("x", false, false);
    const auto h = text.fromFirstOccurrenceOf ("x", false, false);
    if (! w.containsOnly ("0123456789") || ! h.containsOnly ("0123456789") || w.isEmpty() || h.isEmpty())
        return {};
    const juce::Point<int> size (w.getIntValue(), h.getIntValue());
    constexpr int minimumWidth = 40; // what the view's getMinimumWidth() asks REAPER for
    const bool fits = size.x >= minimumWidth && size.x <= fam::ReaperVista::maximumWidth
                      && size.y >= fam::ReaperVista::minimumHeight && size.y <= fam::ReaperVista::maximumHeight;
    return fits ? size : juce::Point<int>();
}

std::optional<SnapshotOptions> parse (const juce::StringArray& args, juce::String& error)
{
    SnapshotOptions o;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

        if (arg == "--help" || arg == "-h")
            o.showHelp = true;
        else if (arg == "--theme")
            o.theme = value();
        else if (arg == "--lang")
        {
            const auto lang = value();
            if (lang != "en" && lang != "es")
                return error = "--lang takes en or es", std::nullopt;
            o.english = lang == "en";
        }
        else if (arg == "--scale")
        {
            const auto scale = value();
            if (scale != "1" && scale != "2")
                return error = "--scale takes 1 or 2", std::nullopt;
            o.scale = scale.getIntValue();
        }
        else if (arg == "--theme-editor")
            o.themeEditor = true;
        else if (arg == "--presets-menu")
        {
            o.presetsMenu = true;
            if (i + 2 < args.size() && ! args[i + 1].startsWith ("--")) // a GROUP before OUTPUT.png
                o.menuGroup = value();
        }
        else if (arg == "--menu")
        {
            o.otherMenu = value();
            if (o.otherMenu != "types" && o.otherMenu != "modes" && o.otherMenu != "themes")
                return error = "--menu takes types, modes or themes", std::nullopt;
        }
        else if (arg == "--preset")
        {
            const auto step = parsePresetArgument (value(), error);
            if (! step)
                return std::nullopt;
            o.steps.push_back (*step);
        }
        else if (arg == "--entry")
        {
            o.entryId = value();
            if (findParameterDefinition (o.entryId) == nullptr)
                return error = "--entry takes a parameter ID", std::nullopt;
        }
        else if (arg == "--crop")
        {
            const auto crop = parseCrop (value());
            if (! crop)
                return error = "--crop takes X,Y,W,H inside the 1000 x 672 window", std::nullopt;
            o.crop = *crop;
        }
        else if (arg == "--reaper")
        {
            o.reaperSize = parseReaperSize (value());
            if (o.reaperSize.isOrigin())
                return error = "--reaper takes WxH from 40x20 to 400x200", std::nullopt;
        }
        else if (arg == "--set")
        {
            const auto setting = parseSetting (value(), error);
            if (! setting)
                return std::nullopt;
            o.steps.push_back ({ {}, setting->first, setting->second, nullptr });
        }
        else if (arg.startsWith ("--"))
            return error = "unknown option " + arg, std::nullopt;
        else if (o.outputPath.isEmpty())
            o.outputPath = arg;
        else
            return error = "only one OUTPUT.png", std::nullopt;
    }
    if (o.outputPath.isEmpty() && ! o.showHelp)
        return error = "no OUTPUT.png given", std::nullopt;
    return o;
}

// A scratch home whose settings name the language and theme asked for.
class ScratchHome
{
public:
    ScratchHome()
        : folder (juce::File::createTempFile ("torvel-snapshot"))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    // Stores the theme choice; false when it names nothing usable.
    bool chooseTheme (const juce::String& theme, juce::String& error)
    {
        juce::String id;
        if (theme.startsWith (familyPrefix))
            id = theme;
        else if (theme != "factory")
        {
            const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (theme);
            if (! readThemeFile (file))
                return error = "not a usable theme file: " + theme, false;
            id = sanitiseThemeName (file.getFileName());
            themesFolder().createDirectory();
            file.copyFileTo (themesFolder().getChildFile (id));
        }
        if (id.isNotEmpty() && ! resolveThemeId (id))
            return error = "unknown theme " + theme, false;
        UserSettings::writeSetting (UserSettings::applicationName, UserSettings::themeKey, id);
        return true;
    }

private:
    juce::File folder;
};

// Runs the demo through the processor and lets the window's timer take its readings.
void feedDemo (TorvelAudioProcessor& processor, TorvelContent& content)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const auto demo = makeDemoSignal (rate, 4.0);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::MidiBuffer midi;
    const int tickSamples = (int) (rate * TorvelContent::tickMs / 1000.0);
    for (int start = 0; start + block <= demo.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> chunk (2, block);
        for (int ch = 0; ch < 2; ++ch)
            chunk.copyFrom (ch, 0, demo, ch, start, block);
        processor.processBlock (chunk, midi);
        if ((start / block) % (tickSamples / block) == 0)
            content.tick();
    }
    content.tick();
}

// The settings in command-line order, as the window would take them; false when a preset file
// cannot be used.
bool applySteps (TorvelAudioProcessor& processor, const std::vector<SettingStep>& steps, juce::String& error)
{
    for (const auto& step : steps)
    {
        if (step.factory != nullptr)
            processor.loadPresetState (step.factory->state, step.factory->name (UserSettings::isEnglish()));
        else if (step.isPreset())
        {
            if (! processor.loadPreset (juce::File::getCurrentWorkingDirectory().getChildFile (step.presetPath)))
                return error = "not a usable preset file: " + step.presetPath, false;
        }
        else if (auto* p = processor.parameters.getParameter (step.id))
            p->setValueNotifyingHost (p->convertTo0to1 (step.value));
    }
    return true;
}

void runMessagesFor (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

// The framework's menu windows open on the desktop, oldest first.
std::vector<juce::Component*> openMenuWindows()
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            if (auto* handler = c->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu && c->isVisible())
                menus.push_back (c);
    return menus;
}

// The item of a menu window with this text, through the accessibility interface a screen reader uses.
juce::AccessibilityHandler* menuItem (juce::Component& menu, const juce::String& text)
{
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return handler;
    return nullptr;
}

// The plug-in window on the desktop with one of its menus open: the presets menu (with a group's
// submenu, its first preset highlighted and that preset's hint where the hint window shows it),
// the low band's curve types or stereo modes, or the themes. Everything is drawn from the real
// components at their places on the screen.
std::optional<juce::Image> withOpenMenu (TorvelAudioProcessorEditor& editor, const juce::String& menuName,
                                         const juce::String& group, juce::String& error)
{
    editor.addToDesktop (0);
    editor.setTopLeftPosition (40, 40);
    editor.setVisible (true);
    editor.toFront (true); // a menu closes at once when no window of the process has the focus
    runMessagesFor (100);

    auto& content = editor.getContent();
    if (menuName == "types")
        content.bandPanels[0]->getTypeButton().triggerClick();
    else if (menuName == "modes")
        content.bandPanels[0]->getModeButton().triggerClick();
    else if (menuName == "themes")
        showThemeMenu (content);
    else
        content.showPresetsMenu();
    runMessagesFor (200);
    auto menus = openMenuWindows();
    if (menus.empty())
        return error = "the " + menuName + " menu did not open", std::nullopt;

    HintedMenuItem::Tips tips; // the window's hint window for menu items
    if (group.isNotEmpty())
    {
        // Highlighted and opened, as when the pointer has moved onto the group.
        auto* groupItem = menuItem (*menus.back(), group);
        if (groupItem == nullptr || ! groupItem->getActions().invoke (juce::AccessibilityActionType::focus)
            || ! groupItem->getActions().invoke (juce::AccessibilityActionType::showMenu))
            return error = "no group " + group + " in the presets menu", std::nullopt;
        runMessagesFor (200);
        menus = openMenuWindows();

        // The submenu opens with its first item highlighted: the pointer rests there, and the
        // item's hint shows where the hint window puts it.
        juce::Component* hintedItem = nullptr;
        for (auto* item : menus.back()->getChildren())
            for (auto* inner : item->getChildren())
                if (hintedItem == nullptr && dynamic_cast<HintedMenuItem*> (inner) != nullptr)
                    hintedItem = inner;
        if (hintedItem != nullptr)
            if (const auto hint = tips.getTipFor (*hintedItem); hint.isNotEmpty())
                tips.displayTip (hintedItem->getScreenBounds().getCentre(), hint);
    }

    // Each window as it shows on the screen: menus (and their hint) are drawn at the scale of the
    // window they were opened from.
    std::vector<juce::Component*> windows { &editor };
    windows.insert (windows.end(), menus.begin(), menus.end());
    if (tips.isVisible())
        windows.push_back (&tips);
    auto area = editor.getScreenBounds();
    for (auto* w : windows)
        area = area.getUnion (w->getScreenBounds());

    juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (result);
    for (auto* w : windows)
    {
        const auto scale = w->getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor();
        const auto at = w->getScreenPosition() - area.getPosition();
        g.drawImageAt (w->createComponentSnapshot (w->getLocalBounds(), true, scale), at.x, at.y);
    }

    juce::PopupMenu::dismissAllActiveMenus();
    runMessagesFor (50);
    editor.removeFromDesktop();
    return result;
}

// The plug-in window with the theme editor beside it, as its window opens when there is room
// on the right: 8 pixels apart, bottom edges aligned, the window's background matched to the
// editor's panel colour. The space around them stays transparent.
juce::Image withThemeEditor (const juce::Image& window, int scale)
{
    ThemeEditor editor;
    editor.setSize (ThemeEditor::boxWidth, ThemeEditor::boxHeight);
    const auto panel = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);

    const int gap = 8 * scale;
    juce::Image result (juce::Image::ARGB, window.getWidth() + gap + panel.getWidth(),
                        juce::jmax (window.getHeight(), panel.getHeight()), true);
    juce::Graphics g (result);
    g.drawImageAt (window, 0, 0);
    const juce::Rectangle<int> area (window.getWidth() + gap, window.getHeight() - panel.getHeight(), panel.getWidth(),
                                     panel.getHeight());
    g.setColour (themeColour (Role::panel));
    g.fillRect (area);
    g.drawImageAt (panel, area.getX(), area.getY());
    return result;
}

// REAPER's compact view as REAPER shows it in a track or mixer panel of this size.
juce::Image reaperView (TorvelPlugin& processor, juce::Point<int> size, int scale)
{
    auto* view = dynamic_cast<ReaperEmbed*> (processor.getVST3ClientExtensions());
    juce::Image image (juce::Image::ARGB, size.x * scale, size.y * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    view->paintVista (g, juce::Rectangle<float> ((float) size.x, (float) size.y));
    return image;
}

// Opens the typing box of the knob or band edge that edits a parameter, as a double-click would.
bool openEntry (TorvelContent& content, const juce::String& id)
{
    std::vector<Knob*> knobs { &content.inputKnob,    &content.mixKnob,     &content.outputKnob,
                               &content.hardnessKnob, &content.ceilingKnob, &content.liftKnob };
    for (auto& panel : content.bandPanels)
        for (auto* knob : panel->knobs())
            knobs.push_back (knob);
    for (auto* knob : knobs)
        if (knob->getParameter() != nullptr && knob->getParameter()->paramID == id)
        {
            knob->openEntry();
            return true;
        }

    const char* const edges[] = { ParamIDs::xlow, ParamIDs::midFrom, ParamIDs::midTo, ParamIDs::xhigh, ParamIDs::hiTo };
    auto& view = content.spectrumView;
    for (int edge = 0; edge < 5; ++edge)
        if (id == edges[edge])
        {
            // Where a double-click on its line lands: a joined pair opens as one.
            view.openEdgeEntry (view.edgeAt (view.plotX (resolvedEdges (content.processor)[(size_t) edge]), false));
            return true;
        }
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parse (args, error);
    if (! options)
    {
        std::cerr << "torvel-snapshot: " << error << "\n" << usage;
        return exitBadInput;
    }
    if (options->showHelp)
    {
        std::cout << usage;
        return 0;
    }

    ScratchHome home;
    if (options->presetsMenu || options->otherMenu.isNotEmpty())
        prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI runtime;
    UserSettings::setEnglish (options->english);
    if (! home.chooseTheme (options->theme, error))
    {
        std::cerr << "torvel-snapshot: " << error << "\n";
        return exitBadInput;
    }

    TorvelPlugin processor;
    if (! applySteps (processor, options->steps, error))
    {
        std::cerr << "torvel-snapshot: " << error << "\n";
        return exitBadInput;
    }

    auto editor = std::make_unique<TorvelAudioProcessorEditor> (processor);
    feedDemo (processor, editor->getContent());
    editor->setSize (TorvelContent::canvasWidth * options->scale, TorvelContent::canvasHeight * options->scale);

    if (options->entryId.isNotEmpty() && ! openEntry (editor->getContent(), options->entryId))
    {
        std::cerr << "torvel-snapshot: " << options->entryId << " has no knob or band edge to type into\n";
        return exitBadInput;
    }

    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    if (options->presetsMenu || options->otherMenu.isNotEmpty())
    {
        const auto withMenu = withOpenMenu (*editor, options->presetsMenu ? "presets" : options->otherMenu,
                                            options->menuGroup, error);
        if (! withMenu)
        {
            std::cerr << "torvel-snapshot: " << error << "\n";
            return exitBadInput;
        }
        image = *withMenu;
    }
    if (options->themeEditor)
        image = withThemeEditor (image, options->scale);
    if (! options->crop.isEmpty())
        image = image.getClippedImage (options->crop * options->scale).createCopy();
    if (! options->reaperSize.isOrigin())
        image = reaperView (processor, options->reaperSize, options->scale);
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (options->outputPath);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "torvel-snapshot: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    editor.reset();
    return 0;
}
