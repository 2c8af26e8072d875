/*
 * Pins down the parameters a host sees against a literal table: id, display name, JUCE parameter
 * class, range, default value and index in host order, for all 39. A parameterised test checks one
 * table row per case against a single shared processor, and a count test keeps the table, the
 * processor's list and parameterTable at the same length. Further tests check that the frequency
 * parameters put chosen centre frequencies at the middle of the control, that other floats map
 * linearly, and that choice items show the expected texts.
 */
#include "core/Parameters.h"
#include "core/TorvelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Which JUCE parameter class each row must be, checked with dynamic_cast.
enum class Kind
{
    floating,
    boolean,
    choice
};

// Range bounds and the default are in plain units, not normalised; names are compared after
// conversion from UTF-8.
struct Expected
{
    const char* id;
    const char* name; // UTF-8
    Kind kind;
    float minValue, maxValue, defaultValue;
};

// The parameter set as hosts must see it, in host order.
const Expected expectedParameters[] = {
    { "xlow", "Corte bajo", Kind::floating, 40, 1000, 180 },
    { "xhigh", "Corte alto", Kind::floating, 1000, 12000, 3200 },
    { "mid_from", "Medio desde", Kind::floating, 20, 8000, 180 },
    { "mid_to", "Medio hasta", Kind::floating, 40, 16000, 3200 },
    { "hi_to", "Agudo hasta", Kind::floating, 1000, 20000, 20000 },
    { "lo_fundir", "Grave Fundir", Kind::floating, 0, 100, 0 },
    { "lo_calor", "Grave Calor", Kind::floating, 0, 24, 0 },
    { "lo_par", "Grave Par/Impar", Kind::floating, 0, 100, 0 },
    { "lo_nivel", "Grave Nivel", Kind::floating, -12, 12, 0 },
    { "lo_solo", "Grave Solo", Kind::boolean, 0, 1, 0 },
    { "lo_tipo", "Grave Tipo", Kind::choice, 0, 9, 0 },
    { "lo_modo", "Grave M/S", Kind::choice, 0, 3, 0 },
    { "mid_fundir", "Medio Fundir", Kind::floating, 0, 100, 0 },
    { "mid_calor", "Medio Calor", Kind::floating, 0, 24, 0 },
    { "mid_par", "Medio Par/Impar", Kind::floating, 0, 100, 0 },
    { "mid_nivel", "Medio Nivel", Kind::floating, -12, 12, 0 },
    { "mid_solo", "Medio Solo", Kind::boolean, 0, 1, 0 },
    { "mid_tipo", "Medio Tipo", Kind::choice, 0, 9, 0 },
    { "mid_modo", "Medio M/S", Kind::choice, 0, 3, 0 },
    { "hi_fundir", "Agudo Fundir", Kind::floating, 0, 100, 0 },
    { "hi_calor", "Agudo Calor", Kind::floating, 0, 24, 0 },
    { "hi_par", "Agudo Par/Impar", Kind::floating, 0, 100, 0 },
    { "hi_nivel", "Agudo Nivel", Kind::floating, -12, 12, 0 },
    { "hi_solo", "Agudo Solo", Kind::boolean, 0, 1, 0 },
    { "hi_tipo", "Agudo Tipo", Kind::choice, 0, 9, 0 },
    { "hi_modo", "Agudo M/S", Kind::choice, 0, 3, 0 },
    { "lo_sub", "Grave Sub", Kind::floating, 0, 100, 0 },
    { "dureza", "Dureza", Kind::floating, 0, 100, 0 },
    { "techo", "Techo", Kind::floating, -24, 0, 0 },
    { "clip", "Clip", Kind::boolean, 0, 1, 0 },
    { "levantar", "Levantar", Kind::floating, 0, 12, 0 },
    { "entrada", "Entrada", Kind::floating, -24, 24, 0 },
    { "mezcla", "Mezcla", Kind::floating, 0, 100, 100 },
    { "salida", "Salida", Kind::floating, -24, 24, 0 },
    { "match", "Level Match", Kind::boolean, 0, 1, 0 },
    { "delta", "Delta", Kind::boolean, 0, 1, 0 },
    { "calidad", "Calidad", Kind::choice, 0, 2, 1 },
    { "bypass", "Bypass", Kind::boolean, 0, 1, 0 },
    { "fase", "Fase", Kind::choice, 0, 1, 0 },
};

// Every case reads the same static processor, built on first use and never changed, so the checks
// must only read from it; a write here would show up in later cases.
class ParameterSet : public ::testing::TestWithParam<int>
{
protected:
    static TorvelAudioProcessor& processor()
    {
        static TorvelAudioProcessor instance;
        return instance;
    }
};

TEST (ParameterSetSize, HostsSeeExactly39)
{
    // The processor's host list and parameterTable must both hold 39 entries, matching the table
    // below and the Range used to instantiate the cases.
    TorvelAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 39);
    EXPECT_EQ ((int) parameterTable().size(), 39);
}

TEST_P (ParameterSet, MatchesTheTableInHostOrder)
{
    const auto& e = expectedParameters[GetParam()];
    SCOPED_TRACE (e.id);

    // The same index picks both the host's parameter and the expected row, so any reordering fails
    // here.
    auto* base = processor().getParameters()[GetParam()];
    auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getParameterIndex(), GetParam());
    EXPECT_EQ (p->paramID, juce::String (e.id));
    EXPECT_EQ (p->getVersionHint(), 1);
    // A maximum length of 100 is enough for every name, so the full name is compared.
    EXPECT_EQ (p->getName (100), juce::String::fromUTF8 (e.name));
    EXPECT_EQ (p->getLabel(), juce::String());

    switch (e.kind)
    {
        case Kind::floating:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            // An interval of 0 means the float is continuous, with no stepping.
            EXPECT_EQ (p->getNormalisableRange().interval, 0.0f);
            break;
        case Kind::boolean: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
        case Kind::choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
    }

    EXPECT_FLOAT_EQ (p->getNormalisableRange().start, e.minValue);
    EXPECT_FLOAT_EQ (p->getNormalisableRange().end, e.maxValue);
    // The stored default is normalised; converted back to plain units it must match the row,
    // within 1e-3 to allow for the rounding of skewed ranges.
    EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1.0e-3f);
    // The shared processor is untouched, so its raw value must still be the default.
    EXPECT_NEAR (processor().parameters.getRawParameterValue (e.id)->load(), e.defaultValue, 1.0e-3f);
}

// Range(0, 39) yields indices 0 to 38, one case per table row.
INSTANTIATE_TEST_SUITE_P (All39, ParameterSet, ::testing::Range (0, 39));

// For skewed ranges the plain value at normalised 0.5 is the chosen centre; the tolerance is
// relative, for example 0.35 for the 3500 of xhigh.
TEST (ParameterMapping, FrequencyCentresSitAtHalfway)
{
    TorvelAudioProcessor processor;
    const std::pair<const char*, float> centres[] = {
        { "xlow", 200.0f }, { "xhigh", 3500.0f }, { "mid_from", 300.0f }, { "mid_to", 3000.0f }, { "hi_to", 8000.0f }
    };

    for (const auto& [id, centre] : centres)
    {
        SCOPED_TRACE (id);
        auto* p = processor.parameters.getParameter (id);
        // Asserts nothing for an id the tree does not know; p would be null here.
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), centre, centre * 1.0e-4f);
    }
}

TEST (ParameterMapping, OtherFloatsAreLinear)
{
    TorvelAudioProcessor processor;
    for (const char* id : { "lo_calor", "mid_nivel", "dureza", "techo", "entrada", "mezcla", "salida", "levantar" })
    {
        SCOPED_TRACE (id);
        auto* p = processor.parameters.getParameter (id);
        const auto& r = p->getNormalisableRange();
        // At a quarter of the control the value must be a quarter of the way through the range:
        // entrada, from -24 to 24, gives -12.
        EXPECT_NEAR (p->convertFrom0to1 (0.25f), r.start + 0.25f * (r.end - r.start), 1.0e-4f);
    }
}

TEST (ParameterTexts, ChoiceItemsAsHostsShowThem)
{
    TorvelAudioProcessor processor;
    // Converts a choice index to its normalised value and asks for the text a host shows at that
    // position.
    const auto textAt = [&] (const char* id, int index)
    {
        auto* p = processor.parameters.getParameter (id);
        return p->getText (p->convertTo0to1 ((float) index), 100);
    };

    EXPECT_EQ (textAt ("lo_tipo", 8), juce::String::fromUTF8 ("ALEACIÓN"));
    EXPECT_EQ (textAt ("mid_tipo", 1), juce::String::fromUTF8 ("ESTAÑO"));
    EXPECT_EQ (textAt ("hi_tipo", 9), juce::String ("ACERO"));
    EXPECT_EQ (textAt ("lo_modo", 1), juce::String ("M+S"));
    EXPECT_EQ (textAt ("hi_modo", 3), juce::String ("SIDE"));
    EXPECT_EQ (textAt ("calidad", 1), juce::String ("x2"));
    EXPECT_EQ (textAt ("fase", 0), juce::String::fromUTF8 ("MÍNIMA"));
    EXPECT_EQ (textAt ("fase", 1), juce::String ("LINEAL"));

    // The default of calidad must be index 1, the item whose text is x2.
    auto* quality = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("calidad"));
    ASSERT_NE (quality, nullptr);
    EXPECT_EQ (quality->getIndex(), 1);
}
} // namespace
