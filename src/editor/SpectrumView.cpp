/*
 * Draws the output spectrum over the six regions that the five band edges split it into, and lets
 * the user drag or type those edges. The plot maps 20 Hz to 20 kHz logarithmically across and
 * topDb to bottomDb down; paint rereads the edge parameters through resolvedEdges, tints each
 * region, draws spectrumPoints clipped region by region, then the edge lines, half-disc handles
 * and labels. Mouse handlers find an edge with edgeAt and move it with moveEdge inside one host
 * gesture per drag; a double-click opens a text box whose commit moves the edge the same way.
 * Edges within joinTolerance of their partner act as one joined pair unless Shift is held.
 */
#include "editor/SpectrumView.h"

#include "core/Parameters.h"
#include "editor/Formatting.h"
#include "editor/Hints.h"
#include "editor/ParameterAccess.h"
#include "editor/ValueEntry.h"
#include "editor/Vocabulary.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Margins of the plot inside the view, in pixels: room for dB labels on the left and frequency
// labels below.
constexpr float left = 32.0f, top = 26.0f, rightMargin = 10.0f, bottomMargin = 18.0f;
constexpr float hitDistance = 8.0f;
constexpr float handleRadius = 6.0f, labelGap = 10.0f, labelSpacing = 6.0f;
constexpr float labelRows[2] = { 4.0f, 46.0f }; // beside the handles, and lower down in the plot
// The order matches resolvedEdges, edgeParameters and the edge indices 0 to 4 used throughout.
const char* const edgeIds[5] = { ParamIDs::xlow, ParamIDs::midFrom, ParamIDs::midTo, ParamIDs::xhigh, ParamIDs::hiTo };

// How far apart neighbouring edges must stay: the mid band spans at least an octave, the high
// band at least a third of an octave.
constexpr double minimumRatio[5] = { 1.0, 1.0, 2.0, 1.0, 1.2599210498948732 };

// Two edges count as joined when the upper is within 0.05 % of the lower: 1000 and 1000.4 Hz are
// joined, 1000 and 1001 Hz are not.
bool joined (double lower, double upper)
{
    return upper <= lower * SpectrumView::joinTolerance;
}

// 999.6 Hz rounds to 1000 and opens as "1.00k"; 999.4 Hz opens as "999".
juce::String entryText (double hz)
{
    // The same threshold as formatFrequency: what shows as 1.00 kHz opens as 1.00k.
    return juce::roundToInt (hz) < 1000 ? juce::String (juce::roundToInt (hz)) : juce::String (hz / 1000.0, 2) + "k";
}
} // namespace

CrossoverFrequencies resolvedEdges (const TorvelAudioProcessor& processor)
{
    CrossoverFrequencies f;
    for (size_t k = 0; k < f.size(); ++k)
        f[k] = parameterValue (processor, edgeIds[k]);
    // Raw parameter values pass through sanitiseCrossovers before drawing, hit testing or moving
    // uses them.
    return sanitiseCrossovers (f, 20000.0);
}

SpectrumView::SpectrumView (TorvelAudioProcessor& p)
    : processor (p)
{
    // Looked up once; moveEdge and the gesture calls use these pointers without a null check, so
    // each id must name an existing parameter.
    for (size_t k = 0; k < edgeParameters.size(); ++k)
        edgeParameters[k] = processor.parameters.getParameter (edgeIds[k]);

    setTooltip (Vocabulary::spectrumHint.hint());

    setUpValueEntry (
        edgeEntry, [this] { commitEntry(); }, [this] { closeEntry(); });
    addChildComponent (edgeEntry);
}

SpectrumView::~SpectrumView()
{
    // A drag still in progress when the view is destroyed gets its gestures ended, so the host is
    // not left inside an open gesture.
    if (dragEdge >= 0)
        endEdgeGesture();
}

float SpectrumView::plotWidth() const noexcept
{
    // Both clamps keep the width at zero or more when the view is smaller than its margins.
    return juce::jmax (juce::jmax ((float) getWidth() - left, 0.0f) - rightMargin, 0.0f);
}

float SpectrumView::plotHeight() const noexcept
{
    return juce::jmax (juce::jmax ((float) getHeight() - top, 0.0f) - bottomMargin, 0.0f);
}

float SpectrumView::plotX (double hz) const noexcept
{
    // 20 kHz / 20 Hz = 1000, so the fraction across is log(hz / 20) / log(1000); 632 Hz, the
    // geometric middle, lands halfway.
    return left + plotWidth() * (float) (std::log (hz / 20.0) / std::log (1000.0));
}

double SpectrumView::frequencyAt (float x) const noexcept
{
    const auto width = plotWidth();
    // A zero-width plot answers 20 Hz instead of dividing by zero.
    return width > 0.0f ? 20.0 * std::pow (1000.0, (x - left) / width) : 20.0;
}

float SpectrumView::plotY (double db) const noexcept
{
    // Levels map linearly from topDb at the top to bottomDb at the bottom: −39 dB gives (6 + 39) /
    // 90 = 0.5, halfway down; beyond the range the clamp pins it to an edge.
    return top + plotHeight() * (float) juce::jlimit (0.0, 1.0, (topDb - db) / (topDb - bottomDb));
}

bool SpectrumView::drawSame (const Points& a, const Points& b) noexcept
{
    // Levels are clamped to the plot before comparing, so changes that only happen off the plot do
    // not count; lists of different length never draw the same.
    const auto shown = [] (double db) { return juce::jlimit (bottomDb, topDb, db); };
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [&] (const auto& p, const auto& q) { return p.first == q.first && shown (p.second) == shown (q.second); });
}

int SpectrumView::edgeAt (float x, bool shift) const
{
    const auto e = resolvedEdges (processor);
    int found = -1;
    // Starting best at hitDistance limits the search to edges within 8 px; with <=, a later edge
    // at the same distance wins, so of two coincident edges the higher index is found.
    float best = hitDistance;
    for (int k = 0; k < 5; ++k)
    {
        const float distance = std::abs (plotX (e[(size_t) k]) - x);
        if (distance <= best) // ties go to the higher index
        {
            best = distance;
            found = k;
        }
    }
    // −1 means no edge; hi_to (4) has no partner and is always returned as itself.
    if (found < 0 || found > 3)
        return found;

    // Edges 0 and 1 form the low pair, 2 and 3 the high pair.
    const int lower = found < 2 ? 0 : 2;
    if (! joined (e[(size_t) lower], e[(size_t) lower + 1]))
        return found;
    if (! shift)
        return lower == 0 ? lowPair : highPair;
    // With Shift on a joined pair, a pointer left of the line picks the lower edge and one on or
    // right of it the upper edge.
    return x < plotX (e[(size_t) lower]) ? lower : lower + 1;
}

void SpectrumView::moveEdge (int index, double hz)
{
    // Only the single edges 0 to 4 and the pair indices 5 and 7 move anything.
    if (index < 0 || index == 6 || index > highPair)
        return;

    auto e = resolvedEdges (processor);
    // A pair moves both its edges to the same frequency; a single edge covers only itself.
    const int first = index == lowPair ? 0 : index == highPair ? 2 : index;
    const int last = index == lowPair ? 1 : index == highPair ? 3 : index;

    auto f = juce::jlimit (20.0, 20000.0, hz);
    if (index <= 3)
    {
        const int partner = index ^ 1; // 0 <-> 1, 2 <-> 3
        // Dragging mid_from to 1020 Hz with xlow at 1000 Hz gives |ln 1.02| < ln 1.03, so it lands
        // on 1000 Hz and the two join.
        if (std::abs (std::log (f / e[(size_t) partner])) < std::log (1.03))
            f = e[(size_t) partner]; // a gap narrower than 3 % closes
    }
    // f is clipped by each moved parameter's range in turn, so a pair lands on a value that fits
    // both.
    for (int k = first; k <= last; ++k)
        f = (double) edgeParameters[(size_t) k]->getNormalisableRange().getRange().clipValue ((float) f);
    for (int k = first; k <= last; ++k)
        e[(size_t) k] = f;

    // Edges above are pushed up to keep their spacing: moving mid_from to 3000 Hz raises mid_to to
    // at least 6000 Hz, and the rise carries on upward.
    for (int k = last + 1; k <= 4; ++k)
        e[(size_t) k] = std::max (e[(size_t) k], e[(size_t) k - 1] * minimumRatio[k]);
    // Edges below are pushed down the same way: mid_to at 800 Hz with mid_from at 1000 Hz lowers
    // mid_from to 800 / 2 = 400 Hz.
    for (int k = first - 1; k >= 0; --k)
        e[(size_t) k] = std::min (e[(size_t) k], e[(size_t) k + 1] / minimumRatio[k + 1]);

    for (size_t k = 0; k < e.size(); ++k)
    {
        auto* p = edgeParameters[k];
        const auto& range = p->getNormalisableRange();
        // Each value is snapped to its parameter's legal values and normalised; edges that moved
        // by 1e-6 or less are not written, so the host hears only real changes.
        const float v = range.convertTo0to1 (range.snapToLegalValue ((float) e[k]));
        if (std::abs (v - p->getValue()) > 1.0e-6f)
            p->setValueNotifyingHost (v);
    }
    repaint();
}

void SpectrumView::beginEdgeGesture()
{
    // All five edges share one gesture because a single move may push any of them.
    for (auto* p : edgeParameters)
        p->beginChangeGesture();
}

void SpectrumView::endEdgeGesture()
{
    for (auto* p : edgeParameters)
        p->endChangeGesture();
}

void SpectrumView::mouseMove (const juce::MouseEvent& e)
{
    const int edge = edgeAt (e.position.x, e.mods.isShiftDown());
    if (edge != hoverEdge)
    {
        hoverEdge = edge;
        repaint();
    }
    setMouseCursor (edge >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void SpectrumView::mouseExit (const juce::MouseEvent&)
{
    hoverEdge = -1;
    repaint();
}

void SpectrumView::mouseDown (const juce::MouseEvent& e)
{
    // The edge, and with it whether a joined pair splits, is chosen at the press; Shift pressed
    // later in the drag changes nothing.
    dragEdge = edgeAt (e.position.x, e.mods.isShiftDown());
    if (dragEdge >= 0)
        beginEdgeGesture();
}

void SpectrumView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragEdge >= 0)
        moveEdge (dragEdge, frequencyAt (e.position.x));
}

void SpectrumView::mouseUp (const juce::MouseEvent&)
{
    if (dragEdge >= 0)
        endEdgeGesture();
    // Reset whether or not an edge was dragged; the repaint drops the drag highlight.
    dragEdge = -1;
    repaint();
}

void SpectrumView::mouseDoubleClick (const juce::MouseEvent& e)
{
    openEdgeEntry (edgeAt (e.position.x, e.mods.isShiftDown()));
}

void SpectrumView::openEdgeEntry (int index)
{
    editEdge = index;
    if (editEdge < 0)
        return;

    const auto edges = resolvedEdges (processor);
    // A pair opens with its lower edge's value, the two lying within joinTolerance of each other.
    const double value = edges[(size_t) (editEdge == lowPair ? 0 : editEdge == highPair ? 2 : editEdge)];
    // The 80 px box is centred on the edge's line, with its centre kept between 40 px and 40 px
    // from the right, so it stays inside a view at least 80 px wide.
    const int cx = juce::jlimit (40, juce::jmax (40, getWidth() - 40), (int) plotX (value));
    edgeEntry.setBounds (cx - 40, 3, 80, 20);
    openValueEntry (edgeEntry, entryText (value));
    repaint(); // the edge's label gives way to the box
}

void SpectrumView::commitEntry()
{
    // Text that is not a frequency changes nothing.
    if (const auto typed = parseTypedValue (edgeEntry.getText()); typed && editEdge >= 0)
    {
        // The typed value goes through the same snap and push rules as a drag, as one host
        // gesture.
        beginEdgeGesture();
        moveEdge (editEdge, *typed);
        endEdgeGesture();
    }
    // The box closes whether or not the text parsed.
    closeEntry();
}

void SpectrumView::closeEntry()
{
    hideValueEntry (edgeEntry);
    editEdge = -1;
    repaint();
}

void SpectrumView::paint (juce::Graphics& g)
{
    g.setColour (themeColour (Role::panel));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    paintGrid (g);

    const auto xs = regionBorders();
    paintRegions (g, xs);
    paintEdges (g, xs, resolvedEdges (processor));
}

std::array<float, 7> SpectrumView::regionBorders() const
{
    const auto edges = resolvedEdges (processor);
    const float plotRight = left + plotWidth();
    std::array<float, 7> xs { left, 0, 0, 0, 0, 0, plotRight };
    for (size_t k = 0; k < 5; ++k)
        xs[k + 1] = juce::jlimit (left, plotRight, plotX (edges[k]));
    return xs;
}

juce::String SpectrumView::regionLabel (int region, float width)
{
    // Even regions are the three bands; the gaps and the top region are named only when at least
    // 76 px wide.
    if (region % 2 == 0)
        return Vocabulary::bandNames[region / 2].text();
    return width >= 76.0f ? Vocabulary::unprocessed.text() : juce::String();
}

juce::String SpectrumView::fitted (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;
    const auto ellipsis = juce::String::charToString (0x2026);
    // Tries the longest cut first, so the first that fits keeps the most text; trimEnd keeps a
    // space from sitting before the ellipsis.
    for (int length = text.length() - 1; length > 0; --length)
    {
        const auto cut = text.substring (0, length).trimEnd() + ellipsis;
        if (font.getStringWidthFloat (cut) <= width)
            return cut;
    }
    return font.getStringWidthFloat (ellipsis) <= width ? ellipsis : juce::String();
}

bool SpectrumView::isHighlighted (int l, const CrossoverFrequencies& e) const
{
    const bool joinedNext = l < 4 && joined (e[(size_t) l], e[(size_t) l + 1]);
    const bool joinedPrev = l % 2 == 1 && joined (e[(size_t) l - 1], e[(size_t) l]);
    const int pair = l < 2 ? lowPair : highPair;
    // An edge lights when it is hovered or dragged itself, or when it is joined to a neighbour and
    // the pair index for its half is hovered or dragged.
    return l == hoverEdge || l == dragEdge || ((joinedNext || joinedPrev) && (hoverEdge == pair || dragEdge == pair));
}

std::vector<SpectrumView::EdgeLabel> SpectrumView::edgeLabels() const
{
    const auto e = resolvedEdges (processor);
    const auto xs = regionBorders();
    const float plotRight = left + plotWidth();
    const auto font = monoFont (11.0f);
    std::vector<EdgeLabel> labels;

    // A place is free when it stays inside the view, keeps its distance from the labels already
    // placed in its row and, in the top row, crosses no other edge's handle.
    const auto isFree = [&] (int l, const juce::Rectangle<float>& r)
    {
        if (r.getX() < 0.0f || r.getRight() > (float) getWidth())
            return false;
        for (const auto& other : labels)
            if (other.bounds.getY() == r.getY() && r.getX() < other.bounds.getRight() + labelSpacing
                && other.bounds.getX() < r.getRight() + labelSpacing)
                return false;
        if (r.getY() == labelRows[0])
            for (int k = 0; k < 5; ++k)
                if (k != l && r.getX() < xs[(size_t) k + 1] + handleRadius
                    && xs[(size_t) k + 1] - handleRadius < r.getRight())
                    return false;
        return true;
    };

    // Labels are placed in edge order, each tested against those already placed, so lower edges
    // get first choice of place.
    for (int l = 0; l < 5; ++l)
    {
        if (l % 2 == 1 && joined (e[(size_t) l - 1], e[(size_t) l]))
            continue; // the upper edge of a joined pair shares the lower one's label

        const float x = xs[(size_t) l + 1];
        const bool joinedNext = l < 4 && joined (e[(size_t) l], e[(size_t) l + 1]);
        const auto text = formatFrequency (e[(size_t) l]);
        // The width is rounded up with 2 px spare so the text is not cut by its own box.
        const float w = std::ceil (font.getStringWidthFloat (text)) + 2.0f;
        // Labels lean right for band bottoms (odd edges), for an edge joined to the next, and for
        // hi_to when its label fits before the plot's right end with 12 px to spare.
        const bool preferRight = joinedNext || l % 2 == 1 || (l == 4 && x < plotRight - w - 12.0f);

        // Beside the line on its own side, else on the other side, else one row lower; with no
        // room anywhere near the line, in the lower row slid to the nearest free place.
        const auto place = [&] (bool right, float top)
        { return juce::Rectangle<float> (right ? x + labelGap : x - labelGap - w, top, w, 18.0f); };
        const std::pair<bool, float> choices[] = { { preferRight, labelRows[0] },
                                                   { ! preferRight, labelRows[0] },
                                                   { preferRight, labelRows[1] },
                                                   { ! preferRight, labelRows[1] } };
        std::optional<EdgeLabel> label;
        for (const auto& [right, top] : choices)
            if (! label && isFree (l, place (right, top)))
                label = EdgeLabel { l, text, place (right, top), right };
        // Slides the preferred lower-row place outward 1 px at a time, trying right before left at
        // each distance, until a free place is found or the shift reaches the view's width.
        for (float shift = 1.0f; ! label && shift < (float) getWidth(); shift += 1.0f)
            for (const float by : { shift, -shift })
                if (const auto r = place (preferRight, labelRows[1]).translated (by, 0.0f); ! label && isFree (l, r))
                    label = EdgeLabel { l, text, r, preferRight };
        // With no free place anywhere, the label keeps its preferred lower-row place even if it
        // overlaps.
        labels.push_back (label ? *label : EdgeLabel { l, text, place (preferRight, labelRows[1]), preferRight });
    }
    return labels;
}

void SpectrumView::paintGrid (juce::Graphics& g) const
{
    const float width = plotWidth(), height = plotHeight();
    const auto gridText = readableOn (themeColour (Role::rotulos).withAlpha (0.7f), themeColour (Role::panel));
    g.setFont (monoFont (10.0f));
    for (const int f : { 50, 100, 200, 500, 1000, 2000, 5000, 10000 })
    {
        const int x = (int) plotX (f);
        if (height > 0.0f)
        {
            g.setColour (themeColour (Role::texto).withAlpha (0.06f));
            g.fillRect ((float) x, top, 1.0f, height);
        }
        g.setColour (gridText);
        g.drawText (f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k", x - 20, (int) (top + height) + 2, 40,
                    14, juce::Justification::centred);
    }

    // Lines every 12 dB from 0 to −84 dB, eight in all, with the 0 dB line drawn stronger.
    for (int level = 0; level >= -84; level -= 12)
    {
        const int y = (int) plotY (level);
        if (width > 0.0f)
        {
            g.setColour (themeColour (Role::texto).withAlpha (level == 0 ? 0.12f : 0.05f));
            g.fillRect (left, (float) y, width, 1.0f);
        }
        g.setColour (gridText);
        g.drawText (formatNumber (level, 0, false), 0, y - 7, 28, 14, juce::Justification::centredRight);
    }
}

bool SpectrumView::isActive (int region) const
{
    bool soloed[3];
    bool anySolo = false;
    for (int b = 0; b < 3; ++b)
        anySolo |= soloed[b] = parameterIsOn (processor, ParamIDs::band (b, ParamIDs::solo));
    // Without any solo every region is active; with one, only soloed bands are, and the gaps and
    // the top region never are.
    return ! anySolo || (region % 2 == 0 && soloed[region / 2]);
}

juce::Colour SpectrumView::regionTint (int region) const
{
    if (region % 2 != 0)
        return juce::Colours::transparentBlack;
    return bandColour (region / 2).withAlpha (isActive (region) ? 0.06f : 0.02f);
}

juce::Colour SpectrumView::backgroundAt (float x, const std::array<float, 7>& xs) const
{
    int region = 0;
    // An x exactly on a border belongs to the region to its right.
    while (region < 5 && x >= xs[(size_t) region + 1])
        ++region;
    return themeColour (Role::panel).overlaidWith (regionTint (region));
}

void SpectrumView::paintRegions (juce::Graphics& g, const std::array<float, 7>& xs) const
{
    const float height = plotHeight();

    // Each region draws the stretch of the spectrum that crosses it (one point beyond each side,
    // so the line runs on into the neighbours), clipped to itself: the whole path six times
    // over would cost six times the rasterising for the same pixels.
    std::vector<float> px, py;
    px.reserve (spectrumPoints.size());
    py.reserve (spectrumPoints.size());
    for (const auto& [hz, db] : spectrumPoints)
    {
        px.push_back (plotX (hz));
        py.push_back (plotY (db));
    }
    const auto stretch = [&] (float from, float to, juce::Path& line, juce::Path& fill)
    {
        line.clear();
        fill.clear();
        if (px.empty())
            return;
        // The points are in rising frequency, so px is sorted and binary searches find the span;
        // widening by one point each side lets the line reach the region's borders.
        const auto first = std::lower_bound (px.begin(), px.end(), from);
        const auto last = std::upper_bound (px.begin(), px.end(), to);
        const auto i0 = (size_t) std::max<std::ptrdiff_t> (0, first - px.begin() - 1);
        const auto i1 = (size_t) std::min<std::ptrdiff_t> ((std::ptrdiff_t) px.size() - 1, last - px.begin());
        line.startNewSubPath (px[i0], py[i0]);
        for (size_t i = i0 + 1; i <= i1; ++i)
            line.lineTo (px[i], py[i]);
        fill = line;
        // The fill closes the line down to the plot's bottom under its first and last points.
        fill.lineTo (px[i1], top + height);
        fill.lineTo (px[i0], top + height);
        fill.closeSubPath();
    };
    juce::Path line, fill;
    const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (int r = 0; r < 6; ++r)
    {
        const float width = xs[(size_t) r + 1] - xs[(size_t) r];
        // Regions under half a pixel wide, such as the gap between joined edges, draw nothing.
        if (width < 0.5f)
            continue;

        const bool isBand = r % 2 == 0;
        const int band = r / 2;
        const bool active = isActive (r);
        const auto colour = isBand ? bandColour (band) : themeColour (Role::rotulos);
        const juce::Rectangle<float> area (xs[(size_t) r], top, width, height);

        g.setColour (regionTint (r));
        g.fillRect (area);

        // The saved state restores the clip after each region, so the next region is not drawn
        // inside this one's area.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());
        stretch (area.getX(), area.getRight(), line, fill);
        g.setColour (colour.withAlpha (! active ? 0.05f : isBand ? 0.16f : 0.10f));
        g.fillPath (fill);
        const auto lineColour = colour.withAlpha (! active ? 0.3f : isBand ? 0.95f : 0.6f);
        g.setColour (lineColour);
        g.strokePath (line, stroke);

        // The name reads on the region's tint in a shade of the line's colour; a region muted
        // by another band's solo keeps its name as faint as its line.
        const auto background = themeColour (Role::panel).overlaidWith (regionTint (r));
        g.setColour (active ? readableOn (lineColour, background) : lineColour);

        // A band's name ends in "…" before the region's right edge rather than being cut by it.
        const auto font = boldFont (isBand ? 11.0f : 9.0f);
        const auto labelArea = isBand ? juce::Rectangle<float> (area.getX() + 8.0f, 30.0f, width - 12.0f, 18.0f)
                                      : juce::Rectangle<float> (area.getX(), 30.0f, width, 18.0f);
        g.setFont (font);
        g.drawText (fitted (regionLabel (r, width), font, labelArea.getWidth()), labelArea,
                    isBand ? juce::Justification::centredLeft : juce::Justification::centred, false);
    }
}

void SpectrumView::paintEdges (juce::Graphics& g, const std::array<float, 7>& xs, const CrossoverFrequencies& e) const
{
    const float height = plotHeight();
    for (int l = 0; l < 5; ++l)
    {
        const float x = xs[(size_t) l + 1];
        if (height > 0.0f)
        {
            g.setColour (themeColour (Role::texto).withAlpha (isHighlighted (l, e) ? 0.8f : 0.3f));
            // The line is drawn at a whole pixel so it stays one sharp pixel wide.
            g.fillRect ((float) (int) x, top, 1.0f, height);
        }

        // Half a disc in the colour of the band the edge belongs to: the right half for the
        // bottom of a band, the left half for its top; two joined edges show one disc.
        juce::Path half;
        const float pi = juce::MathConstants<float>::pi;
        // Angles run clockwise from twelve o'clock, so 0 to π is the right half, used for odd
        // edges (the bottoms of the mid and high bands) and π to 2π the left half for even edges
        // (band tops); (l + 1) / 2 picks the band, e.g. edge 3 takes band 2.
        half.addPieSegment (x - 6.0f, 7.0f, 12.0f, 12.0f, l % 2 == 1 ? 0.0f : pi, l % 2 == 1 ? pi : 2.0f * pi, 0.0f);
        g.setColour (bandColour ((l + 1) / 2));
        g.fillPath (half);
    }

    // The label of the edge being typed gives way to the typing box.
    const int typedLabel = editEdge == lowPair ? 0 : editEdge == highPair ? 2 : editEdge;
    g.setFont (monoFont (11.0f));
    for (const auto& label : edgeLabels())
    {
        if (label.edge == typedLabel)
            continue;
        // Each label's colour is made readable on the tint of the region under its centre.
        g.setColour (readableOn (themeColour (isHighlighted (label.edge, e) ? Role::texto : Role::rotulos),
                                 backgroundAt (label.bounds.getCentreX(), xs)));
        g.drawText (label.text, label.bounds,
                    label.rightOfLine ? juce::Justification::centredLeft : juce::Justification::centredRight, false);
    }
}
