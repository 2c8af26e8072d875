// The compact REAPER view's cost per paint request, through its message entry as REAPER calls
// it: an optional paint with nothing changed (one signature and one hash), and full paints of a
// 240 × 64 and a 480 × 128 slot. All three bands are driven and carry a level, so the
// signature computes real band activities.

#include "plugin/TorvelPlugin.h"
#include "host/ReaperEmbed.h"

#include "RunBenchmarks.h"

#include <cstdlib>
#include <vector>

namespace
{
class Bitmap : public reaper::EmbedBitmap
{
public:
    Bitmap (int w, int h)
        : pixels ((size_t) (w * h))
        , width (w)
        , height (h)
    {
    }

    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return width; }
    bool isFlipped() override { return false; }
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    std::intptr_t Extended (int, void*) override { return 256; }

private:
    std::vector<unsigned int> pixels;
    int width, height;
};

struct View
{
    View()
    {
        for (int b = 0; b < 3; ++b)
        {
            auto* heat = processor.parameters.getParameter (ParamIDs::band (b, ParamIDs::calor));
            heat->setValueNotifyingHost (heat->convertTo0to1 (12.0f));
            processor.meters().bandLevels[b].store (0.3f);
        }
        void* obj = nullptr;
        processor.getVST3ClientExtensions()->queryIEditController (reaper::embedInterfaceId, &obj);
        embed = static_cast<reaper::IReaperUIEmbedInterface*> (obj);
    }

    reaper::TPtrInt paint (Bitmap& bitmap, int flags)
    {
        reaper::EmbedDrawInfo info {};
        info.width = bitmap.getWidth();
        info.height = bitmap.getHeight();
        info.flags = flags;
        return embed->embed_message (reaper::message::paint, (reaper::TPtrInt) &bitmap, (reaper::TPtrInt) &info);
    }

    TorvelPlugin processor;
    reaper::IReaperUIEmbedInterface* embed = nullptr;
};

void optionalPaintUnchanged (benchmark::State& state)
{
    View view;
    Bitmap bitmap (240, 64);
    view.paint (bitmap, 0);

    for (auto _ : state)
        benchmark::DoNotOptimize (view.paint (bitmap, reaper::drawFlagOptional));

    if (view.paint (bitmap, reaper::drawFlagOptional) != 0)
        state.SkipWithError ("the optional paint drew");
}

void fullPaint (benchmark::State& state)
{
    View view;
    Bitmap bitmap ((int) state.range (0), (int) state.range (1));
    view.paint (bitmap, 0);

    for (auto _ : state)
        benchmark::DoNotOptimize (view.paint (bitmap, 0));
}
} // namespace

BENCHMARK (optionalPaintUnchanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (fullPaint)->Args ({ 240, 64 })->Args ({ 480, 128 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Settings and themes are read from a home of its own: the figures use the factory theme.
    char home[] = "/tmp/torvel-bench-home-XXXXXX";
    if (mkdtemp (home) != nullptr)
        setenv ("HOME", home, 1);

    const int result = runBenchmarks (argc, argv);
    juce::File (home).deleteRecursively();
    return result;
}
