#pragma once

#include "core/TorvelAudioProcessor.h"

#include <utility>

// The benchmarks' busy setting: all three bands driven, MELT half-way, lift, sub-octave,
// clip and level match on.
inline void applyBusySetting (TorvelAudioProcessor& p)
{
    const std::pair<const char*, float> values[] = {
        { "lo_calor", 12 },  { "mid_calor", 12 }, { "hi_calor", 12 }, { "lo_fundir", 50 }, { "mid_fundir", 50 },
        { "hi_fundir", 50 }, { "lo_par", 30 },    { "mid_tipo", 3 },  { "hi_tipo", 6 },    { "levantar", 6 },
        { "lo_sub", 50 },    { "clip", 1 },       { "techo", -3 },    { "match", 1 },      { "dureza", 30 },
    };
    for (const auto& [id, value] : values)
        if (auto* param = p.parameters.getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (value));
}
