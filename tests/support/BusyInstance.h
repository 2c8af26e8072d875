#pragma once

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

// An instance with a live change, a preset name, a stored B and an undo history, to show that
// refused input moves none of them.
struct BusyInstance
{
    BusyInstance()
    {
        setValue (p, "mezcla", 50);
        p.selectSetting (1);
        setValue (p, "mezcla", 25);
        p.selectSetting (0);
        p.parameters.state.setProperty ("presetName", "Before", nullptr);
        p.undoManager.beginNewTransaction();
        setValue (p, "salida", -3);
        p.parameters.copyState(); // writes pending values into the tree, as its timer would
    }

    void expectUntouched()
    {
        EXPECT_EQ (rawValue (p, "mezcla"), 50.0f);
        EXPECT_EQ (rawValue (p, "salida"), -3.0f);
        EXPECT_EQ (p.getPresetName(), juce::String ("Before"));
        EXPECT_EQ (p.getCurrentSlot(), 0);
        EXPECT_TRUE (p.undoManager.canUndo());
        p.selectSetting (1);
        EXPECT_EQ (rawValue (p, "mezcla"), 25.0f) << "B still holds its setting";
    }

    TorvelAudioProcessor p;
};
