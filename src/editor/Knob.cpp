/*
 * Builds a labelled rotary whose slider is bound to one plug-in parameter, and paints all of it
 * itself: label, value text, track, value arc, cap and pointer. FineSlider fixes its drag extent
 * at each press and reports double-clicks, keys and the start of wheel bursts through callbacks.
 * It also repaints the knob when its focus changes. The knob wires those callbacks to typed entry,
 * keyboard steps and undo steps on the processor. Typed values and key steps reach the parameter
 * inside host gestures.
 */
#include "editor/Knob.h"

#include "core/TorvelAudioProcessor.h"
#include "editor/Formatting.h"
#include "editor/Hints.h"
#include "editor/ValueEntry.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

namespace
{
// Angles run clockwise from twelve o'clock (see pointAt). The range starts at 225° and sweeps 270°
// to end at 135°, which leaves the gap at the bottom.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float sweep = 1.5f * juce::MathConstants<float>::pi;
constexpr float inactiveArcAlpha = 0.3f;

// x comes from the sine and y from minus the cosine, so angle 0 points straight up and angles grow
// clockwise on screen.
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace

FineSlider::FineSlider()
{
    setWantsKeyboardFocus (true);
    // Only Tab gives the rotary the focus; a click does not.
    setMouseClickGrabsKeyboardFocus (false);
}

void FineSlider::mouseDown (const juce::MouseEvent& e)
{
    // Set again at every press, so a fine drag never leaves the next plain drag fine.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);
    juce::Slider::mouseDown (e);
}

void FineSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void FineSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // One record for the whole process: a notch on any other rotary, in any window, ends a burst.
    static juce::Component::SafePointer<FineSlider> lastWheeled;
    static juce::Time lastNotch;

    // A notch continues the burst only if this same rotary had the last notch, no mouse press came
    // after it, and it arrived within wheelBurstGapMs. Notches at 0, 300 and 900 ms start bursts
    // at 0 and 900.
    const bool sameBurst = lastWheeled == this && e.source.getLastMouseDownTime() < lastNotch
                           && (e.eventTime - lastNotch).inMilliseconds() < wheelBurstGapMs;
    if (! sameBurst && onWheelBurst)
        onWheelBurst();
    // Recorded at every notch, so the gap is measured from the latest notch, not the first.
    lastWheeled = this;
    lastNotch = e.eventTime;

    juce::Slider::mouseWheelMove (e, wheel);
}

bool FineSlider::keyPressed (const juce::KeyPress& key)
{
    // The knob handles the keys. With no onKey set, keys go unclaimed, and the base slider's key
    // handling is never reached.
    return onKey != nullptr && onKey (key);
}

void FineSlider::focusGained (FocusChangeType)
{
    // The focus ring is painted by the parent knob, not by the slider.
    if (auto* knob = getParentComponent())
        knob->repaint();
}

void FineSlider::focusLost (FocusChangeType)
{
    if (auto* knob = getParentComponent())
        knob->repaint();
}

Knob::Knob (TorvelAudioProcessor& p, const juce::String& parameterId, Words labelWords,
            ColourSource arcColourSource, ValueText text, Words hint)
    : processor (p)
    , parameter (p.parameters.getParameter (parameterId))
    , label (labelWords)
    , arcColour (std::move (arcColourSource))
    , valueText (std::move (text))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The true makes the rotary stop at its ends rather than wrap past them.
    slider.setRotaryParameters (startAngle, startAngle + sweep, true);
    // The modifier double-click reset is turned off, so double-clicks reach onDoubleClick alone.
    slider.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
    slider.setMouseDragSensitivity (FineSlider::dragExtent);

    // Undo steps are the window's to start (a press, a wheel burst), not the attachment's: it
    // would start one at every wheel notch, each notch being a gesture of its own.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, nullptr);
    // Read after the attachment has given the slider the parameter's range. A range from −12 to
    // +12 is bipolar, so its arc grows from 0.
    bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;

    slider.onValueChange = [this] { repaint(); };
    slider.onDoubleClick = [this] { openEntry(); };
    slider.onWheelBurst = [this] { processor.beginUndoStep(); };
    slider.onKey = [this] (const juce::KeyPress& key) { return handleKey (key); };
    // The gesture line goes under each half, so it follows the language along with the hint.
    slider.setTooltip (
        makeHint (juce::String::fromUTF8 (hint.es) + "\n" + juce::String::fromUTF8 (Vocabulary::gestureLine.es),
                  juce::String::fromUTF8 (hint.en) + "\n" + juce::String::fromUTF8 (Vocabulary::gestureLine.en)));
    // The knob hears the slider's mouse events, so entering, leaving and releasing repaint the
    // rotary it draws.
    slider.addMouseListener (this, false);
    addAndMakeVisible (slider);

    setUpValueEntry (
        entry, [this] { commitEntry(); }, [this] { closeEntry(); });
    addChildComponent (entry);
}

Knob::~Knob()
{
    attachment.reset();
    slider.removeMouseListener (this);
}

void Knob::setShowTicks (bool shouldShow)
{
    showTicks = shouldShow;
    repaint();
}

void Knob::setActive (bool shouldBeActive)
{
    if (active != shouldBeActive)
    {
        active = shouldBeActive;
        repaint();
    }
}

void Knob::openEntry()
{
    // The box opens with the value in its editable form, not the shown one.
    openValueEntry (entry, valueText.editable (slider.getValue()));
    repaint(); // the value text gives way to the box
}

void Knob::commitEntry()
{
    // Text that is not a value (a word of another knob, a slip of the hand) changes nothing.
    if (const auto typed = valueText.read (entry.getText()))
    {
        // One host gesture wraps the change. With no parameter, the slider simply moves.
        if (parameter != nullptr)
            parameter->beginChangeGesture();
        slider.setValue (*typed, juce::sendNotificationSync);
        if (parameter != nullptr)
            parameter->endChangeGesture();
    }
    // Closes whether or not the text read as a value.
    closeEntry();
}

void Knob::closeEntry()
{
    // Returns at once when the box is already hidden, so repeated close calls do nothing.
    if (! entry.isVisible())
        return;
    // The focus goes back to the rotary only if Return opened the box and the box still holds the
    // focus. A click elsewhere keeps the focus where it went.
    const bool backToRotary = entryFromKeyboard && entry.hasKeyboardFocus (false);
    entryFromKeyboard = false;
    hideValueEntry (entry);
    if (backToRotary)
        slider.grabKeyboardFocus();
    repaint(); // the value under the rotary shows again
}

bool Knob::handleKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Combinations with Ctrl, Alt or Command pass on to the window.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        openEntry();
        // Set after openEntry, so closeEntry knows to hand the focus back to the rotary.
        entryFromKeyboard = true;
        return true;
    }

    // A fraction of the rotary's length, not of the value range.
    const double step = mods.isShiftDown() ? FineSlider::fineKeyStep : FineSlider::keyStep;
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
        stepBy (step);
    else if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
        stepBy (-step);
    else
        return false;
    return true;
}

void Knob::stepBy (double proportion)
{
    // A run of key presses (held or repeated within a second) is one undo step.
    const auto now = juce::Time::getMillisecondCounter();
    // Presses at 0, 400 and 1700 ms start undo steps at 0 and 1700.
    if (now - lastKeyStepMs > 1000)
        processor.beginUndoStep();
    lastKeyStepMs = now;

    // The position along the rotary is clamped to 0..1, so from 0.98 a step of 0.05 lands at 1.
    const auto position = juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()) + proportion);
    // Without a parameter the slider is moved directly, with no host gesture.
    if (parameter == nullptr)
    {
        slider.setValue (slider.proportionOfLengthToValue (position), juce::sendNotificationSync);
        return;
    }
    // One host gesture per step, so that hosts recording automation take it.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost ((float) position); // the slider's proportion is the parameter's
    parameter->endChangeGesture();
}

void Knob::resized()
{
    // For a knob 60 by 90: label 16, value 18, middle 56, and a 56-pixel rotary at x 2, y 16.
    const int w = getWidth(), h = getHeight();
    labelHeight = juce::jmin (h, 16);
    const int rest = h - labelHeight;
    valueHeight = juce::jmin (rest, 18);
    const int middle = rest - valueHeight;
    const int size = juce::jmin (middle, w);

    slider.setBounds ((w - size) / 2, labelHeight + (middle - size) / 2, size, size);
    // The box covers the whole value band, so no part of the text it replaces shows beside it.
    entry.setBounds (0, labelHeight + middle, w >= 9 ? w : 0, rest >= 0 ? valueHeight : 0);
}

void Knob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    const auto panel = themeColour (Role::panel); // every knob sits on a panel
    g.setColour (readableOn (themeColour (Role::rotulos), panel));
    g.setFont (boldFont (10.0f));
    g.drawFittedText (label.text(), 0, 0, w, labelHeight, juce::Justification::centred, 1, 0.7f);

    if (! entry.isVisible())
    {
        // The value text takes the text colour while active and the label colour while faded.
        g.setColour (readableOn (themeColour (active ? Role::texto : Role::rotulos), panel));
        g.setFont (monoFont (12.0f));
        g.drawFittedText (valueText.shown (slider.getValue()), 0, h - valueHeight, w, valueHeight,
                          juce::Justification::centred, 1, 0.75f);
    }

    const auto bounds = slider.getBounds().toFloat();
    // 4 pixels of margin on each side, and r leaves 3 more for the tick dots when shown. A
    // 56-pixel rotary gives inner 48 and r 24, or r 21 with ticks.
    const float inner = juce::jmax (bounds.getWidth() - 8.0f, 0.0f);
    const juce::Point<float> centre { bounds.getX() + 4.0f + inner / 2.0f,
                                      bounds.getY() + 4.0f + juce::jmax (bounds.getHeight() - 8.0f, 0.0f) / 2.0f };
    const float r = inner / 2.0f - (showTicks ? 3.0f : 0.0f);

    const auto valueAngle = startAngle + sweep * (float) slider.valueToProportionOfLength (slider.getValue());
    // A bipolar arc grows from the position of zero; the others grow from the start angle.
    const auto originAngle = bipolar ? startAngle + sweep * (float) slider.valueToProportionOfLength (0.0) : startAngle;
    const bool hover = slider.isMouseOverOrDragging();
    // The stroke scales with the radius, clamped: r 24 gives 2.64.
    const float stroke = juce::jlimit (2.5f, 4.5f, 0.11f * r);
    const juce::PathStrokeType arcStroke (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (showTicks)
    {
        g.setColour (themeColour (Role::rotulos).withAlpha ((juce::uint8) 178));
        // Eleven dots, both ends included, 4.5 pixels outside the track.
        for (int i = 0; i <= 10; ++i)
        {
            const auto p = pointAt (centre, startAngle + (float) i * sweep / 10.0f, r + 4.5f);
            g.fillEllipse (p.x - 1.3f, p.y - 1.3f, 2.6f, 2.6f);
        }
    }

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, r, r, 0.0f, startAngle, startAngle + sweep, true);
    g.setColour (liftTowardsWhite (themeColour (Role::placa), 25.0 / 27.0));
    g.strokePath (track, arcStroke);

    // No value arc is drawn when it would span 0.01 radian or less, as at the origin.
    if (std::abs (valueAngle - originAngle) > 0.01f)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, juce::jmin (valueAngle, originAngle),
                           juce::jmax (valueAngle, originAngle), true);
        const auto colour = hover ? liftTowardsWhite (arcColour(), 20.0 / 23.0) : arcColour();
        g.setColour (active ? colour : colour.withMultipliedAlpha (inactiveArcAlpha));
        g.strokePath (arc, arcStroke);
    }

    if (bipolar)
    {
        // A dot marks zero on a bipolar knob.
        const auto p = pointAt (centre, originAngle, r);
        const float d = 0.7f * stroke;
        g.setColour (themeColour (Role::rotulos));
        g.fillEllipse (p.x - d / 2.0f, p.y - d / 2.0f, d, d);
    }

    const float capR = 0.69f * r;
    g.setColour (hover ? liftTowardsWhite (themeColour (Role::placa), 25.0 / 28.0) : themeColour (Role::placa));
    g.fillEllipse (centre.x - capR, centre.y - capR, 2.0f * capR, 2.0f * capR);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (centre.x - capR, centre.y - capR, 2.0f * capR, 2.0f * capR, 1.0f);
    const float innerD = juce::jmax (2.0f * capR - 3.0f, 0.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    g.drawEllipse (centre.x - innerD / 2.0f, centre.y - innerD / 2.0f, innerD, innerD, 1.0f);

    g.setColour (themeColour (Role::texto));
    // The pointer runs along the value angle from a quarter of the cap radius to near the cap's
    // edge.
    g.drawLine ({ pointAt (centre, valueAngle, 0.25f * capR), pointAt (centre, valueAngle, 0.92f * capR) },
                juce::jlimit (2.0f, 3.2f, 0.08f * r));

    // The keyboard focus (it only arrives by Tab): a ring around the rotary.
    if (slider.hasKeyboardFocus (false))
        drawFocusRing (g, bounds.reduced (0.5f), bounds.getWidth() / 2.0f);
}
