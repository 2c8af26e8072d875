/*
 * Lays out and paints one band's controls and keeps their texts in step with the processor's
 * parameters. The knobs, the curve view and the SOLO attachment are bound to band-prefixed
 * parameter ids built by id(); only the low band also gets a SUB knob, on an id without the band
 * prefix. Each call to refresh compares what is shown with what the parameters and the language
 * now give, and repaints only what changed. The type and mode selectors open menus through
 * WindowMenus; their answers come back through a SafePointer-guarded handler, set the parameter as
 * a gesture and refresh at once.
 */
#include "editor/BandPanel.h"

#include "core/Parameters.h"
#include "core/UserSettings.h"
#include "editor/Formatting.h"
#include "editor/ParameterAccess.h"
#include "editor/SpectrumView.h"
#include "editor/WindowMenus.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

namespace
{
const juce::String menuArrow = juce::String::fromUTF8 (u8" ▾");
const juce::String menuSeparator = juce::String::fromUTF8 (u8"  ·  ");
} // namespace

BandPanel::BandPanel (TorvelAudioProcessor& p, int bandIndex)
    : processor (p)
    , band (bandIndex)
    , curveView (p, bandIndex)
    , addMeltKnob (
          p, id (ParamIDs::fundir), Vocabulary::blendKnob, [bandIndex] { return bandColour (bandIndex); },
          ValueText (formatPercent).withWordAtOrBelow (0.0, Vocabulary::add).withWordAtOrAbove (100.0, Vocabulary::melt),
          Vocabulary::blendHint)
    , heatKnob (
          p, id (ParamIDs::calor), Vocabulary::heatKnob, [bandIndex] { return bandColour (bandIndex); },
          ValueText ([] (double x) { return formatNumber (x, 1, true) + " dB"; })
              .withWordAtOrBelow (0.0, Vocabulary::off),
          Vocabulary::heatHint)
    , evenOddKnob (
          p, id (ParamIDs::par), Vocabulary::evenOddKnob, [bandIndex] { return bandColour (bandIndex); },
          ValueText (formatPercent).withWordAtOrBelow (0.0, Vocabulary::odd), Vocabulary::evenOddHint)
    , levelKnob (
          p, id (ParamIDs::nivel), Vocabulary::levelKnob, [bandIndex] { return bandColour (bandIndex); },
          [] (double x) { return formatDb (x); }, Vocabulary::levelHint)
{
    addMeltKnob.setShowTicks (true);
    for (auto* c :
         std::initializer_list<juce::Component*> { &curveView, &addMeltKnob, &heatKnob, &evenOddKnob, &levelKnob })
        addAndMakeVisible (c);

    // Only band 0 gets SUB; knobs() and resized() both include it whenever it exists.
    if (band == 0)
    {
        subKnob = std::make_unique<Knob> (
            p, ParamIDs::loSub, Vocabulary::subKnob, [] { return bandColour (0); },
            ValueText (formatPercent).withWordAtOrBelow (0.0, Vocabulary::off), Vocabulary::subHint);
        addAndMakeVisible (*subKnob);
    }

    refreshBandColour();

    soloButton.setClickingTogglesState (true);
    soloButton.setTooltip (Vocabulary::soloHint.hint());
    soloAttachment = std::make_unique<ToggleAttachment> (processor, id (ParamIDs::solo), soloButton);
    addAndMakeVisible (soloButton);

    typeButton.setTooltip (Vocabulary::typeHint.hint());
    typeButton.onClick = [this] { showMenu (typeMenu(), typeButton, true); };
    addAndMakeVisible (typeButton);
    modeButton.setTooltip (Vocabulary::modeHint.hint());
    modeButton.onClick = [this] { showMenu (modeMenu(), modeButton, false); };
    addAndMakeVisible (modeButton);

    // Fills the selector texts before the first tick, as both buttons start without text.
    refresh();
}

BandPanel::~BandPanel()
{
    // The attachment refers to soloButton and is released first, at the start of the destructor
    // body.
    soloAttachment.reset();
}

juce::String BandPanel::id (const char* suffix) const
{
    return ParamIDs::band (band, suffix);
}

std::vector<Knob*> BandPanel::knobs()
{
    std::vector<Knob*> all { &addMeltKnob, &heatKnob, &evenOddKnob, &levelKnob };
    if (subKnob != nullptr)
        all.push_back (subKnob.get());
    return all;
}

juce::String BandPanel::rangeText() const
{
    // Band 0 runs from 20 Hz to e[0], band 1 from e[1] to e[2], band 2 from e[3] to e[4]. The band
    // index must be 0 to 2 to index these arrays.
    const auto e = resolvedEdges (processor);
    const double low[3] = { 20.0, e[1], e[3] }, high[3] = { e[0], e[2], e[4] };
    return formatFrequency (low[band]) + juce::String::fromUTF8 (u8" – ") + formatFrequency (high[band]);
}

int BandPanel::shownModeIndex() const
{
    // Clamped so it always indexes one of the four stereo-mode names, whatever value the parameter
    // holds.
    return juce::jlimit (0, 3, (int) parameterValue (processor, id (ParamIDs::modo)));
}

void BandPanel::refresh()
{
    curveView.refresh();

    // The band's name and range repaint when the range or the language changed.
    auto header = std::make_pair (rangeText(), UserSettings::isEnglish());
    if (header != shownHeader)
    {
        shownHeader = std::move (header);
        // These two rectangles are exactly where paint draws the band name and the range text.
        repaint (12, 8, 120, 24);
        repaint (12, 28, getWidth() - 90, 12);
    }

    // Clamped to the ten curve types before indexing curveTypes.
    const int type = juce::jlimit (0, 9, (int) parameterValue (processor, id (ParamIDs::tipo)));
    const auto typeText = Vocabulary::curveTypes[type].name.text() + menuArrow;
    // The text is compared as well, because a language change alters the name while the index
    // stays the same.
    if (type != shownTypeIndex || typeText != typeButton.getButtonText())
    {
        shownTypeIndex = type;
        typeButton.setButtonText (typeText);
    }

    const auto modeText = juce::String (Vocabulary::stereoModePrefix) + Vocabulary::stereoModeNames[shownModeIndex()]
                          + menuArrow;
    // Only the text is compared; the mode index is not cached.
    if (modeText != modeButton.getButtonText())
    {
        modeButton.setButtonText (modeText);
        modeButton.repaint();
    }
}

void BandPanel::refreshBandColour()
{
    soloButton.getProperties().set (TorvelLookAndFeel::accentProperty,
                                    TorvelLookAndFeel::accentText (bandColour (band)));
    repaint();
}

juce::PopupMenu BandPanel::typeMenu() const
{
    juce::PopupMenu menu;
    // Item ids are i + 1 because a menu result of 0 means dismissed. The tick follows
    // shownTypeIndex, the type as of the last refresh.
    for (int i = 0; i < 10; ++i)
        menu.addItem (
            i + 1, Vocabulary::curveTypes[i].name.text() + menuSeparator + Vocabulary::curveTypes[i].description.text(),
            true, i == shownTypeIndex);
    return menu;
}

juce::PopupMenu BandPanel::modeMenu() const
{
    juce::PopupMenu menu;
    for (int i = 0; i < 4; ++i)
        menu.addItem (i + 1,
                      Vocabulary::stereoModeNames[i] + menuSeparator + Vocabulary::stereoModeDescriptions[i].text(),
                      true, i == (int) parameterValue (processor, id (ParamIDs::modo)));
    return menu;
}

std::function<void (int)> BandPanel::menuResultHandler (bool forType)
{
    return [safe = juce::Component::SafePointer<BandPanel> (this), forType] (int result)
    {
        // A menu may answer after the panel is deleted; the SafePointer then reads null and the
        // result is dropped.
        if (safe == nullptr)
            return;
        if (forType)
            safe->handleTypeChoice (result);
        else
            safe->handleModeChoice (result);
    };
}

void BandPanel::showMenu (juce::PopupMenu menu, juce::TextButton& target, bool forType)
{
    WindowMenus::show (menu, target, menuResultHandler (forType));
}

void BandPanel::handleTypeChoice (int result)
{
    // Results of 0 or below come from a dismissed menu. Otherwise the id maps back to the index:
    // result 3 sets type 2. refresh then shows the choice without waiting for the next tick.
    if (result <= 0)
        return;
    setParameterAsGesture (processor, id (ParamIDs::tipo), (float) (result - 1));
    refresh();
}

void BandPanel::handleModeChoice (int result)
{
    if (result <= 0)
        return;
    // Same mapping as for the type: result 1 sets mode 0.
    setParameterAsGesture (processor, id (ParamIDs::modo), (float) (result - 1));
    refresh();
}

void BandPanel::resized()
{
    const int w = getWidth();
    soloButton.setBounds (w - 64, 8, 52, 20);
    typeButton.setBounds (w - 158, 8, 88, 20);
    modeButton.setBounds (12, 146, 100, 18);
    curveView.setBounds (12, 42, 100, 100);
    addMeltKnob.setBounds (118, 38, w - 124, 110);

    std::vector<Knob*> small { &heatKnob, &evenOddKnob, &levelKnob };
    if (subKnob != nullptr)
        small.push_back (subKnob.get());
    // The small knobs share the width less 12 px margins. At w = 300, three knobs get 92 px each,
    // and four (with SUB) get 69 px each.
    const int k = (w - 24) / (int) small.size();
    for (size_t i = 0; i < small.size(); ++i)
        small[i]->setBounds (12 + (int) i * k, 168, k, 96);
}

void BandPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto panel = themeColour (Role::panel);
    g.setColour (panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (bandColour (band));
    // A 2 px strip of the band colour along the top edge.
    g.fillRect (0, 0, w, 2);

    // The edge keeps the band's colour; its name takes a shade of it that reads on the panel.
    g.setColour (readableOn (bandColour (band), panel));
    g.setFont (boldFont (16.0f));
    g.drawText (Vocabulary::bandNames[band].text(), 12, 8, 120, 24, juce::Justification::centredLeft, true);

    g.setColour (readableOn (themeColour (Role::rotulos), panel));
    g.setFont (monoFont (10.0f));
    // Ellipses are off, so a range too long for the box is cut rather than shortened with "…".
    g.drawText (rangeText(), 12, 28, w - 90, 12, juce::Justification::centredLeft, false);
}
