#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

struct ParameterDefinition;
struct FactoryPreset;

// One step of the settings, applied in command-line order: a preset file or a factory preset,
// or one parameter (--set, --quality). A later step overrides what an earlier one set.
struct SettingStep
{
    juce::String presetPath;                // not empty: load this preset file
    juce::String id;                        // otherwise: this parameter ...
    float value = 0.0f;                     // ... takes this value in its own units
    const FactoryPreset* factory = nullptr; // not null: load this factory preset

    bool isPreset() const noexcept { return presetPath.isNotEmpty() || factory != nullptr; }
};

// What the command line asked for. Parsing never exits; errors come back as text.
struct RenderOptions
{
    juce::String inputPath; // empty: render the built-in demo
    juce::String outputPath;
    std::vector<SettingStep> steps;
    int blockSize = 512;
    int bitsPerSample = 24;
    double demoRate = 48000.0;
    bool compensate = false;
    bool quiet = false; // no progress line and no summary; errors only
    bool listParameters = false;
    bool listPresets = false;
    bool showHelp = false;
    bool showVersion = false;
    bool benchmark = false; // time the processor on the material instead of writing OUTPUT
};

struct ParseResult
{
    std::optional<RenderOptions> options;
    juce::String error;
};

ParseResult parseRenderOptions (const juce::StringArray& args);

// Parses a value in the parameter's own units: a number (with an optional "Hz", "dB" or
// "%"), 0/1 or on/off for switches, an index or an item label for choices (in either language
// where the window names them in both, ignoring case). Returns the raw value, or an error that
// names the range.
std::optional<float> parseParameterValue (const ParameterDefinition& definition, const juce::String& text,
                                          juce::String& error);

// One "ID=VALUE" of --set: the parameter ID and its raw value, or an error.
std::optional<std::pair<juce::String, float>> parseSetting (const juce::String& assignment, juce::String& error);

// What --preset names: "factory:NAME" (either language's name) or a preset file. An unknown
// factory name is an error that lists the factory presets.
std::optional<SettingStep> parsePresetArgument (const juce::String& text, juce::String& error);

// The factory presets by group, each with its names and what it is for (in English, then in
// Spanish), for --list-presets.
juce::String factoryPresetList();

// The known parameter ID closest to an unknown one, for "did you mean".
juce::String nearestParameterId (const juce::String& unknownId);

juce::String describeRange (const ParameterDefinition& definition);

juce::String usageText();
