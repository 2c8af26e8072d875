/*
 * Turns the renderer's command line into RenderOptions, and produces the texts it prints.
 * parseRenderOptions walks the arguments in order. --preset, --set and --quality each append a
 * SettingStep, so the steps keep the order in which they were given. Each --set value is checked
 * against its ParameterDefinition by parseParameterValue, which accepts numbers with units,
 * boolean words, and choice names or indices. An unknown ID gets the nearest known ID, by edit
 * distance, as a suggestion. describeRange, factoryPresetList and usageText build the help and
 * listing texts.
 */
#include "RenderOptions.h"

#include "core/FactoryPresets.h"
#include "core/Parameters.h"
#include "core/SafeText.h"
#include "core/TextMatching.h"
#include "editor/Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
// Levenshtein distance kept in a single row. diagonal holds the previous row's value at j - 1. An
// empty string is at the other string's length from it. For example, "kitten" to "sitting" is 3.
int editDistance (const juce::String& a, const juce::String& b)
{
    const int n = a.length(), m = b.length();
    std::vector<int> row ((size_t) m + 1);
    for (int j = 0; j <= m; ++j)
        row[(size_t) j] = j;

    for (int i = 1; i <= n; ++i)
    {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= m; ++j)
        {
            const int above = row[(size_t) j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + cost });
            diagonal = above;
        }
    }
    return row[(size_t) m];
}

juce::String formatNumber (float v)
{
    // Whole numbers print with no decimals and others with two. For example, 20 prints as "20" and
    // 0.5 as "0.50".
    return juce::String (v, v == std::floor (v) ? 0 : 2);
}

// A number, optionally followed by its unit.
std::optional<double> parseValueWithUnit (juce::String text)
{
    text = text.trim();
    // Strips a trailing "hz", "db" or "%" in any case, so "12 dB" becomes "12" before it is
    // parsed.
    for (auto* unit : { "hz", "db", "%" })
        if (text.endsWithIgnoreCase (unit))
            text = text.dropLastCharacters ((int) std::strlen (unit)).trim();
    return parseNumber (std::string_view (text.toRawUTF8()));
}

// The names of one choice: the parameter's own label, and where the window shows it in another
// language (the curve types), that name too: "DOBLEZ" and "FOLD".
juce::StringArray choiceNames (const ParameterDefinition& definition, int index)
{
    juce::StringArray names { definition.choices[index] };
    // Only the curve-type lists get a second name. The English name is added only if it differs
    // from the label.
    if (definition.choices == curveTypeLabels() && index < (int) std::size (Vocabulary::curveTypes))
        names.addIfNotAlreadyThere (juce::String::fromUTF8 (Vocabulary::curveTypes[index].name.en));
    return names;
}

std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto t = text.trim();
    // Digits only, so signs, decimals and inner spaces are rejected before parseInteger is ever
    // called.
    if (t.isEmpty() || ! t.containsOnly ("0123456789"))
        return std::nullopt;
    return parseInteger (juce::var (t));
}
} // namespace

juce::String describeRange (const ParameterDefinition& definition)
{
    switch (definition.kind)
    {
        case ParameterKind::boolean: return "0 or 1 (off/on)";
        case ParameterKind::choice:
        {
            juce::StringArray items;
            for (int i = 0; i < definition.choices.size(); ++i)
                items.add (juce::String (i) + "=" + choiceNames (definition, i).joinIntoString ("/"));
            return items.joinIntoString (", ");
        }
        case ParameterKind::floating: break;
    }
    return formatNumber (definition.minValue) + " ... " + formatNumber (definition.maxValue);
}

std::optional<float> parseParameterValue (const ParameterDefinition& definition, const juce::String& text,
                                          juce::String& error)
{
    // Fills in the error and yields an empty result, for use in every branch that rejects a value.
    const auto outOfRange = [&]
    {
        error = "value '" + text + "' for " + definition.id + " is outside its range: " + describeRange (definition);
        return std::nullopt;
    };

    switch (definition.kind)
    {
        case ParameterKind::boolean:
        {
            // Trimmed and case-insensitive, so " ON " is read as 1.
            const auto t = text.trim().toLowerCase();
            if (t == "1" || t == "on" || t == "true")
                return 1.0f;
            if (t == "0" || t == "off" || t == "false")
                return 0.0f;
            return outOfRange();
        }

        case ParameterKind::choice:
        {
            // Names are tried before numbers, so a typed name wins whenever it matches.
            for (int i = 0; i < definition.choices.size(); ++i)
                for (const auto& name : choiceNames (definition, i))
                    if (sameWhenTyped (name, text))
                        return (float) i;
            // The index must be below the number of choices. A negative index cannot reach this
            // point because parseWholeNumber rejects the sign.
            if (auto i = parseWholeNumber (text); i && *i < definition.choices.size())
                return (float) *i;
            return outOfRange();
        }

        case ParameterKind::floating: break;
    }

    const auto value = parseValueWithUnit (text);
    if (! value)
    {
        error = "value '" + text + "' for " + definition.id + " is not a number; range: " + describeRange (definition);
        return std::nullopt;
    }
    // Both ends of the range are inclusive.
    if (*value < definition.minValue || *value > definition.maxValue)
        return outOfRange();
    return (float) *value;
}

juce::String nearestParameterId (const juce::String& unknownId)
{
    juce::String best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto& definition : parameterTable())
    {
        // Only the unknown ID is lowercased. On a tie the first ID in table order is kept. An
        // empty table returns an empty string.
        const int d = editDistance (unknownId.toLowerCase(), definition.id);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = definition.id;
        }
    }
    return best;
}

std::optional<std::pair<juce::String, float>> parseSetting (const juce::String& assignment, juce::String& error)
{
    if (! assignment.contains ("="))
    {
        error = "--set needs ID=VALUE";
        return std::nullopt;
    }

    // The ID is the text before the first '='. Everything after it, including any further '=', is
    // the value.
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto* definition = findParameterDefinition (id);
    if (definition == nullptr)
    {
        error = "unknown parameter '" + id + "' (did you mean '" + nearestParameterId (id)
                + "'? --list-params shows them all)";
        return std::nullopt;
    }

    const auto value = parseParameterValue (*definition, assignment.fromFirstOccurrenceOf ("=", false, false), error);
    if (! value)
        return std::nullopt;
    // Returns the definition's own spelling of the ID.
    return std::pair { definition->id, *value };
}

namespace
{
// "English (Spanish)", or the one name where both are the same.
template <typename Named>
juce::String bothNames (const Named& named)
{
    // Used for both groups and presets, which must have nameEn and nameEs.
    return named.nameEn == named.nameEs ? named.nameEn : named.nameEn + " (" + named.nameEs + ")";
}
} // namespace

std::optional<SettingStep> parsePresetArgument (const juce::String& text, juce::String& error)
{
    if (text.isEmpty())
    {
        error = "--preset needs a preset FILE or factory:NAME";
        return std::nullopt;
    }

    SettingStep step;
    // Anything without the factory prefix (matched in any case) is taken as a file path. Its
    // existence is not checked here.
    if (! text.startsWithIgnoreCase (factoryPresetPrefix))
    {
        step.presetPath = text;
        return step;
    }

    const auto name = text.substring ((int) std::strlen (factoryPresetPrefix));
    step.factory = factoryPresets().find (name);
    if (step.factory == nullptr)
    {
        juce::StringArray names;
        for (const auto& preset : factoryPresets().presets())
            names.add ("  " + bothNames (preset));
        // The error lists every factory preset in both languages.
        error = "unknown factory preset '" + name.trim() + "'; the factory presets are:\n" + names.joinIntoString ("\n");
        return std::nullopt;
    }
    return step;
}

juce::String factoryPresetList()
{
    const auto& bank = factoryPresets();
    juce::String text;
    for (size_t g = 0; g < bank.groups().size(); ++g)
    {
        // Each group is followed by its presets, matched by group index. Groups are separated by a
        // blank line.
        text << (g > 0 ? "\n" : "") << bothNames (bank.groups()[g]) << "\n";
        for (const auto& preset : bank.presets())
            if (preset.group == (int) g)
            {
                text << "  " << bothNames (preset) << "\n      " << preset.hintEn << "\n";
                // The Spanish hint is printed only when it differs from the English one.
                if (preset.hintEs != preset.hintEn)
                    text << "      " << preset.hintEs << "\n";
            }
    }
    return text;
}

// The one description of the options: --help prints it and the manual page is made from it.
juce::String usageText()
{
    return "Usage: torvel-render [options] [INPUT] OUTPUT\n"
           "  or:  torvel-render --benchmark [options] [INPUT]\n"
           "Renders INPUT (WAV or AIFF, mono or stereo) through Torvel into OUTPUT, a WAV file with\n"
           "INPUT's sample rate and channels. Without INPUT a built-in demo (drums, bass, chords) is\n"
           "rendered, through a demo setting that drives all three bands. --preset, --set and\n"
           "--quality apply in the order given: a later one overrides an earlier one.\n"
           "On a terminal, long renders show their progress on standard error.\n"
           "\n"
           "Options:\n"
           "  --preset FILE        take the settings of a preset saved from the plug-in window\n"
           "                       (bypass, quality and delta stay as they are)\n"
           "  --preset factory:NAME  the same with a factory preset (its English or Spanish name)\n"
           "  --set ID=VALUE       set a parameter in its own units (repeatable); band edges\n"
           "                       given out of order are pushed into order, with a note\n"
           "  --quality x1|x2|x4   oversampling (latency 0, 49 or 61 samples)\n"
           "  --block N            block size (default 512)\n"
           "  --bits 16|24|32f     output sample format (default 24)\n"
           "  --rate HZ            sample rate of the demo (default 48000)\n"
           "  --compensate         trim the reported latency so output lines up with input\n"
           "  --quiet              no progress line, no notes and no summary; only errors\n"
           "  --benchmark          time the processor alone on INPUT or the demo, held in memory,\n"
           "                       with the settings given (no demo setting); print its real-time\n"
           "                       factor, the processor and instruction set, and the date\n"
           "  --list-params        list every parameter with its unit, range and default\n"
           "  --list-presets       list the factory presets with what each is for, in English\n"
           "                       and Spanish\n"
           "  --help               show this text\n"
           "  --version            show the version\n";
}

ParseResult parseRenderOptions (const juce::StringArray& args)
{
    RenderOptions o;
    juce::StringArray positional;

    // A failure carries no options, only the message.
    const auto fail = [] (juce::String message) { return ParseResult { std::nullopt, std::move (message) }; };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the next argument as this option's value. At the end of the list it returns
        // false and leaves out unchanged.
        const auto needValue = [&] (juce::String& out)
        {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        const auto wholeNumberIn = [&] (int lowest, int highest) -> std::optional<int>
        {
            juce::String text;
            // Rejects a missing value, a value that is not all digits, and a value outside the
            // inclusive limits.
            const auto n = needValue (text) ? parseWholeNumber (text) : std::nullopt;
            if (n && *n >= lowest && *n <= highest)
                return n;
            return std::nullopt;
        };

        if (arg == "--help" || arg == "-h")
            o.showHelp = true;
        else if (arg == "--list-params")
            o.listParameters = true;
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--version")
            o.showVersion = true;
        else if (arg == "--benchmark")
            o.benchmark = true;
        else if (arg == "--compensate")
            o.compensate = true;
        else if (arg == "--quiet" || arg == "-q")
            o.quiet = true;
        else if (arg == "--preset")
        {
            juce::String text, error;
            // A missing value leaves text empty, which parsePresetArgument then reports as an
            // error.
            needValue (text);
            const auto step = parsePresetArgument (text, error);
            if (! step)
                return fail (error);
            o.steps.push_back (*step);
        }
        else if (arg == "--set")
        {
            juce::String assignment, error;
            if (! needValue (assignment))
                return fail ("--set needs ID=VALUE");
            const auto setting = parseSetting (assignment, error);
            if (! setting)
                return fail (error);
            // A step with an empty first member and a null last member, which stand for no preset
            // file and no factory preset, carrying only the ID and value.
            o.steps.push_back ({ {}, setting->first, setting->second, nullptr });
        }
        else if (arg == "--quality")
        {
            juce::String text;
            // A case-sensitive match of the trimmed text. The label's index becomes the value of
            // calidad.
            const auto index = needValue (text) ? qualityLabels().indexOf (text.trim(), true) : -1;
            if (index < 0)
                return fail ("--quality takes x1, x2 or x4");
            o.steps.push_back ({ {}, ParamIDs::calidad, (float) index, nullptr });
        }
        else if (arg == "--block")
        {
            const auto n = wholeNumberIn (1, 65536);
            if (! n)
                return fail ("--block takes a whole number from 1 to 65536");
            o.blockSize = *n;
        }
        else if (arg == "--bits")
        {
            juce::String text;
            needValue (text);
            // A missing value leaves text empty and fails below. "32" is accepted as 32f.
            if (text == "16" || text == "24")
                o.bitsPerSample = text.getIntValue();
            else if (text == "32f" || text == "32")
                o.bitsPerSample = 32;
            else
                return fail ("--bits takes 16, 24 or 32f");
        }
        else if (arg == "--rate")
        {
            const auto n = wholeNumberIn (8000, 384000);
            if (! n)
                return fail ("--rate takes a sample rate from 8000 to 384000 Hz");
            o.demoRate = *n;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            return fail ("unknown option '" + arg + "'");
        else
            positional.add (arg);
    }

    // Help, version and the listings return before the file names are checked, so any number of
    // positional arguments is accepted with them.
    if (o.showHelp || o.showVersion || o.listParameters || o.listPresets)
        return { o, {} };

    if (o.benchmark)
    {
        // Zero or one file name. Without one the input path stays empty.
        if (positional.size() > 1)
            return fail ("--benchmark takes at most an INPUT, and writes no OUTPUT");
        o.inputPath = positional.isEmpty() ? juce::String() : positional[0];
        return { o, {} };
    }

    // One name is the output, with the demo as input. Two names are the input and then the output.
    if (positional.size() == 1)
        o.outputPath = positional[0];
    else if (positional.size() == 2)
    {
        o.inputPath = positional[0];
        o.outputPath = positional[1];
    }
    else
        return fail (positional.isEmpty() ? "no OUTPUT given" : "too many file names");

    return { o, {} };
}
