#pragma once

#include "dsp/Crossovers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

class TorvelAudioProcessor;

// The five band edges as the window shows and edits them: the edge parameters made usable
// with the 20 kHz top limit. Order: xlow, mid_from, mid_to, xhigh, hi_to.
CrossoverFrequencies resolvedEdges (const TorvelAudioProcessor& processor);

// The output spectrum over the band regions, with the five band edges to drag or type.
// Edge indices: 0 to 4 as in resolvedEdges, 5 = the joined pair 0 + 1, 7 = the joined pair 2 + 3.
class SpectrumView : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int lowPair = 5, highPair = 7;
    static constexpr double joinTolerance = 1.0005;

    explicit SpectrumView (TorvelAudioProcessor& processor);
    ~SpectrumView() override;

    // (frequency, level dB) pairs, filled by the content every tick.
    using Points = std::vector<std::pair<double, double>>;
    Points spectrumPoints;

    // The levels the plot spans; a level beyond them is drawn on the plot's edge.
    static constexpr double topDb = 6.0, bottomDb = -84.0;

    // True when two lists of points draw the same line.
    static bool drawSame (const Points& a, const Points& b) noexcept;

    // Geometry of the plot area for the present size.
    float plotX (double hz) const noexcept;
    double frequencyAt (float x) const noexcept;
    float plotY (double db) const noexcept;
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;

    // The edge under view x (within 8 px); joined pairs answer as one unless Shift splits them.
    int edgeAt (float x, bool shift) const;

    // Moves an edge (or a joined pair) to f with the 3 % snap and the push rules, and writes
    // the five edge parameters that changed.
    void moveEdge (int index, double hz);

    // Opens the typing box for an edge (or a joined pair), as a double-click on it does.
    void openEdgeEntry (int index);

    // The edge labels as they are painted: the upper edge of a joined pair has none. A label sits
    // beside its line, on its own side where it fits, else on the other side; where neither fits
    // (it would cross another edge's handle, crowd a label or leave the view) it drops to a
    // second row.
    struct EdgeLabel
    {
        int edge;
        juce::String text;
        juce::Rectangle<float> bounds;
        bool rightOfLine;
    };
    std::vector<EdgeLabel> edgeLabels() const;

    // The x positions of the six regions' borders: plot left, the five edges, plot right.
    std::array<float, 7> regionBorders() const;

    // The label of a region (0 low, 1 gap, 2 mid, 3 gap, 4 high, 5 top) of the given width.
    static juce::String regionLabel (int region, float width);

    // A text as it fits a width in a font: whole, or cut to end in "…", or nothing when not even
    // that fits.
    static juce::String fitted (const juce::String& text, const juce::Font& font, float width);

    int getHoverEdge() const noexcept { return hoverEdge; }
    int getDragEdge() const noexcept { return dragEdge; }
    juce::TextEditor& getEdgeEntry() noexcept { return edgeEntry; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void beginEdgeGesture();
    void endEdgeGesture();
    void commitEntry();
    void closeEntry();
    void paintGrid (juce::Graphics&) const;
    void paintRegions (juce::Graphics&, const std::array<float, 7>& xs) const;
    void paintEdges (juce::Graphics&, const std::array<float, 7>& xs, const CrossoverFrequencies& edges) const;
    bool isHighlighted (int edge, const CrossoverFrequencies& e) const;
    bool isActive (int region) const;
    // What a region's area is tinted with under the spectrum: a faint wash of its band's colour;
    // nothing for the unprocessed regions.
    juce::Colour regionTint (int region) const;
    // What text at this x is drawn on: the panel with the tint of the region there.
    juce::Colour backgroundAt (float x, const std::array<float, 7>& xs) const;

    TorvelAudioProcessor& processor;
    std::array<juce::RangedAudioParameter*, 5> edgeParameters {};
    int hoverEdge = -1, dragEdge = -1, editEdge = -1;
    juce::TextEditor edgeEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumView)
};
