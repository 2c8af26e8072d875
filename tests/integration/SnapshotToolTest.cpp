// torvel-snapshot as it is run: the PNG it writes, and the user's files it leaves alone.

#include "support/ScopedHome.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Runs the torvel-snapshot executable with the arguments given and checks what it does: the PNG it
// writes, its size and a few sampled pixels, its exit code and its output text. Every test uses
// the SnapshotTool fixture, whose ScopedHome supplies the home path that holds both the output
// files and any settings file a test plants there. Successful runs must exit 0 and leave a
// loadable image. Bad arguments must exit 2 and name the tool in their output. Help exits 0 with a
// usage line.
ToolRun snapshot (const juce::StringArray& args)
{
    return runTool (TORVEL_SNAPSHOT_PATH, args);
}

class SnapshotTool : public ::testing::Test
{
protected:
    // Only names a file under the fixture's home path; the file is not created here, the tool
    // writes it when it runs.
    juce::File png (const char* name) const { return home.path().getChildFile (name); }

    ScopedHome home;
};

TEST_F (SnapshotTool, WritesTheWindowAtScaleOneAndTwo)
{
    struct Case
    {
        const char* scale;
        int width, height;
    };
    // The scale multiplies the 1000 x 672 window canvas, so scale 2 must give 2000 x 1344 pixels.
    for (const auto& c : { Case { "1", 1000, 672 }, Case { "2", 2000, 1344 } })
    {
        SCOPED_TRACE (c.scale);
        const auto file = png ("window.png");
        const auto run = snapshot ({ "--scale", c.scale, file.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        // The scale is recovered from the width (1000 / 1000 = 1, 2000 / 1000 = 2), so canvas
        // points can be sampled at either size; at scale 2 the meter sample (800, 595) becomes
        // (1600, 1190).
        const int s = c.width / 1000;
        EXPECT_EQ (image.getPixelAt (3 * s, 3 * s).getARGB(), 0xff140b0du) << "the factory background";
        // The OUT meter, lit by the demo: its trough starts at canvas (792, 592).
        const auto bar = image.getPixelAt (800 * s, 595 * s);
        // Sampling a few canvas pixels past the trough's start, a brightness above 0.6 tells a lit
        // bar from the dark trough.
        EXPECT_GT (bar.getBrightness(), 0.6f) << "a lit bar, not the dark trough";
    }
}

TEST_F (SnapshotTool, ThemeLanguageAndSettingsButNothingOfTheUsersChanges)
{
    // The settings file is planted under the home path before the run, so the test can check
    // afterwards that the tool left it alone.
    const auto settings = home.path().getChildFile ("Hornaviva/Torvel.settings");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"lang\" val=\"1\"/>\n  <VALUE name=\"temaPropio\" val=\"\"/>\n</PROPERTIES>\n");
    // The exact text is kept, so any rewrite of the file by the tool shows up, even one that keeps
    // the same values.
    const auto before = settings.loadFileAsString();

    const auto file = png ("jade.png");
    const auto run = snapshot (
        { "--theme", "familia:jade", "--lang", "es", "--set", "lo_calor=12", file.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Sampled at scale 1, with no --scale given; a different background value from the factory one
    // shows the theme option took effect.
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (file).getPixelAt (3, 3).getARGB(), 0xff0b1311u) << "Jade's background";

    EXPECT_EQ (settings.loadFileAsString(), before) << "the user's settings are untouched";
    EXPECT_FALSE (home.path().getChildFile ("Documents").exists()) << "no themes or presets folder appeared";
}

// A factory preset loaded as the window loads it: its name in the header, in the language
// asked for; with the presets menu open, the picture grows by the menu and its submenu.
TEST_F (SnapshotTool, FactoryPresetAndThePresetsMenu)
{
    // The plain picture, made with no options, is the baseline the preset picture is compared
    // against.
    const auto plain = png ("plain.png"), withPreset = png ("preset.png"), menu = png ("menu.png");
    ASSERT_EQ (snapshot ({ plain.getFullPathName() }).exitCode, 0);
    const auto run = snapshot ({ "--lang", "es", "--preset", "factory:Vocal air", withPreset.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The presets button (canvas 724, 14, 120 x 22) shows the name instead of PRESETS, and the
    // high band's HEAT knob is lit.
    const auto a = juce::ImageFileFormat::loadFrom (plain), b = juce::ImageFileFormat::loadFrom (withPreset);
    ASSERT_TRUE (a.isValid() && b.isValid());
    int differing = 0;
    // The scan covers 116 x 18 pixels (x 726 to 841, y 16 to 33), 2 pixels inside the button's 120
    // x 22 box, so the button's own edge is left out.
    for (int y = 16; y < 34; ++y)
        for (int x = 726; x < 842; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    // More than 50 of those 2088 pixels must change for the name to count as drawn.
    EXPECT_GT (differing, 50) << "the header shows the preset's name";

    const auto menuRun = snapshot ({ "--presets-menu", "Vocals", menu.getFullPathName() });
    ASSERT_EQ (menuRun.exitCode, 0) << menuRun.output;
    const auto m = juce::ImageFileFormat::loadFrom (menu);
    ASSERT_TRUE (m.isValid());
    // Only the width is checked, since the submenu is expected to extend the picture sideways.
    EXPECT_GT (m.getWidth(), 1000) << "the submenu opens beside the menu, past the window's right edge";
    EXPECT_FALSE (home.path().getChildFile ("Documents").exists()) << "no presets folder appeared";
}

// REAPER's compact view at a slot's size, for the manual, instead of the window.
TEST_F (SnapshotTool, DrawsTheReaperViewAtASlotsSize)
{
    struct Case
    {
        const char* what;
        juce::StringArray args;
        int width, height;
        juce::Point<int> backgroundPixel;
        juce::uint32 background;
    };
    // The background pixel is given in output pixels, so at scale 2 the wide slot's (260, 120)
    // lies inside the 480 x 128 image.
    const Case cases[] = {
        // A wide slot: between the value text and the bars, the background.
        { "wide slot at scale 2", { "--scale", "2", "--reaper", "240x64" }, 480, 128, { 260, 120 }, 0xff140b0du },
        { "low row", { "--reaper", "120x30" }, 120, 30, { 2, 15 }, 0xff140b0du },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = png ("part.png");
        auto args = c.args;
        // The output path is appended after the options, in the same last position as in every
        // other run.
        args.add (file.getFullPathName());
        const auto run = snapshot (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.getPixelAt (c.backgroundPixel.x, c.backgroundPixel.y).getARGB(), c.background);
    }
}

TEST_F (SnapshotTool, BadArgumentsExitTwo)
{
    const juce::StringArray cases[] = {
        { "--preset", "factory:nothing", "x.png" },
        { "--preset", "missing.tvpreset", "x.png" },
        { "--presets-menu", "Nothing", "x.png" },
        { "--scale", "3", "x.png" },
        { "--lang", "fr", "x.png" },
        { "--theme", "familia:rosa", "x.png" },
        { "--theme", "missing.hvtema", "x.png" },
        { "--set", "nope=1", "x.png" },
        { "--set", "mezcla=500", "x.png" },
        { "--reaper", "20x20", "x.png" }, // smaller than the view asks REAPER for
        { "--reaper", "500x100", "x.png" },
        { "--reaper", "wide", "x.png" },
        {},
    };
    for (const auto& args : cases)
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto run = snapshot (args);
        EXPECT_EQ (run.exitCode, 2);
        // Each refusal must name the tool in its output, whichever argument was wrong.
        EXPECT_TRUE (run.output.contains ("torvel-snapshot")) << run.output;
    }
}

TEST_F (SnapshotTool, HelpIsNoError)
{
    for (const char* flag : { "--help", "-h" })
    {
        const auto run = snapshot ({ flag });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.startsWith ("usage: torvel-snapshot")) << run.output;
        // Neither help flag may also be reported as an unknown option.
        EXPECT_FALSE (run.output.contains ("unknown option"));
    }
}

// A part of the window, with a knob's or an edge's typing box open.
TEST_F (SnapshotTool, CropsAndOpensTypingBoxes)
{
    struct Case
    {
        juce::StringArray args;
        int width, height;
    };
    // A crop is x,y,width,height in canvas units and the image matches its size times the scale,
    // so 240 x 308 at scale 2 gives 480 x 616.
    const Case cases[] = {
        { { "--crop", "14,52,972,256" }, 972, 256 },
        { { "--scale", "2", "--crop", "746,318,240,308", "--entry", "techo" }, 480, 616 },
        { { "--entry", "mid_to", "--crop", "0,0,1000,100" }, 1000, 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto file = png ("part.png");
        auto args = c.args;
        args.add (file.getFullPathName());
        const auto run = snapshot (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto image = juce::ImageFileFormat::loadFrom (file);
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    // Refused here are two entry names and a crop 1001 wide, one pixel past the 1000-wide canvas,
    // plus a crop given with three numbers instead of four.
    for (const juce::StringArray& bad : { juce::StringArray { "--entry", "nope", "x.png" },
                                         juce::StringArray { "--entry", "clip", "x.png" },
                                         juce::StringArray { "--crop", "0,0,1001,10", "x.png" },
                                         juce::StringArray { "--crop", "1,2,3", "x.png" } })
    {
        SCOPED_TRACE (bad.joinIntoString (" "));
        // Only the exit code is checked for these cases, not the output text.
        EXPECT_EQ (snapshot (bad).exitCode, 2);
    }
}
} // namespace
