#pragma once

// One instance of the built Torvel.vst3 with REAPER's compact view, as the harness's host
// sees it, and where things are in the picture of a 240 × 64 slot.

#include "ReaperHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace reaperview
{
using harness::EditEvent;
using harness::TestBitmap;
namespace message = protocol;

constexpr int width = 240, height = 64;

// The factory theme, and the light family theme's background.
constexpr unsigned int fondo = 0xff140b0d;
constexpr unsigned int placa = 0xff2b181c;
constexpr unsigned int secundario = 0xffb3263f; // the low band
constexpr unsigned int claroFondo = 0xffdfe3df;
inline const unsigned int trough = harness::liftTowardsWhite (placa, 0.9259259);

// Where things are in a 240 × 64 slot: the knob (52 pixels at 7, 6), the middle of each bar
// (8 × 38 at x 144, 178 and 212, from y 8), a spot of plain background.
constexpr int knobX = 33, knobY = 32;
constexpr int barX[3] = { 148, 182, 216 };
constexpr int barY = 27;
constexpr int backgroundX = 100, backgroundY = 56;
constexpr int outsideX = 100, outsideY = 10;

inline std::string hex (unsigned int argb)
{
    char text[16];
    std::snprintf (text, sizeof (text), "%08x", argb);
    return text;
}

class ReaperView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.track.effects = { "VST3: Equaliser (Somebody)", "VST3: Torvel (Hornaviva)", "JS: utility/volume" };
        instance = std::make_unique<harness::PluginInstance> (host, handler);
        embed = instance->embeddedUI();
        ASSERT_NE (embed, nullptr);
        mixId = instance->parameterId ("Mezcla");
    }

    void TearDown() override
    {
        handler.releaseRestart();
        instance.reset();
    }

    // A message as REAPER sends it: on Linux from its own user-interface thread, which is not
    // the plug-in's message thread; on Windows from its main thread, which is.
    protocol::PtrInt send (int msg, protocol::PtrInt parm2, void* parm3)
    {
        const auto call = [&] { return embed->embed_message (msg, parm2, (protocol::PtrInt) parm3); };
#if defined(_WIN32)
        return call();
#else
        return ui.call (call);
#endif
    }

    protocol::PtrInt paint (TestBitmap& bitmap, int flags = 0)
    {
        auto info = harness::drawInfo (bitmap.getWidth(), bitmap.getHeight(), flags);
        const auto result = send (message::paint, bitmap.handle(), &info);
        EXPECT_EQ (bitmap.strayCalls(), 0) << "the paint called a destructor or ran past the bitmap's method table";
        return result;
    }

    protocol::PtrInt mouse (int msg, int x, int y, int wheel = 0)
    {
        auto info = harness::mouseAt (width, height, x, y, wheel);
        return send (msg, 0, &info);
    }

    // A first paint, as REAPER makes before it sends mouse messages.
    void paintOnce()
    {
        TestBitmap bitmap (width, height);
        ASSERT_EQ (paint (bitmap), 1u);
    }

    std::vector<EditEvent> mixEvents() const
    {
        std::vector<EditEvent> result;
        for (const auto& e : handler.events())
            if (e.id == mixId)
                result.push_back (e);
        return result;
    }

    void setMix (double normalised)
    {
        instance->setParameter ("Mezcla", normalised);
        handler.clear();
    }

    harness::HostContext host;
    harness::ComponentHandler handler;
    harness::UiThread ui;
    std::unique_ptr<harness::PluginInstance> instance;
    protocol::EmbedInterface* embed = nullptr;
    Steinberg::Vst::ParamID mixId = 0;
};
} // namespace reaperview
