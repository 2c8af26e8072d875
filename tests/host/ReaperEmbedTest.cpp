// The view inside this process, on the framework's message thread (as REAPER calls it on
// Windows, or on Linux once an editor has attached to its run loop): what its signature
// follows, and edits taking the framework's own path to the host.

#include "host/ReaperEmbed.h"
#include "plugin/TorvelPlugin.h"
#include "core/UserSettings.h"
#include "look/ThemeState.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The embed's draw size, sent with every paint and mouse message. The knob point is the centre of
// the knob that a 240 × 64 layout places at (7, 6, 52, 52).
constexpr int width = 240, height = 64;
constexpr int knobX = 33, knobY = 32;

// A fixed host bitmap. Since the row span equals the width and rows are not flipped, pixel (x, y)
// is element y · width + x, with row 0 at the top.
class Bitmap : public reaper::EmbedBitmap
{
public:
    // Every pixel starts as the fill value, so a pixel that still holds it after a paint was not
    // drawn.
    Bitmap (int w, int h, unsigned int fill)
        : pixels ((size_t) (w * h), fill)
        , width (w)
        , height (h)
    {
    }

    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return width; }
    bool isFlipped() override { return false; }
    // Refuses any resize, so the view has to draw within the given size.
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    std::intptr_t Extended (int, void*) override { return 0; }

    // There is no bounds check: x must be below the width and y below the height.
    unsigned int pixel (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    std::vector<unsigned int> pixels;

private:
    int width, height;
};

// Gestures and values as the parameter's own listeners see them.
struct EditRecorder : juce::AudioProcessorParameter::Listener
{
    // Adds one 'P' per value change and one 'B' or 'E' per gesture edge, so the string records the
    // order in which edits arrived.
    void parameterValueChanged (int, float value) override
    {
        pattern += 'P';
        values.push_back (value);
    }
    void parameterGestureChanged (int, bool starting) override { pattern += starting ? 'B' : 'E'; }

    std::string pattern;
    std::vector<float> values;
};

class ReaperEmbedInProcess : public ::testing::Test
{
protected:
    // The embed interface and the view come from the same client-extensions object. An ASSERT
    // failure here ends the test before any use of a null pointer.
    void SetUp() override
    {
        void* obj = nullptr;
        ASSERT_EQ (processor.getVST3ClientExtensions()->queryIEditController (reaper::embedInterfaceId, &obj), 0);
        embed = static_cast<reaper::IReaperUIEmbedInterface*> (obj);
        view = dynamic_cast<ReaperEmbed*> (processor.getVST3ClientExtensions());
        ASSERT_NE (view, nullptr);
        mix = processor.parameters.getParameter (ParamIDs::mezcla);
    }

    // Returns 1 when the view drew. With the optional flag it returns 0 and leaves the bitmap
    // alone when nothing shown has changed.
    reaper::TPtrInt paint (Bitmap& bitmap, int flags = 0)
    {
        reaper::EmbedDrawInfo info {};
        info.width = width;
        info.height = height;
        info.flags = flags;
        return embed->embed_message (reaper::message::paint, (reaper::TPtrInt) &bitmap, (reaper::TPtrInt) &info);
    }

    // Only the mouse position travels in the draw info. The bitmap argument is 0.
    reaper::TPtrInt mouse (int msg, int x, int y)
    {
        reaper::EmbedDrawInfo info {};
        info.width = width;
        info.height = height;
        info.mouseX = x;
        info.mouseY = y;
        return embed->embed_message (msg, 0, (reaper::TPtrInt) &info);
    }

    // Goes through the parameter's normalised range and notifies the host, so attached listeners
    // see the change.
    void setMixPercent (float percent) { mix->setValueNotifyingHost (mix->convertTo0to1 (percent)); }

    // Declared before the processor, so it is constructed first and destroyed last.
    ScopedHome home;
    TorvelPlugin processor;
    reaper::IReaperUIEmbedInterface* embed = nullptr;
    ReaperEmbed* view = nullptr;
    juce::RangedAudioParameter* mix = nullptr;
};

TEST_F (ReaperEmbedInProcess, SignatureFollowsMixInTenthsThemeAndLanguage)
{
    // Mix is in tenths of a percent and rounds to the nearest tenth: 50.04 gives 500 and 50.06
    // gives 501. The fresh default of 100 % gives 1000.
    const auto expected = [] (int mixTenths)
    {
        return juce::String::formatted ("%d|0|0|0|%d|%d", mixTenths, (int) themeGeneration(),
                                        UserSettings::isEnglish() ? 1 : 0);
    };

    const auto first = view->getStateSignature();
    EXPECT_GE (themeGeneration(), 1u) << "the theme is loaded before the first signature";
    EXPECT_EQ (first, expected (1000));

    setMixPercent (50.04f);
    EXPECT_EQ (view->getStateSignature(), expected (500));
    setMixPercent (50.06f);
    EXPECT_EQ (view->getStateSignature(), expected (501));

    const auto before = view->getStateSignature();
    applyFamilyTheme (2);
    EXPECT_NE (view->getStateSignature(), before);

    const auto beforeLanguage = view->getStateSignature();
    // The language flips here and flips back after the check, so later tests see the original
    // setting.
    UserSettings::setEnglish (! UserSettings::isEnglish());
    EXPECT_NE (view->getStateSignature(), beforeLanguage);
    UserSettings::setEnglish (! UserSettings::isEnglish());
}

TEST_F (ReaperEmbedInProcess, AnOptionalPaintRedrawsForANewThemeOrLanguage)
{
    // The marker fills each bitmap, so a skipped paint shows up as untouched pixels.
    constexpr unsigned int marker = 0x12345678;
    Bitmap first (width, height, marker);
    ASSERT_EQ (paint (first), 1u);
    Bitmap unchanged (width, height, marker);
    EXPECT_EQ (paint (unchanged, reaper::drawFlagOptional), 0u);
    EXPECT_EQ (unchanged.pixel (100, 56), marker);

    applyFamilyTheme (2); // Ice
    Bitmap ice (width, height, marker);
    EXPECT_EQ (paint (ice, reaper::drawFlagOptional), 1u);
    EXPECT_EQ (ice.pixel (100, 56), 0xff0e1012u) << "drawn in the new theme's background";
    // Once the new theme has been drawn, a further optional paint has nothing new to show.
    EXPECT_EQ (paint (ice, reaper::drawFlagOptional), 0u);

    UserSettings::setEnglish (! UserSettings::isEnglish());
    Bitmap otherLanguage (width, height, marker);
    EXPECT_EQ (paint (otherLanguage, reaper::drawFlagOptional), 1u);
    UserSettings::setEnglish (! UserSettings::isEnglish());

    // "MEZCLA" and "MIX" are not the same picture.
    int differences = 0;
    // This region is the label area (61, 17, 62, 15) of the 240 × 64 layout.
    for (int y = 17; y < 32; ++y)
        for (int x = 61; x < 123; ++x)
            differences += ice.pixel (x, y) != otherLanguage.pixel (x, y);
    EXPECT_GT (differences, 10);

    // Restores the theme that the other tests expect.
    applyFactoryTheme();
}

TEST_F (ReaperEmbedInProcess, EditsOnTheMessageThreadTakeTheFrameworksPathWithGestures)
{
    // Edits take the framework's gesture path only on the message thread.
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
    EditRecorder recorder;
    mix->addListener (&recorder);
    setMixPercent (50.0f);
    // Clears what setting 50 % recorded, so only the embed's own edits remain.
    recorder = {};

    Bitmap bitmap (width, height, 0);
    ASSERT_EQ (paint (bitmap), 1u);
    // Dragging 40 px upward makes one gesture with one value, moving 0.5 to 0.7, which is 0.005
    // per pixel.
    EXPECT_EQ (mouse (reaper::message::leftButtonDown, knobX, knobY), reaper::mouseHandled);
    EXPECT_EQ (mouse (reaper::message::mouseMove, knobX, knobY - 40), reaper::mouseHandled);
    EXPECT_EQ (mouse (reaper::message::leftButtonUp, knobX, knobY - 40), reaper::mouseHandled);
    // A double click is a second gesture that resets to the default 100 %, which is 1.0
    // normalised.
    EXPECT_EQ (mouse (reaper::message::leftDoubleClick, knobX, knobY), reaper::mouseHandled);
    mix->removeListener (&recorder);

    EXPECT_EQ (recorder.pattern, "BPEBPE");
    ASSERT_EQ (recorder.values.size(), 2u);
    EXPECT_NEAR (recorder.values[0], 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ (recorder.values[1], 1.0f);
}

TEST (ReaperEmbedText, MixValueInWholePercentWithTheSignUnlessCompact)
{
    // A 0 to 100 range, so normalised values map linearly to percent.
    juce::AudioParameterFloat mix (juce::ParameterID { "mezcla", 1 }, "Mezcla", 0.0f, 100.0f, 100.0f);
    struct Case
    {
        float value01;
        bool small;
        const char* text;
    };
    // Halves round to the even whole number: 0.125 shows 12 and 0.375 shows 38. Compact text drops
    // the " %".
    const Case cases[] = {
        { 1.0f, false, "100 %" },  { 1.0f, true, "100" },  { 0.0f, false, "0 %" },
        { 0.125f, false, "12 %" }, { 0.375f, true, "38" }, { 0.504f, false, "50 %" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (ReaperEmbed::mixValueText (mix, c.value01, c.small), juce::String (c.text));
    }
}
} // namespace
