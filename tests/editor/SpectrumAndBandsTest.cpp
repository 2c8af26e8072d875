// The spectrum with its band edges, the curve views and the band panels.

#include "core/Parameters.h"
#include "core/UserSettings.h"
#include "editor/SpectrumAnalyser.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"
#include "support/HostView.h"
#include "support/OpenMenu.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Tests the spectrum analyser, the spectrum view's five band edges and the band panels. The
// analyser tests feed samples straight into a SpectrumAnalyser and read its level points. The
// Edges fixture builds a processor and its editor window, then drives the view through plain calls
// or through WindowDriver mouse and key events. HostView records which host parameter indices
// change or open and close gestures. Bands reuses that fixture to test each band's curve view,
// layout, texts and type and mode menus, including menus answered after their panel is gone.
constexpr double pi = juce::MathConstants<double>::pi;

// Picks the point closest on a log-frequency scale by comparing |ln(centre/hz)|, so 500 Hz and
// 2000 Hz count as equally far from 1000 Hz. Call it only on a prepared analyser: the result is
// dereferenced, so there must be at least one point.
const SpectrumPoint& nearestPoint (const SpectrumAnalyser& a, double hz)
{
    const auto& points = a.getPoints();
    return *std::min_element (points.begin(), points.end(),
                              [hz] (const auto& x, const auto& y) {
                                  return std::abs (std::log (x.centreHz / hz)) < std::abs (std::log (y.centreHz / hz));
                              });
}

// Pushes one sample at a time, starting at phase zero: sample i is amplitude·sin(2π·hz·i/rate).
// The default rate matches the 48 kHz passed to prepare in every test here.
void pushSine (SpectrumAnalyser& a, double hz, double amplitude, int samples, double rate = 48000.0)
{
    for (int i = 0; i < samples; ++i)
        a.push ((float) (amplitude * std::sin (2.0 * pi * hz * i / rate)));
}

TEST (Analyser, PointsAndLevels)
{
    SpectrumAnalyser a;
    EXPECT_FALSE (a.isPrepared());
    a.prepare (48000.0);
    ASSERT_EQ (a.getPoints().size(), 240u);
    EXPECT_DOUBLE_EQ (a.getPoints().front().centreHz, 20.0);
    EXPECT_NEAR (a.getPoints().back().centreHz, 19900.0, 50.0);

    // A bin-centred sine of amplitude 0.5 reads -6.02 dB at its point.
    pushSine (a, 1031.25, 0.5, 8192);
    // 1031.25 Hz is 48000·11/512, a whole number of bins for any power-of-two frame of 512 samples
    // or more. The expected -6.02 dB is 20·log10(0.5).
    EXPECT_NEAR (nearestPoint (a, 1031.25).levelDb, -6.02, 0.05);

    // Between bins and points: within the window's scalloping (under 1 dB for this window).
    SpectrumAnalyser b;
    b.prepare (48000.0);
    pushSine (b, 5017.3, 0.5, 8192);
    // 5017.3 Hz falls between bins on purpose, so the tolerance widens from 0.05 dB to 1 dB.
    EXPECT_NEAR (nearestPoint (b, 5017.3).levelDb, -6.02, 1.0);

    // A point far from the tone stays low.
    EXPECT_LT (nearestPoint (b, 200.0).levelDb, -60.0);
}

TEST (Analyser, FallsAt24DbPerSecondOfAudio)
{
    SpectrumAnalyser a;
    a.prepare (48000.0);
    pushSine (a, 1031.25, 0.5, 8192);
    // 8192 samples of tone are enough to fill at least one frame before the level is read.
    const double before = nearestPoint (a, 1031.25).levelDb;
    // Once the tone has left the frame, a second of silence lowers the point by 24 dB.
    for (int i = 0; i < 4096; ++i)
        a.push (0.0f);
    // Levels fall at 24 dB per second of audio, not of wall time. Reading the level after the tone
    // has left the frame gives the starting point of that fall.
    const double gone = nearestPoint (a, 1031.25).levelDb;
    for (int i = 0; i < 48000; ++i)
        a.push (0.0f);
    // 48000 samples are 48000/1024 = 46.875 frames. At 24 dB a second, each frame falls 0.512 dB,
    // so 0.6 dB covers the partial frame.
    EXPECT_NEAR (nearestPoint (a, 1031.25).levelDb, gone - 24.0, 0.6); // a frame's worth of rounding
    EXPECT_LT (gone, before);
}

TEST (Analyser, RateChangeEmptiesAndCadenceIsFixed)
{
    SpectrumAnalyser a;
    a.prepare (48000.0);
    pushSine (a, 1000.0, 0.5, 8192);
    // Preparing at a new rate discards the old spectrum: every point is reset to the -200 dB
    // floor.
    a.prepare (44100.0);
    for (const auto& p : a.getPoints())
        ASSERT_EQ (p.levelDb, -200.0);

    // One frame per 1024 samples, however the samples arrive.
    SpectrumAnalyser one, many;
    one.prepare (48000.0);
    many.prepare (48000.0);
    // 1584 is not a multiple of 1024. Across 20 blocks (31680 samples) the frame boundary lands
    // mid-block, and integer division gives 30 frames. Both the per-sample feed and the block feed
    // must agree on that count.
    std::vector<float> block (1584, 0.1f);
    for (int tick = 0; tick < 20; ++tick)
    {
        many.push (block.data(), (int) block.size());
        for (float s : block)
            one.push (s);
    }
    EXPECT_EQ (one.framesRun(), 20 * 1584 / 1024);
    EXPECT_EQ (many.framesRun(), one.framesRun());
}

// Fixture for the spectrum view's edges. Members are built in declaration order, so the ScopedHome
// exists before the processor, and the processor before the editor window that takes it.
class Edges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cached user settings are dropped and English is forced, so expected texts such as
        // "UNPROCESSED" do not depend on an earlier test. TearDown drops the cache again for later
        // tests.
        UserSettings::forgetCachedValues();
        UserSettings::setEnglish (true);
    }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    // Array index k is also the edge number that edgeAt and moveEdge use: 0 is xlow, 1 mid_from, 2
    // mid_to, 3 xhigh and 4 hi_to. The parameters are written in that order.
    void setEdges (std::array<float, 5> hz)
    {
        const char* ids[] = { "xlow", "mid_from", "mid_to", "xhigh", "hi_to" };
        for (int k = 0; k < 5; ++k)
            setValue (processor, ids[k], hz[(size_t) k]);
    }

    std::array<float, 5> edges()
    {
        return { rawValue (processor, "xlow"), rawValue (processor, "mid_from"), rawValue (processor, "mid_to"),
                 rawValue (processor, "xhigh"), rawValue (processor, "hi_to") };
    }

    SpectrumView& view() { return window.getContent().spectrumView; }

    ScopedHome home;
    TorvelAudioProcessor processor;
    TorvelAudioProcessorEditor window { processor };
};

// The defaults are 180, 180, 3200, 3200 and 20000 Hz: two joined pairs plus the top edge.
TEST_F (Edges, HitTest)
{
    auto& v = view();
    const auto x = [&] (double hz) { return v.plotX (hz); };

    // Defaults: two joined pairs.
    struct Case
    {
        const char* what;
        float at;
        bool shift;
        int expected;
    };
    // Without Shift, a joined junction answers with its pair id. With Shift, the side picks one
    // edge: left gives the lower index, and on the line or right gives the higher one. The hit
    // reaches 8 px but not 9 px. The top edge at the plot's right end is still found 4 px to its
    // left.
    const Case joinedCases[] = {
        { "on the low junction", x (180), false, SpectrumView::lowPair },
        { "low junction, Shift, left of it", x (180) - 3, true, 0 },
        { "low junction, Shift, right of it", x (180) + 3, true, 1 },
        { "on the high junction", x (3200), false, SpectrumView::highPair },
        { "high junction, Shift, left", x (3200) - 1, true, 2 },
        { "high junction, Shift, on the line", x (3200), true, 3 },
        { "8 px away", x (180) + 8, false, SpectrumView::lowPair },
        { "9 px away", x (180) + 9, false, -1 },
        { "the top edge", x (20000) - 4, false, 4 },
        { "nowhere", x (600), false, -1 },
    };
    for (const auto& c : joinedCases)
        EXPECT_EQ (v.edgeAt (c.at, c.shift), c.expected) << c.what;

    // Open gaps: each edge answers for itself, the nearest wins, ties go to the higher index.
    setEdges ({ 150, 200, 2000, 3000, 12000 });
    EXPECT_EQ (v.edgeAt (x (150), false), 0);
    EXPECT_EQ (v.edgeAt (x (200), true), 1);
    const float middle = (x (2000) + x (3000)) / 2.0f;
    EXPECT_EQ (v.edgeAt (middle, false), -1);
    setEdges ({ 150, 152, 2000, 3000, 12000 }); // 0.2 px apart, not joined
    // 150 and 152 Hz are separate values, so they are not a pair. The midpoint is equally near
    // both edges, and the tie goes to edge 1.
    EXPECT_EQ (v.edgeAt ((x (150) + x (152)) / 2.0f, false), 1);
}

// Each case starts from fresh edges, moves one edge or pair, and compares all five edges within
// 0.2 % of the expected values.
TEST_F (Edges, MovingEdges)
{
    auto& v = view();
    struct Case
    {
        const char* what;
        std::array<float, 5> start;
        int edge;
        double to;
        std::array<float, 5> expected;
    };
    // Worked rules from these cases. A gap under 3 % snaps shut (154/150 ≈ 1.027 closes, 156/150 =
    // 1.04 stays). Moving a mid edge pushes the other mid edge to keep the mid band at least 2:1
    // (800 pushes 1600, and 800 pulls 400 down). The top band keeps at least 2^(1/3):1 above xhigh
    // (1600·1.2599 ≈ 2015.87). Each edge is clamped to its own range: xlow stops at 1000 and 40,
    // mid_from at 20, and the high pair at 12000.
    const Case cases[] = {
        { "the joined pair moves together",
          { 180, 180, 3200, 3200, 20000 },
          SpectrumView::lowPair,
          250,
          { 250, 250, 3200, 3200, 20000 } },
        { "a gap narrower than 3 % closes", { 150, 300, 3200, 3200, 20000 }, 1, 154, { 150, 150, 3200, 3200, 20000 } },
        { "a gap of 4 % stays", { 150, 300, 3200, 3200, 20000 }, 1, 156, { 150, 156, 3200, 3200, 20000 } },
        { "mid_from pushes mid_to, xhigh and hi_to",
          { 180, 180, 1000, 1000, 1300 },
          1,
          800,
          { 180, 800, 1600, 1600, 2015.87f } },
        { "mid_to pushes down", { 600, 600, 3200, 3200, 20000 }, 2, 800, { 400, 400, 800, 3200, 20000 } },
        { "clamped into xlow's range", { 180, 180, 3200, 3200, 20000 }, 0, 5000, { 1000, 1000, 3200, 3200, 20000 } },
        { "clamped to 20 Hz", { 180, 180, 3200, 3200, 20000 }, 1, 5, { 40, 20, 3200, 3200, 20000 } },
        { "the high pair, clamped into both ranges",
          { 180, 180, 3200, 3200, 20000 },
          SpectrumView::highPair,
          15000,
          { 180, 180, 12000, 12000, 20000 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setEdges (c.start);
        v.moveEdge (c.edge, c.to);
        const auto e = edges();
        for (size_t k = 0; k < 5; ++k)
            EXPECT_NEAR (e[k], c.expected[k], c.expected[k] * 2.0e-3) << "edge " << k;
    }
}

TEST_F (Edges, OnlyChangedEdgesAreWritten)
{
    // HostView records the host parameter index of each change. Moving hi_to alone must report
    // index 4 only: moveEdge writes only the edges whose values change.
    HostView host;
    processor.addListener (&host);
    view().moveEdge (4, 15000.0);
    processor.removeListener (&host);
    EXPECT_EQ (host.changes, juce::Array<int> { 4 }) << "hi_to only";
}

TEST_F (Edges, DragIsOneGestureOnAllFiveEdges)
{
    WindowDriver driver (processor);
    auto& v = driver.content().spectrumView;
    HostView host;
    processor.addListener (&host);

    // y = 150 puts the press inside the plot. Each hit point is the plot x of a frequency, turned
    // into window coordinates.
    const auto at = [&] (double hz) { return driver.pointIn (v, { v.plotX (hz), 150.0f }); };
    driver.drag (at (180), at (400));
    EXPECT_NEAR (rawValue (processor, "xlow"), 400.0f, 400.0f * 0.01f);
    EXPECT_EQ (rawValue (processor, "xlow"), rawValue (processor, "mid_from")) << "the pair moved together";
    // One drag opens and closes a gesture on all five host indices, in the order 0, 2, 3, 1, 4,
    // even though only the low pair moved.
    EXPECT_EQ (host.begins, (juce::Array<int> { 0, 2, 3, 1, 4 }));
    EXPECT_EQ (host.ends, (juce::Array<int> { 0, 2, 3, 1, 4 }));

    host.begins.clear();
    host.ends.clear();
    // A press that hits no edge starts no gesture and leaves xlow where the first drag left it.
    driver.drag (at (700), at (900)); // far from every edge
    EXPECT_TRUE (host.begins.isEmpty());
    EXPECT_NEAR (rawValue (processor, "xlow"), 400.0f, 4.0f);

    // With Shift, pressing left of the joined line drags xlow alone and opens a gap.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Shift plus a press 3 px left of the joined line selects xlow alone, as the hit test showed,
    // so mid_from stays at 400.
    driver.drag (at (400) - juce::Point<float> (3.0f, 0.0f), at (150), shift);
    EXPECT_NEAR (rawValue (processor, "xlow"), 150.0f, 2.0f);
    EXPECT_NEAR (rawValue (processor, "mid_from"), 400.0f, 4.0f);
    processor.removeListener (&host);
}

TEST_F (Edges, TypedEdgeEntry)
{
    WindowDriver driver (processor);
    auto& v = driver.content().spectrumView;
    setEdges ({ 180, 180, 3000, 3000, 20000 });

    // Double-clicking a joined pair opens the entry with mid_to's value in short form. Confirming
    // sets both edges of the pair.
    driver.doubleClick (driver.pointIn (v, { v.plotX (3000), 150.0f }));
    auto& entry = v.getEdgeEntry();
    ASSERT_TRUE (entry.isVisible());
    EXPECT_EQ (entry.getText(), juce::String ("3.00k")) << "the pair shows mid_to";
    entry.setText ("4k", juce::dontSendNotification);
    entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Return and Escape are handled through queued messages, which must run before the entry's
    // visibility and the values can be checked.
    runPendingMessages (5);
    EXPECT_FALSE (entry.isVisible());
    EXPECT_FLOAT_EQ (rawValue (processor, "mid_to"), 4000.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "xhigh"), 4000.0f);

    driver.doubleClick (driver.pointIn (v, { v.plotX (180), 150.0f }));
    EXPECT_EQ (entry.getText(), juce::String ("180"));
    // The comma decimal would parse, but Escape discards it before it is applied.
    entry.setText ("2,5k", juce::dontSendNotification);
    entry.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runPendingMessages (5);
    EXPECT_FALSE (entry.isVisible());
    EXPECT_FLOAT_EQ (rawValue (processor, "xlow"), 180.0f) << "Escape changes nothing";
}

TEST_F (Edges, DefaultsAndGapLabels)
{
    auto& v = view();
    // Defaults: one label per junction (and the top), and no gap wide enough to be labelled.
    const auto labels = v.edgeLabels();
    ASSERT_EQ (labels.size(), 3u);
    EXPECT_EQ (labels[0].edge, 0);
    EXPECT_EQ (labels[0].text, juce::String ("180 Hz"));
    EXPECT_EQ (labels[1].edge, 2);
    EXPECT_EQ (labels[1].text, juce::String ("3.20 kHz"));
    EXPECT_EQ (labels[2].text, juce::String ("20.00 kHz"));
    EXPECT_FALSE (labels[2].rightOfLine) << "the top edge at the right end labels to its left";

    // regionBorders has the handle of edge k at xs[k+1]. Equal neighbours mean a region of zero
    // width.
    const auto xs = v.regionBorders();
    EXPECT_FLOAT_EQ (xs[1], xs[2]) << "no first gap";
    EXPECT_FLOAT_EQ (xs[3], xs[4]) << "no second gap";
    EXPECT_FLOAT_EQ (xs[5], xs[6]) << "the top region has no width";

    // The disc of a joined junction has the low band's colour on the left, the mid band's on
    // the right.
    const auto image = v.createComponentSnapshot (v.getLocalBounds(), true, 1.0f);
    // Row 13 lies on the junction disc. Pixels 3 px either side must show the two band colours.
    const int junction = (int) v.plotX (180);
    EXPECT_EQ (image.getPixelAt (junction - 3, 13), bandColour (0));
    EXPECT_EQ (image.getPixelAt (junction + 3, 13), bandColour (1));

    // Gap labels from 76 px, in the interface language.
    EXPECT_EQ (SpectrumView::regionLabel (1, 75.9f), juce::String());
    EXPECT_EQ (SpectrumView::regionLabel (3, 76.0f), juce::String ("UNPROCESSED"));
    UserSettings::setEnglish (false);
    EXPECT_EQ (SpectrumView::regionLabel (1, 80.0f), juce::String ("SIN PROCESAR"));
    EXPECT_EQ (SpectrumView::regionLabel (2, 10.0f), juce::String ("MEDIO"));

    // Labels that would crowd each other drop to the second row.
    setEdges ({ 180, 180, 3200, 12000, 15120 });
    const auto crowded = v.edgeLabels();
    ASSERT_EQ (crowded.size(), 4u);
    EXPECT_FLOAT_EQ (crowded[2].bounds.getY(), 4.0f);
    EXPECT_EQ (crowded[3].edge, 4);
    EXPECT_FALSE (crowded[3].rightOfLine) << "no room right of the top edge";
    EXPECT_FLOAT_EQ (crowded[3].bounds.getY(), 46.0f);
}

// Text typed into an edge that is not a frequency leaves the edge where it was.
TEST_F (Edges, TypedTextThatIsNoFrequencyChangesNothing)
{
    WindowDriver driver (processor);
    auto& v = driver.content().spectrumView;
    setEdges ({ 180, 180, 2000, 5000, 20000 });
    const auto before = edges();
    // Empty text, a unit alone and a lone sign are all rejected. The entry still closes, and every
    // edge keeps its value.
    for (const juce::String typed : { "abc", "", "kHz", "-" })
    {
        SCOPED_TRACE (typed);
        driver.doubleClick (driver.pointIn (v, { v.plotX (5000), 150.0f }));
        ASSERT_TRUE (v.getEdgeEntry().isVisible());
        // With a gap open, the double-click at 5000 Hz reaches xhigh alone, so the entry shows its
        // value.
        EXPECT_EQ (v.getEdgeEntry().getText(), juce::String ("5.00k"));
        driver.typeAndReturn (typed);
        EXPECT_FALSE (v.getEdgeEntry().isVisible());
        EXPECT_EQ (edges(), before);
    }
    driver.doubleClick (driver.pointIn (v, { v.plotX (5000), 150.0f }));
    // A comma decimal followed by a spaced unit is accepted: "6,3 kHz" gives 6300.
    driver.typeAndReturn ("6,3 kHz");
    EXPECT_FLOAT_EQ (rawValue (processor, "xhigh"), 6300.0f);
}

// While an edge is typed, its label gives way to the typing box: no part of the old text shows
// beside the box.
TEST_F (Edges, TheTypingBoxReplacesTheEdgesLabel)
{
    WindowDriver driver (processor);
    auto& v = driver.content().spectrumView;
    setEdges ({ 180, 180, 3200, 3200, 20000 });
    const auto label = v.edgeLabels()[1]; // 3.20 kHz, right of its line
    ASSERT_EQ (label.text, juce::String ("3.20 kHz"));
    // Counts pixels in the label's box that are brighter than the panel by more than 0.2. More
    // than 20 means the text is drawn.
    const auto textPixels = [&]
    {
        const auto image = v.createComponentSnapshot (label.bounds.toNearestInt(), true, 1.0f);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > themeColour (Role::panel).getBrightness() + 0.2f;
        return count;
    };
    ASSERT_GT (textPixels(), 20);

    driver.doubleClick (driver.pointIn (v, { v.plotX (3200), 150.0f }));
    ASSERT_TRUE (v.getEdgeEntry().isVisible());
    const auto box = v.getEdgeEntry().getBounds().toFloat();
    // Only the part of the label to the right of the typing box is checked. It must exist, and
    // every pixel in it must be dark.
    const auto outside = label.bounds.withLeft (box.getRight() + 1.0f);
    ASSERT_FALSE (outside.isEmpty()) << "the label reaches past the box";
    const auto image = v.createComponentSnapshot (outside.toNearestInt(), true, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_LT (image.getPixelAt (x, y).getBrightness(), themeColour (Role::panel).getBrightness() + 0.2f)
                << "old text beside the box at " << x << ", " << y;
    driver.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_GT (textPixels(), 20) << "the label is back";
}

// Edge labels stay inside the view, keep clear of each other and never cross another edge's
// handle; where the row beside the handles has no room they drop to the second row.
TEST_F (Edges, LabelsNeverCrossAnotherEdgesHandle)
{
    auto& v = view();
    // These settings cover joined and crowded defaults, edges only a few percent apart, edges near
    // 40 Hz, and out-of-order mid and high values.
    const std::array<float, 5> settings[] = {
        { 180, 180, 3200, 3200, 20000 },   { 180, 180, 3200, 12000, 15120 }, { 900, 1000, 2000, 2050, 2600 },
        { 150, 240, 1000, 2200, 2800 },    { 40, 40, 80, 80, 101 },          { 1000, 1000, 2000, 2000, 2520 },
        { 100, 8000, 16000, 12000, 20000 }, { 500, 520, 1040, 1100, 1400 },  { 40, 60, 120, 130, 170 },
    };
    for (const auto& s : settings)
    {
        SCOPED_TRACE (juce::String (s[0]) + " " + juce::String (s[1]) + " " + juce::String (s[2]) + " "
                      + juce::String (s[3]) + " " + juce::String (s[4]));
        setEdges (s);
        const auto xs = v.regionBorders();
        const auto labels = v.edgeLabels();
        for (size_t i = 0; i < labels.size(); ++i)
        {
            const auto& l = labels[i];
            EXPECT_GE (l.bounds.getX(), 0.0f);
            EXPECT_LE (l.bounds.getRight(), (float) v.getWidth());
            // Only first-row labels (y = 4) must keep 6 px clear of the other edges' handles.
            // Second-row labels sit below the handles.
            for (int k = 0; k < 5 && l.bounds.getY() == 4.0f; ++k)
            {
                const float handle = xs[(size_t) k + 1];
                EXPECT_TRUE (k == l.edge || ! (l.bounds.getX() < handle + 6.0f && handle - 6.0f < l.bounds.getRight()))
                    << l.text << " crosses the handle of edge " << k;
            }
            // Labels are compared pairwise, and only labels on the same row must not overlap.
            for (size_t j = 0; j < i; ++j)
            {
                const bool sameRow = labels[j].bounds.getY() == l.bounds.getY();
                EXPECT_FALSE (sameRow && labels[j].bounds.intersects (l.bounds)) << l.text << " on " << labels[j].text;
            }
        }
    }
}

// A region too narrow for its name shows the name's start and "…" rather than a cut-off word.
TEST (RegionNames, EndInAnEllipsisWhereTheyDoNotFit)
{
    const auto font = boldFont (11.0f);
    const auto ellipsis = juce::String::charToString (0x2026);
    const float whole = font.getStringWidthFloat ("AGUDO");
    struct Case
    {
        float width;
        juce::String shown;
    };
    // fitted keeps the whole word when the width is at least its width, boundary included.
    // Otherwise it keeps the longest prefix that fits with "…" added, then "…" alone. Below that,
    // or at a negative width, it returns an empty string.
    const Case cases[] = {
        { whole + 1.0f, "AGUDO" },
        { whole, "AGUDO" },
        { font.getStringWidthFloat ("AGU" + ellipsis), "AGU" + ellipsis },
        { font.getStringWidthFloat ("A" + ellipsis), "A" + ellipsis },
        { font.getStringWidthFloat (ellipsis), ellipsis },
        { font.getStringWidthFloat (ellipsis) - 0.5f, {} },
        { -4.0f, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SpectrumView::fitted ("AGUDO", font, c.width), c.shown) << c.width;
}

// A frequency has one text everywhere: the edge's label and the band panel both say 1.00 kHz
// for an edge a hair below 1 kHz.
TEST_F (Edges, OneFrequencyOneText)
{
    // 999.7 Hz rounds up to 1.00 kHz in both texts. The low panel's range ends with it and the mid
    // panel's range starts with it.
    setEdges ({ 999.7f, 999.7f, 3200, 3200, 20000 });
    EXPECT_EQ (view().edgeLabels()[0].text, juce::String ("1.00 kHz"));
    EXPECT_TRUE (window.getContent().bandPanels[0]->rangeText().endsWith ("1.00 kHz"));
    EXPECT_TRUE (window.getContent().bandPanels[1]->rangeText().startsWith ("1.00 kHz"));
}

// Same fixture as Edges, grouped under a separate name for the band tests.
class Bands : public Edges
{
};

TEST_F (Bands, CurveView)
{
    auto& curve = window.getContent().bandPanels[1]->getCurveView();
    // With mid_calor at its default, every one of the 10 types leaves the curve on the diagonal,
    // even beyond ±1.
    for (int type = 0; type < 10; ++type)
    {
        setValue (processor, "mid_tipo", (float) type);
        for (double x : { -1.2, -0.5, 0.1, 0.8, 1.25 })
            EXPECT_NEAR (curve.transfer (x), x, 1e-12) << "HEAT 0 is the diagonal, type " << type;
    }

    // Where the curve leaves the diagonal by 5 %: four times (3.98) earlier with +12 dB input.
    setValue (processor, "mid_tipo", 0.0f);
    setValue (processor, "mid_calor", 12.0f);
    // Scans x upward in steps of 0.0005 for the first point that strays more than 5 % from the
    // diagonal. It returns 1.25 if the whole range stays within 5 %.
    const auto bend = [&]
    {
        for (double x = 0.001; x < 1.25; x += 0.0005)
            if (std::abs (curve.transfer (x) - x) > 0.05 * x)
                return x;
        return 1.25;
    };
    const double at0 = bend();
    setValue (processor, "entrada", 12.0f);
    const double at12 = bend();
    // +12 dB of entrada moves the bend down by 10^(12/20) ≈ 3.98.
    EXPECT_NEAR (at0 / at12, std::pow (10.0, 12.0 / 20.0), 0.05);

    // The dot: none for a silent band, at the right edge above 1.25.
    processor.meters().bandLevels[1] = 0.0f;
    EXPECT_FALSE (curve.operatingPoint().has_value());
    // entrada goes back to 0 dB so that a band level of 0.5 reads back as 0.5. A level of 2.0 is
    // held at the 1.25 edge.
    setValue (processor, "entrada", 0.0f);
    processor.meters().bandLevels[1] = 2.0f;
    EXPECT_DOUBLE_EQ (*curve.operatingPoint(), 1.25);
    processor.meters().bandLevels[1] = 0.5f;
    EXPECT_DOUBLE_EQ (*curve.operatingPoint(), 0.5);
}

TEST_F (Bands, PanelLayoutTextsAndMenus)
{
    auto& c = window.getContent();
    const auto knobWidths = [] (BandPanel& p)
    {
        std::vector<int> widths;
        for (auto* k : p.knobs())
            widths.push_back (k->getWidth());
        return widths;
    };
    // The first knob is 112 px wide. The rest share the remaining width: four at 53 px in the low
    // panel, three at 70 px in the high panel.
    EXPECT_EQ (knobWidths (*c.bandPanels[0]), (std::vector<int> { 112, 53, 53, 53, 53 }));
    EXPECT_EQ (knobWidths (*c.bandPanels[2]), (std::vector<int> { 112, 70, 70, 70 }));

    const auto dash = juce::String::fromUTF8 (u8" – ");
    EXPECT_EQ (c.bandPanels[0]->rangeText(), "20 Hz" + dash + "180 Hz");
    EXPECT_EQ (c.bandPanels[1]->rangeText(), "180 Hz" + dash + "3.20 kHz");
    EXPECT_EQ (c.bandPanels[2]->rangeText(), "3.20 kHz" + dash + "20.00 kHz");

    const auto arrow = juce::String::fromUTF8 (u8" ▾");
    EXPECT_EQ (c.bandPanels[0]->getTypeButton().getButtonText(), "CAST" + arrow);
    EXPECT_EQ (c.bandPanels[0]->getModeButton().getButtonText(), "M/S  L/R" + arrow);
    UserSettings::setEnglish (false);
    // Changing the language alone does not relabel the buttons. One tick of the content does. The
    // mode text is the same in both languages.
    c.tick();
    EXPECT_EQ (c.bandPanels[0]->getTypeButton().getButtonText(), "COLADA" + arrow) << "within one tick";
    EXPECT_EQ (c.bandPanels[0]->getModeButton().getButtonText(), "M/S  L/R" + arrow);

    // A choice is one gesture; dismissing changes nothing.
    HostView host;
    processor.addListener (&host);
    auto& mid = *c.bandPanels[1];
    // Result 0 means the menu was dismissed: no gesture, no change.
    mid.handleTypeChoice (0);
    EXPECT_TRUE (host.begins.isEmpty());
    // Menu ids are one above the type value, so id 9 stores 8. The change is wrapped in one
    // gesture on host index 17.
    mid.handleTypeChoice (9); // ALLOY
    EXPECT_EQ (rawValue (processor, "mid_tipo"), 8.0f);
    EXPECT_EQ (host.begins, juce::Array<int> { 17 });
    EXPECT_EQ (host.ends, juce::Array<int> { 17 });
    // Mode ids follow the same shift: id 4 stores mode 3.
    mid.handleModeChoice (4);
    EXPECT_EQ (rawValue (processor, "mid_modo"), 3.0f);
    processor.removeListener (&host);

    const auto menu = mid.typeMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int count = 0, ticked = -1;
    while (items.next())
    {
        if (items.getItem().isTicked)
            ticked = items.getItem().itemID;
        ++count;
    }
    // The menu lists 10 types, and the ticked id is the current type plus one.
    EXPECT_EQ (count, 10);
    EXPECT_EQ (ticked, 9);
}

TEST_F (Bands, AMenuAnsweredAfterTheWindowClosedChangesNothing)
{
    auto panel = std::make_unique<BandPanel> (processor, 0);
    // The handlers are taken while the panel exists and called after it is destroyed. They must
    // leave lo_tipo and lo_modo at 0.
    const auto typeAnswer = panel->menuResultHandler (true);
    const auto modeAnswer = panel->menuResultHandler (false);
    panel.reset(); // the window closes with the menus open
    typeAnswer (5);
    modeAnswer (3);
    EXPECT_EQ (rawValue (processor, "lo_tipo"), 0.0f);
    EXPECT_EQ (rawValue (processor, "lo_modo"), 0.0f);

    // Through the real menu: it opens on a click and goes when its window closes.
    auto driver = std::make_unique<WindowDriver> (processor);
    auto& button = driver->content().bandPanels[0]->getTypeButton();
    driver->click (driver->centreOf (button));
    // runMessagesUntil runs the message loop until the condition holds. It is used here to wait
    // for the menu to open and, after the window is destroyed, for it to close.
    ASSERT_TRUE (runMessagesUntil (OpenMenu::isOpen)) << "the menu opened";
    driver.reset();
    EXPECT_TRUE (runMessagesUntil ([] { return ! OpenMenu::isOpen(); })) << "the menu went with the window";
    EXPECT_EQ (rawValue (processor, "lo_tipo"), 0.0f);
}
} // namespace
