/*
 * Builds the static table of parameter definitions and turns it into the framework's parameter
 * layout. buildTable fills the table on the first call to parameterTable, in host order: five
 * crossover frequencies, seven parameters for each of the lo, mid and hi bands, then the global
 * ones, 5 + 21 + 13 = 39. The helper constructors fix each kind's range and mapping, and range()
 * turns a definition into a NormalisableRange. createParameterLayout makes one framework parameter
 * per entry; the label lists feed the choice parameters and are each built once.
 */
#include "core/Parameters.h"

namespace
{
// Skewed so that the middle of the control sits at centre: for xlow, 40 to 1000 Hz with centre
// 200, normalised 0.5 gives 200 Hz rather than 520.
ParameterDefinition frequency (const char* id, const char* name, float lo, float hi, float centre, float def)
{
    return { id, juce::String::fromUTF8 (name), ParameterKind::floating, lo, hi, def, centre, {} };
}

ParameterDefinition linear (const juce::String& id, const juce::String& name, float lo, float hi, float def)
{
    return { id, name, ParameterKind::floating, lo, hi, def, 0.0f, {} };
}

ParameterDefinition toggle (const juce::String& id, const juce::String& name)
{
    return { id, name, ParameterKind::boolean, 0.0f, 1.0f, 0.0f, 0.0f, {} };
}

// The range runs over item indices, so four labels give 0 to 3; def is an index stored as a float.
ParameterDefinition choice (const juce::String& id, const juce::String& name, const juce::StringArray& items, int def)
{
    return { id, name, ParameterKind::choice, 0.0f, (float) (items.size() - 1), (float) def, 0.0f, items };
}

std::vector<ParameterDefinition> buildTable()
{
    std::vector<ParameterDefinition> t;
    t.reserve (numParameters);

    t.push_back (frequency (ParamIDs::xlow, "Corte bajo", 40.0f, 1000.0f, 200.0f, 180.0f));
    t.push_back (frequency (ParamIDs::xhigh, "Corte alto", 1000.0f, 12000.0f, 3500.0f, 3200.0f));
    t.push_back (frequency (ParamIDs::midFrom, "Medio desde", 20.0f, 8000.0f, 300.0f, 180.0f));
    t.push_back (frequency (ParamIDs::midTo, "Medio hasta", 40.0f, 16000.0f, 3000.0f, 3200.0f));
    t.push_back (frequency (ParamIDs::hiTo, "Agudo hasta", 1000.0f, 20000.0f, 8000.0f, 20000.0f));

    // Band b takes prefix bandPrefixes[b], so b = 1 makes IDs such as mid_calor and names such as
    // Medio Calor.
    const char* bandNames[3] = { "Grave", "Medio", "Agudo" };
    for (int b = 0; b < 3; ++b)
    {
        const auto name = [&] (const char* suffix) { return juce::String (bandNames[b]) + " " + suffix; };
        const auto id = [&] (const char* suffix) { return ParamIDs::band (b, suffix); };

        t.push_back (linear (id (ParamIDs::fundir), name ("Fundir"), 0.0f, 100.0f, 0.0f));
        t.push_back (linear (id (ParamIDs::calor), name ("Calor"), 0.0f, 24.0f, 0.0f));
        t.push_back (linear (id (ParamIDs::par), name ("Par/Impar"), 0.0f, 100.0f, 0.0f));
        t.push_back (linear (id (ParamIDs::nivel), name ("Nivel"), -12.0f, 12.0f, 0.0f));
        t.push_back (toggle (id (ParamIDs::solo), name ("Solo")));
        t.push_back (choice (id (ParamIDs::tipo), name ("Tipo"), curveTypeLabels(), 0));
        t.push_back (choice (id (ParamIDs::modo), name ("M/S"), stereoModeLabels(), 0));
    }

    t.push_back (linear (ParamIDs::loSub, "Grave Sub", 0.0f, 100.0f, 0.0f));
    t.push_back (linear (ParamIDs::dureza, "Dureza", 0.0f, 100.0f, 0.0f));
    t.push_back (linear (ParamIDs::techo, "Techo", -24.0f, 0.0f, 0.0f));
    t.push_back (toggle (ParamIDs::clip, "Clip"));
    t.push_back (linear (ParamIDs::levantar, "Levantar", 0.0f, 12.0f, 0.0f));
    t.push_back (linear (ParamIDs::entrada, "Entrada", -24.0f, 24.0f, 0.0f));
    t.push_back (linear (ParamIDs::mezcla, "Mezcla", 0.0f, 100.0f, 100.0f));
    t.push_back (linear (ParamIDs::salida, "Salida", -24.0f, 24.0f, 0.0f));
    t.push_back (toggle (ParamIDs::match, "Level Match"));
    t.push_back (toggle (ParamIDs::delta, "Delta"));
    t.push_back (choice (ParamIDs::calidad, "Calidad", qualityLabels(), 1));
    t.push_back (toggle (ParamIDs::bypass, "Bypass"));
    // Last, so that the hosts' numbers of the others stay; states without it split as before.
    t.push_back (choice (ParamIDs::fase, "Fase", phaseLabels(), 0));

    // Checked in debug builds only: the table must hold exactly the 39 entries the header
    // declares.
    jassert ((int) t.size() == numParameters);
    return t;
}
} // namespace

juce::NormalisableRange<float> ParameterDefinition::range() const
{
    juce::NormalisableRange<float> r (minValue, maxValue);
    // A zero centre, which linear, toggle and choice all pass, leaves the mapping linear.
    if (skewCentre > 0.0f)
        r.setSkewForCentre (skewCentre);
    return r;
}

const std::vector<ParameterDefinition>& parameterTable()
{
    static const std::vector<ParameterDefinition> table = buildTable();
    return table;
}

const ParameterDefinition* findParameterDefinition (const juce::String& id)
{
    // Linear search; the first entry with that ID is returned.
    for (const auto& definition : parameterTable())
        if (definition.id == id)
            return &definition;
    return nullptr;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& definition : parameterTable())
    {
        const juce::ParameterID pid { definition.id, parameterVersionHint };

        switch (definition.kind)
        {
            case ParameterKind::floating:
                layout.add (std::make_unique<juce::AudioParameterFloat> (pid, definition.name, definition.range(),
                                                                         definition.defaultValue));
                break;
            case ParameterKind::boolean:
                // The stored default becomes true only above 0.5; toggles are built with 0, so
                // they start off.
                layout.add (
                    std::make_unique<juce::AudioParameterBool> (pid, definition.name, definition.defaultValue > 0.5f));
                break;
            case ParameterKind::choice:
                // The default index is cast back from the float stored by choice(), e.g. 1 for
                // calidad, selecting x2.
                layout.add (std::make_unique<juce::AudioParameterChoice> (pid, definition.name, definition.choices,
                                                                          (int) definition.defaultValue));
                break;
        }
    }

    return layout;
}

const juce::StringArray& curveTypeLabels()
{
    static const juce::StringArray labels = []
    {
        juce::StringArray a;
        // Built through fromUTF8 because several labels carry accented letters; ten labels make
        // tipo run from 0 to 9.
        for (auto* s :
             { "COLADA", "ESTAÑO", "CUARZO", "NÚCLEO", "BRASA", "LLAMA", "DOBLEZ", "CHISPA", "ALEACIÓN", "ACERO" })
            a.add (juce::String::fromUTF8 (s));
        return a;
    }();
    return labels;
}

const juce::StringArray& stereoModeLabels()
{
    static const juce::StringArray labels { "L/R", "M+S", "MID", "SIDE" };
    return labels;
}

const juce::StringArray& qualityLabels()
{
    static const juce::StringArray labels { "x1", "x2", "x4" };
    return labels;
}

const juce::StringArray& phaseLabels()
{
    static const juce::StringArray labels { juce::String::fromUTF8 ("MÍNIMA"), "LINEAL" };
    return labels;
}
