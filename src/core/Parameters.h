#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The one table of Torvel's automatable parameters: IDs, display names, kinds, ranges,
// mappings and defaults. Everything else refers to parameters by these IDs.
namespace ParamIDs
{
inline constexpr const char* xlow = "xlow";
inline constexpr const char* xhigh = "xhigh";
inline constexpr const char* midFrom = "mid_from";
inline constexpr const char* midTo = "mid_to";
inline constexpr const char* hiTo = "hi_to";
inline constexpr const char* loSub = "lo_sub";
inline constexpr const char* dureza = "dureza";
inline constexpr const char* techo = "techo";
inline constexpr const char* clip = "clip";
inline constexpr const char* levantar = "levantar";
inline constexpr const char* entrada = "entrada";
inline constexpr const char* mezcla = "mezcla";
inline constexpr const char* salida = "salida";
inline constexpr const char* match = "match";
inline constexpr const char* delta = "delta";
inline constexpr const char* calidad = "calidad";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* fase = "fase";

// Per-band IDs are a band prefix joined to one of these suffixes.
inline constexpr const char* bandPrefixes[3] = { "lo_", "mid_", "hi_" };
inline constexpr const char* fundir = "fundir";
inline constexpr const char* calor = "calor";
inline constexpr const char* par = "par";
inline constexpr const char* nivel = "nivel";
inline constexpr const char* solo = "solo";
inline constexpr const char* tipo = "tipo";
inline constexpr const char* modo = "modo";

inline juce::String band (int bandIndex, const char* suffix)
{
    return juce::String (bandPrefixes[bandIndex]) + suffix;
}
} // namespace ParamIDs

inline constexpr int numParameters = 39;
inline constexpr int parameterVersionHint = 1;

enum class ParameterKind
{
    floating,
    boolean,
    choice
};

struct ParameterDefinition
{
    juce::String id;
    juce::String name;
    ParameterKind kind;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skewCentre = 0.0f; // 0 = linear mapping; otherwise the value at normalised 0.5
    juce::StringArray choices;

    juce::NormalisableRange<float> range() const;
};

// All 39 parameters in host order.
const std::vector<ParameterDefinition>& parameterTable();

// The table entry of one ID, or nullptr when the ID is unknown.
const ParameterDefinition* findParameterDefinition (const juce::String& id);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

const juce::StringArray& curveTypeLabels();
const juce::StringArray& stereoModeLabels();
const juce::StringArray& qualityLabels();
const juce::StringArray& phaseLabels(); // the band split: 0 minimum phase, 1 linear phase
