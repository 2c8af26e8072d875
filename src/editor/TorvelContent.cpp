/*
 * Builds the plug-in window's content: it wires every control to the processor's parameters, lays
 * the controls out at fixed canvas coordinates, and paints the header and the output panel. The
 * constructor sets up the look, the buttons and the toggle attachments. It then refreshes the
 * theme, header and buttons and discards readings published while no window was open, and only
 * after that starts the timer. Each tick re-checks the sample rate, theme and language, drains the
 * analysis FIFO into the analyser, rebuilds the spectrum points and updates panels, meters and
 * buttons. It repaints the spectrum and status line only when they changed. Menu and dialog
 * results arrive later through callbacks guarded by SafePointer, and every mouse press and
 * Ctrl+Z/Y begins an undo step on the processor.
 */
#include "editor/TorvelContent.h"

#include "core/Parameters.h"
#include "core/Presets.h"
#include "core/UserSettings.h"
#include "editor/Formatting.h"
#include "editor/FrameworkTexts.h"
#include "editor/ParameterAccess.h"
#include "editor/ReplaceQuestion.h"
#include "editor/ValueEntry.h"
#include "editor/WindowMenus.h"
#include "editor/AboutPanel.h"
#include "look/Emblem.h"
#include "look/TextContrast.h"
#include "editor/ThemeEditor.h"
#include "look/ThemeState.h"
#include "editor/ThemesMenu.h"

namespace
{
// The callback looks the role's colour up each time it is called rather than capturing it once, so
// a knob built with it follows a later theme change without being rebuilt.
Knob::ColourSource roleColour (Role role)
{
    return [role] { return themeColour (role); };
}
} // namespace

// fifoReadBuffer is sized to the FIFO's capacity and zero-filled; drainAnalysisFifo reads into it
// in chunks of that size. The ceiling knob takes fixedAccent instead of a theme role. Hardness and
// lift show a word instead of a number at or below 0.
TorvelContent::TorvelContent (TorvelAudioProcessor& p)
    : processor (p)
    , fifoReadBuffer ((size_t) AnalysisFifo::capacity, 0.0f)
    , spectrumView (p)
    , inputKnob (
          p, ParamIDs::entrada, Vocabulary::inputKnob, roleColour (Role::texto), [] (double x) { return formatDb (x); },
          Vocabulary::inputHint)
    , mixKnob (p, ParamIDs::mezcla, Vocabulary::mixKnob, roleColour (Role::texto), formatPercent, Vocabulary::mixHint)
    , outputKnob (
          p, ParamIDs::salida, Vocabulary::outputKnob, roleColour (Role::texto), [] (double x) { return formatDb (x); },
          Vocabulary::outputHint)
    , hardnessKnob (
          p, ParamIDs::dureza, Vocabulary::hardnessKnob, roleColour (Role::texto),
          ValueText (formatPercent).withWordAtOrBelow (0.0, Vocabulary::soft), Vocabulary::hardnessHint)
    , ceilingKnob (
          p, ParamIDs::techo, Vocabulary::ceilingKnob, [] { return fixedAccent; },
          [] (double x) { return formatDb (x); }, Vocabulary::ceilingHint)
    , liftKnob (
          p, ParamIDs::levantar, Vocabulary::liftKnob, roleColour (Role::texto),
          ValueText ([] (double x) { return "+" + formatNumber (x, 1, false) + " dB"; })
              .withWordAtOrBelow (0.0, Vocabulary::off),
          Vocabulary::liftHint)
{
    loadSavedTheme(); // every window that opens re-reads the saved theme
    lookAndFeel.refreshColours();

    // Index i of these texts is the value written to the quality parameter, so x1, x2 and x4 set
    // 0, 1 and 2.
    const char* const qualityTexts[3] = { "x1", "x2", "x4" };
    for (int i = 0; i < 3; ++i)
    {
        qualityButtons[(size_t) i].setButtonText (qualityTexts[i]);
        qualityButtons[(size_t) i].setTooltip (Vocabulary::qualityHint.hint());
        // i is captured by value so each button writes its own index.
        qualityButtons[(size_t) i].onClick = [this, i] { setQuality (i); };
        addAndMakeVisible (qualityButtons[(size_t) i]);
    }
    for (int i = 0; i < 2; ++i)
    {
        phaseButtons[(size_t) i].setTooltip (Vocabulary::phaseHint.hint());
        phaseButtons[(size_t) i].onClick = [this, i] { setPhase (i); };
        addAndMakeVisible (phaseButtons[(size_t) i]);
    }
    titleButton.setTooltip (Vocabulary::titleHint.hint());
    titleButton.onClick = [this] { showAboutPanel (*this); };

    // Set on this content so every child without its own look-and-feel draws with it; the
    // destructor clears it again before the lookAndFeel member is destroyed.
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (spectrumView);
    for (int b = 0; b < 3; ++b)
    {
        bandPanels[(size_t) b] = std::make_unique<BandPanel> (processor, b);
        addAndMakeVisible (*bandPanels[(size_t) b]);
    }
    for (auto* knob : { &inputKnob, &mixKnob, &outputKnob, &hardnessKnob, &ceilingKnob, &liftKnob })
        addAndMakeVisible (knob);
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    configureButtons();

    // Lets this content take the focus, so keyPressed receives Ctrl+Z/Y when no child holds it.
    setWantsKeyboardFocus (true);
    keyboardRouting.adoptControls();
    // With nested set to true, presses on any child also reach mouseDown, which is how every press
    // in the window begins an undo step; removed again in the destructor.
    addMouseListener (this, true);

    refreshTheme(); // also builds the emblem
    refreshQualityButtons();
    refreshHeader(); // the first frame already shows the preset name, A/B and undo state
    // The ceiling knob is shown active only while the clip switch is on; each tick repeats this
    // check.
    ceilingKnob.setActive (parameterIsOn (processor, ParamIDs::clip));
    // Done before the timer starts, so the first tick already sees only fresh meters and samples.
    discardStaleReadings();
    startTimer (tickMs);
}

TorvelContent::~TorvelContent()
{
    // Stopped first so no tick runs while members are being torn down.
    stopTimer();
    // This window's open menus go with it; those of other windows stay open.
    WindowMenus::dismissWithin (*this);
    // The dependent windows are released explicitly while this content and its look-and-feel are
    // still whole; the folder-path window uses both.
    folderPathWindow.reset();
    aboutWindow.reset();
    themeWindow.reset();
    themeEditor.reset();
    removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void TorvelContent::configureButtons()
{
    // Computed once and set as a property on clip, delta and bypass only; match keeps the default
    // look.
    const auto accent = TorvelLookAndFeel::accentText (fixedAccent);
    // Each switch button toggles its own state on click, and its attachment keeps that state in
    // step with the parameter.
    const auto attach = [this] (juce::TextButton& button, const char* id)
    {
        button.setClickingTogglesState (true);
        return std::make_unique<ToggleAttachment> (processor, id, button);
    };

    clipButton.setTooltip (Vocabulary::clipHint.hint());
    clipButton.getProperties().set (TorvelLookAndFeel::accentProperty, accent);
    clipAttachment = attach (clipButton, ParamIDs::clip);
    addAndMakeVisible (clipButton);

    deltaButton.setTooltip (Vocabulary::deltaHint.hint());
    deltaButton.getProperties().set (TorvelLookAndFeel::accentProperty, accent);
    deltaAttachment = attach (deltaButton, ParamIDs::delta);

    matchButton.setTooltip (Vocabulary::matchHint.hint());
    matchAttachment = attach (matchButton, ParamIDs::match);

    bypassButton.setTooltip (Vocabulary::bypassHint.hint());
    bypassButton.getProperties().set (TorvelLookAndFeel::accentProperty, accent);
    bypassAttachment = attach (bypassButton, ParamIDs::bypass);

    languageButton.setTooltip (Vocabulary::languageHint.hint());
    languageButton.onClick = [this]
    {
        // Flips the stored language, and refreshTheme redraws the texts here. Other open windows
        // notice the change on their next tick, because their appliedLanguage no longer matches.
        UserSettings::setEnglish (! UserSettings::isEnglish());
        refreshTheme();
    };

    hintsButton.setName (LangTooltipWindow::hintsButtonName);
    hintsButton.setTooltip (Vocabulary::hintsHint.hint());
    hintsButton.setClickingTogglesState (true);
    // Initialised without notification, so onClick does not write the setting straight back; each
    // tick re-reads it as well.
    hintsButton.setToggleState (UserSettings::hintsEnabled(), juce::dontSendNotification);
    hintsButton.onClick = [this] { UserSettings::setHintsEnabled (hintsButton.getToggleState()); };

    presetsButton.setTooltip (Vocabulary::presetsHint.hint());
    presetsButton.onClick = [this] { showPresetsMenu(); };

    aButton.setTooltip (Vocabulary::aHint.hint());
    bButton.setTooltip (Vocabulary::bHint.hint());
    // The init-capture copies slot, since a structured binding cannot be captured directly before
    // C++20. The header is refreshed at once, so A/B shows the new slot without waiting for the
    // next tick.
    for (auto [button, slot] : { std::pair { &aButton, 0 }, std::pair { &bButton, 1 } })
        button->onClick = [this, slot = slot]
        {
            processor.selectSetting (slot);
            refreshHeader();
            repaint();
        };

    undoButton.setTooltip (Vocabulary::undoHint.hint());
    // The press that led to this click already began an undo step in mouseDown, so the last change
    // is its own step before it is undone.
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.setTooltip (Vocabulary::redoHint.hint());
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    for (auto* button : { &deltaButton, &matchButton, &bypassButton, &languageButton, &hintsButton, &presetsButton,
                          &aButton, &bButton, &undoButton, &redoButton })
        addAndMakeVisible (button);
    addAndMakeVisible (titleButton);
}

void TorvelContent::setQuality (int index)
{
    // Refreshes immediately so the new choice lights up without waiting for the next tick.
    setParameterAsGesture (processor, ParamIDs::calidad, (float) index);
    refreshQualityButtons();
}

void TorvelContent::setPhase (int index)
{
    setParameterAsGesture (processor, ParamIDs::fase, (float) index);
    refreshQualityButtons();
}

void TorvelContent::refreshQualityButtons()
{
    // The float value is truncated to an index: a value of 1.0 lights x2 and leaves the other two
    // unlit.
    const int quality = (int) parameterValue (processor, ParamIDs::calidad);
    for (int i = 0; i < 3; ++i)
        qualityButtons[(size_t) i].setToggleState (quality == i, juce::dontSendNotification);
    const int phase = (int) parameterValue (processor, ParamIDs::fase);
    for (int i = 0; i < 2; ++i)
        phaseButtons[(size_t) i].setToggleState (phase == i, juce::dontSendNotification);
}

void TorvelContent::refreshHeader()
{
    const auto name = processor.getPresetName();
    // With no preset name, the button shows its default caption.
    presetsButton.setButtonText (name.isNotEmpty() ? name : Vocabulary::presetsButton.text());
    aButton.setToggleState (processor.getCurrentSlot() == 0, juce::dontSendNotification);
    bButton.setToggleState (processor.getCurrentSlot() == 1, juce::dontSendNotification);
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());
}

void TorvelContent::refreshTheme()
{
    lookAndFeel.refreshColours();
    // The theme generation and language are recorded here, so timerCallback can detect a change
    // made in another window by comparing against them.
    appliedThemeGeneration = themeGeneration();
    appliedLanguage = UserSettings::isEnglish() ? 1 : 0;
    languageButton.setButtonText (UserSettings::isEnglish() ? "EN" : "ES");
    FrameworkTexts::follow (UserSettings::isEnglish());
    for (int i = 0; i < 2; ++i)
        phaseButtons[(size_t) i].setButtonText (Vocabulary::phaseChoices[i].text());
    // The emblem's cut-outs show the background: a new background needs a new emblem.
    if (emblem == nullptr || emblemBackground != themeColour (Role::fondo))
    {
        emblemBackground = themeColour (Role::fondo);
        emblem = makeEmblem();
    }
    repaint();
    // Every band panel exists here, since the constructor creates all three before it calls
    // refreshTheme.
    for (auto& panel : bandPanels)
        panel->refreshBandColour();
    for (auto* child : getChildren())
        child->repaint();
}

void TorvelContent::timerCallback()
{
    hintsButton.setToggleState (UserSettings::hintsEnabled(), juce::dontSendNotification);

    // Before the processor is prepared it reports 0, so 48000 stands in. The analyser is prepared
    // only when the rate changes; analyserRate starts at 0, so the first tick always prepares it.
    const double rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
    if (rate != analyserRate)
    {
        analyser.prepare (rate);
        analyserRate = rate;
    }

    // A theme or language chosen in another window: everything here repaints in it.
    if ((std::int64_t) themeGeneration() != appliedThemeGeneration
        || (UserSettings::isEnglish() ? 1 : 0) != appliedLanguage)
        refreshTheme();

    // Drained before the points are read, so they include every sample published since the last
    // tick.
    drainAnalysisFifo();

    // The spectrum repaints only when its line moves: once silence has taken every level
    // below the plot, it stays as it is.
    auto& points = spectrumView.spectrumPoints;
    // After the swap, shownSpectrum holds the last tick's points and the view's vector is
    // refilled. Points outside 20 Hz–20 kHz are dropped, and the rest are tilted 4.5 dB per octave
    // about 1 kHz: at 4 kHz log2(4) = 2 adds 9 dB, and at 250 Hz 9 dB is taken off.
    shownSpectrum.swap (points);
    points.clear();
    for (const auto& point : analyser.getPoints())
        if (point.centreHz >= 20.0 && point.centreHz <= 20000.0)
            points.emplace_back (point.centreHz, point.levelDb + 4.5 * std::log2 (point.centreHz / 1000.0));
    if (! SpectrumView::drawSame (points, shownSpectrum))
        spectrumView.repaint();

    for (auto& panel : bandPanels)
        panel->refresh();

    auto& meters = processor.meters();
    // The true peak goes through truePeak, whose value drives both the status line text and its
    // over-0 colour.
    inMeter.setLevel (MeterValues::take (meters.inputPeakDb));
    outMeter.setLevel (MeterValues::take (meters.outputPeakDb));
    truePeak.update (MeterValues::take (meters.truePeakDb));

    refreshQualityButtons();
    refreshHeader();
    ceilingKnob.setActive (parameterIsOn (processor, ParamIDs::clip)); // CEILING does nothing without CLIP
    // Of the output panel only the status line changes on its own (the knobs and meters repaint
    // themselves when their values move), and only when its text or colour does.
    const auto status = std::make_pair (statusText(), truePeak.value() > 0.0f);
    // The pair compares text and colour together, so a change in either repaints just the status
    // line's rectangle.
    if (status != shownStatus)
    {
        shownStatus = status;
        repaint (statusLineArea);
    }
}

void TorvelContent::discardStaleReadings()
{
    // While no window was open the audio thread kept publishing: the peaks since the last window
    // closed and the first samples after it. The new window starts from what happens now.
    auto& meters = processor.meters();
    // Each published peak is taken and thrown away, and discardReady drops the samples waiting in
    // the FIFO.
    for (auto* peak : { &meters.inputPeakDb, &meters.outputPeakDb, &meters.truePeakDb })
        MeterValues::take (*peak);
    processor.analysisFifo().discardReady();
}

void TorvelContent::drainAnalysisFifo()
{
    auto& fifo = processor.analysisFifo();
    // Reads repeat until one returns nothing, so a backlog larger than the buffer is still drained
    // within a single tick.
    for (;;)
    {
        const int count = fifo.read (fifoReadBuffer.data(), (int) fifoReadBuffer.size());
        if (count == 0)
            break;
        analyser.push (fifoReadBuffer.data(), count);
    }
}

juce::String TorvelContent::statusText() const
{
    // Minus sign and infinity characters, shown instead of a number when the true peak is at or
    // below −99.
    const auto minusInfinity = juce::String::charToString (0x2212) + juce::String::charToString (0x221e);
    auto text = "TP " + (truePeak.value() <= -99.0f ? minusInfinity : formatNumber (truePeak.value(), 1, true)) + "  LAT "
                + juce::String (processor.getLatencySamples());
    // The level-match correction is appended only while the match switch is on.
    if (parameterIsOn (processor, ParamIDs::match))
        text += "  MATCH " + formatNumber (processor.meters().matchGainDb.load(), 1, true);
    return text;
}

void TorvelContent::paint (juce::Graphics& g)
{
    g.fillAll (themeColour (Role::fondo));
    // The emblem is drawn centred in a 30 × 30 square left of the title.
    if (emblem != nullptr)
        emblem->drawWithin (g, { 14.0f, 10.0f, 30.0f, 30.0f }, juce::RectanglePlacement::centred, 1.0f);

    const auto background = themeColour (Role::fondo), panel = themeColour (Role::panel);
    // Each text colour passes through readableOn against the surface it is drawn on: the
    // background for the header, the panel for the output area.
    g.setColour (readableOn (themeColour (Role::texto), background));
    g.setFont (boldFont (26.0f));
    g.drawText (Vocabulary::title.text(), 52, 8, 140, 34, juce::Justification::centredLeft, true);

    g.setColour (readableOn (themeColour (Role::rotulos), background));
    g.setFont (boldFont (11.0f));
    g.drawText (Vocabulary::subtitle.text(), 170, 8, 260, 34, juce::Justification::centredLeft, true);
    g.drawText (Vocabulary::qualityCaption.text(), 430, 14, 58, 22, juce::Justification::centredRight, true);
    g.drawText (Vocabulary::phaseCaption.text(), 588, 14, 46, 22, juce::Justification::centredRight, true);

    g.setColour (panel);
    g.fillRoundedRectangle (outputPanelArea.toFloat(), 3.0f);
    g.setColour (themeColour (Role::texto));
    // A 2-pixel strip in the text colour along the top edge of the output panel.
    g.fillRect (outputPanelArea.withHeight (2));
    g.setColour (readableOn (themeColour (Role::texto), panel));
    g.setFont (boldFont (16.0f));
    g.drawText (Vocabulary::outputHeading.text(), 758, 326, 240, 24, juce::Justification::centredLeft, true);

    // The over-0 condition here matches the bool kept in shownStatus, so a colour change always
    // triggers a repaint.
    g.setColour (readableOn (truePeak.value() > 0.0f ? fixedAccent : themeColour (Role::rotulos), panel));
    g.setFont (monoFont (10.0f));
    g.drawText (statusText(), statusLineArea, juce::Justification::centredLeft, true);
}

void TorvelContent::resized()
{
    // All bounds are canvas coordinates, since the editor scales the whole canvas. Bypass and
    // presets are placed leftward from the language button: bypass at 852 ending at 922, presets
    // at 724 ending at 844. The band panels sit at x 14, 258 and 502, so the output panel starts
    // at 746.
    titleButton.setBounds (10, 6, 150, 38);
    for (int i = 0; i < 3; ++i)
        qualityButtons[(size_t) i].setBounds (492 + 31 * i, 14, 28, 22);
    for (int i = 0; i < 2; ++i)
        phaseButtons[(size_t) i].setBounds (638 + 33 * i, 14, 30, 22);
    hintsButton.setBounds (964, 14, 22, 22);
    languageButton.setBounds (930, 14, 30, 22);
    bypassButton.setBounds (languageButton.getX() - 78, 14, 70, 22);
    presetsButton.setBounds (bypassButton.getX() - 128, 14, 120, 22);
    undoButton.setBounds (14, 638, 26, 22);
    redoButton.setBounds (44, 638, 26, 22);
    aButton.setBounds (86, 638, 26, 22);
    bButton.setBounds (116, 638, 26, 22);
    matchButton.setBounds (158, 638, 100, 22);
    deltaButton.setBounds (262, 638, 64, 22);
    spectrumView.setBounds (14, 52, 972, 256);
    for (int b = 0; b < 3; ++b)
        bandPanels[(size_t) b]->setBounds (14 + 244 * b, 318, 236, 308);
    inputKnob.setBounds (758, 356, 72, 92);
    mixKnob.setBounds (830, 356, 72, 92);
    outputKnob.setBounds (902, 356, 72, 92);
    hardnessKnob.setBounds (758, 450, 72, 92);
    ceilingKnob.setBounds (830, 450, 72, 92);
    liftKnob.setBounds (902, 450, 72, 92);
    clipButton.setBounds (840, 544, 52, 20);
    inMeter.setBounds (758, 570, 216, 14);
    outMeter.setBounds (758, 588, 216, 14);
}

bool TorvelContent::keyPressed (const juce::KeyPress& key)
{
    // Without Ctrl the key is not handled, so it can travel on to other listeners.
    if (! key.getModifiers().isCtrlDown())
        return false;

    // Upper-cased so that z and Z both match.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (code != 'Z' && code != 'Y')
        return false;

    // A change made from the keyboard just before is written into its own step first, as a
    // press of the undo button does through mouseDown.
    processor.beginUndoStep();
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
    if (code == 'Z' && ! key.getModifiers().isShiftDown())
        processor.undoManager.undo();
    else
        processor.undoManager.redo();
    return true;
}

void TorvelContent::mouseDown (const juce::MouseEvent& e)
{
    // A press anywhere else closes an open value entry, as the focus it takes would, also
    // where the press takes no focus (buttons) or a host's window juggles it.
    if (auto* entry = findOpenValueEntry (*this))
        if (e.originalComponent != entry && ! entry->isParentOf (e.originalComponent) && entry->onEscapeKey)
            entry->onEscapeKey();

    // Every press anywhere in the window starts an undo step of its own.
    processor.beginUndoStep();
}

void TorvelContent::showPresetsMenu()
{
    // Shared so the menu stays alive inside the callback until its result has been handled.
    auto menu = std::make_shared<PresetMenu> (UserSettings::isEnglish(), Presets::getPresetsFolder());
    const auto hintedItem = [] (const PresetMenu::Entry& e) { return new HintedMenuItem (e.text, e.hint); };
    // Each new menu replaces the tips. An older menu's late callback sees a different pointer and
    // leaves the newer tips alone.
    menuTips = std::make_unique<HintedMenuItem::Tips>();
    WindowMenus::show (menu->toPopupMenu (hintedItem), presetsButton,
                       [safe = juce::Component::SafePointer<TorvelContent> (this), menu,
                        tips = menuTips.get()] (int result)
                       {
                           // SafePointer becomes null once this content is deleted, so a late
                           // result is ignored.
                           if (safe == nullptr)
                               return;
                           if (safe->menuTips.get() == tips) // not a newer menu's
                               safe->menuTips.reset();
                           safe->handlePresetsMenuResult (result, *menu);
                       });
}

void TorvelContent::handlePresetsMenuResult (int itemId, const PresetMenu& menu)
{
    // An unknown item gives the none action, which changes nothing, but the header is still
    // refreshed below.
    const auto action = menu.actionFor (itemId);
    const auto folder = Presets::getPresetsFolder();
    switch (action.kind)
    {
        case PresetMenu::Action::Kind::init: processor.loadInitPreset(); break;
        case PresetMenu::Action::Kind::load: processor.loadPreset (action.file); break;
        case PresetMenu::Action::Kind::loadFactory: processor.loadPresetState (action.factory->state, action.name); break;
        case PresetMenu::Action::Kind::save:
        {
            // The folder is created first, so the proposed save file points into a folder that
            // exists.
            folder.createDirectory();
            const auto english = UserSettings::isEnglish();
            dialogs->chooseFileToSave (
                english ? "Save preset" : "Guardar preset",
                Presets::proposedSaveFile (folder, processor.getPresetName()), juce::String ("*") + Presets::extension,
                [safe = juce::Component::SafePointer<TorvelContent> (this)] (const juce::File& chosen)
                {
                    // A cancelled dialog passes an empty File, which saves nothing.
                    if (safe != nullptr && chosen != juce::File())
                        safe->savePresetAs (chosen);
                });
            break;
        }
        case PresetMenu::Action::Kind::openFolder:
            folder.createDirectory();
            showFolder (folder);
            break;
        case PresetMenu::Action::Kind::none: break;
    }
    refreshHeader();
}

void TorvelContent::savePresetAs (const juce::File& chosen)
{
    // The name may gain the preset extension here, and both the existence check and the save use
    // the resulting file.
    const auto file = Presets::withPresetExtension (chosen);
    const auto save = [this, file]
    {
        processor.savePreset (file);
        refreshHeader();
    };

    // One question, in the window's language, about the file that will really be written (the
    // extension may have changed the name chosen).
    if (file.existsAsFile())
        askToReplace (*this, UserSettings::isEnglish() ? "Save preset" : "Guardar preset", { "preset", "preset" },
                      Presets::presetNameOf (file), save);
    else
        save();
}

void TorvelContent::showFolder (const juce::File& folder)
{
    // The callback is where the path window is shown, for when the system has no file browser to
    // open.
    dialogs->revealFolder (folder, [safe = juce::Component::SafePointer<TorvelContent> (this), folder]
                           {
                               if (safe != nullptr)
                                   safe->showFolderPath (folder);
                           });
}

void TorvelContent::showFolderPath (const juce::File& folder)
{
    const bool english = UserSettings::isEnglish();
    // Assigning a new window destroys any earlier path window.
    folderPathWindow = std::make_unique<juce::AlertWindow> (
        folder.getFileName(),
        english ? "There is no file browser to show this folder. It is here:"
                : juce::String::fromUTF8 (u8"No hay un explorador de archivos para mostrar esta carpeta. Está aquí:"),
        juce::MessageBoxIconType::InfoIcon, this);
    auto& window = *folderPathWindow;
    window.setLookAndFeel (&lookAndFeel);
    window.addTextEditor ("path", folder.getFullPathName());
    if (auto* path = window.getTextEditor ("path"))
        path->setReadOnly (true); // to select and copy
    window.addButton (english ? "OK" : "Aceptar", 1, juce::KeyPress (juce::KeyPress::returnKey));
    centreOnWindowOf (window, *this);
    // The last argument leaves deletion to folderPathWindow, which owns the window; the callback
    // releases it once it is dismissed, unless the content is gone.
    window.enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe = juce::Component::SafePointer<TorvelContent> (this)] (int)
                                {
                                    if (safe != nullptr)
                                        safe->folderPathWindow.reset();
                                }),
                            false);
}
