// The factory presets as data: the table a sound designer edits, read through the same gate as
// any document, and loaded the way a preset file is.

#include "core/FactoryPresets.h"
#include "core/Parameters.h"
#include "core/Presets.h"
#include "core/SafeText.h"
#include "core/TorvelAudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <FactoryPresetData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Every test that reads the shipped table goes through this one shared bank; the tests only read
// from it and never change it.
const FactoryBank& bank()
{
    return factoryPresets();
}

// Builds a separate bank from arbitrary text, passing its bytes and length, so the reading of
// broken tables can be tested without touching the shared bank.
FactoryBank bankFrom (const std::string& text)
{
    return FactoryBank::fromXml (text.data(), text.size());
}

// The table as the sound designer wrote it, before the bank's reading turns values into numbers.
std::unique_ptr<juce::XmlElement> writtenTable()
{
    // Returns null when the embedded bytes fail the XML gate or do not parse, which the next test
    // turns into a failed assertion.
    return parseUtf8Xml (FactoryPresetData::presets_fabrica_xml, (size_t) FactoryPresetData::presets_fabrica_xmlSize);
}

TEST (FactoryTable, HoldsAboutSixteenPresetsInTheGroupsOfTheJobs)
{
    // StringArray equality also compares order, so the groups must appear in exactly this
    // sequence.
    const juce::StringArray expectedGroups { "Drums", "Bass", "Vocals", "Guitars", "Keys and pads",
                                             "Mix bus", "Mastering", "Creative" };
    juce::StringArray groups;
    for (const auto& g : bank().groups())
        groups.add (g.nameEn);
    EXPECT_EQ (groups, expectedGroups);

    // The bank holds 16 to 20 presets, inclusive.
    EXPECT_GE (bank().presets().size(), 16u);
    EXPECT_LE (bank().presets().size(), 20u);
    // Each group index must own at least one preset, matched through the preset's integer group
    // field.
    for (size_t g = 0; g < bank().groups().size(); ++g)
    {
        SCOPED_TRACE (bank().groups()[g].nameEn);
        const auto count = std::count_if (bank().presets().begin(), bank().presets().end(),
                                          [g] (const FactoryPreset& p) { return p.group == (int) g; });
        EXPECT_GE (count, 1);
    }
}

// What the table's author can get wrong: every check names the preset and the entry.
TEST (FactoryTable, EveryEntryIsWhatThePluginCanUse)
{
    const auto table = writtenTable();
    ASSERT_NE (table, nullptr) << "the table does not pass the XML gate or does not parse";

    // Counts table presets in document order; the bank must keep that same order, so count minus
    // one is this preset's index in bank().presets().
    int presets = 0;
    for (const auto* group : table->getChildWithTagNameIterator ("GRUPO"))
        for (const auto* preset : group->getChildWithTagNameIterator ("PRESET"))
        {
            ++presets;
            const auto en = preset->getStringAttribute ("en"), es = preset->getStringAttribute ("es");
            SCOPED_TRACE (en);
            // Blank or whitespace-only text fails, because each value is trimmed before the
            // emptiness check.
            for (const char* attribute : { "es", "en", "ayuda_es", "ayuda_en" })
                EXPECT_TRUE (preset->getStringAttribute (attribute).trim().isNotEmpty()) << attribute;

            for (const auto& name : { en, es })
            {
                // The name becomes a file name when the user saves a copy, and the header shows it.
                EXPECT_EQ (juce::File::createLegalFileName (name), name) << name;
                EXPECT_EQ (name.trim(), name);
                EXPECT_LE (name.length(), 20) << name << ": too long for the header";
                // The comparison ignores case, so no name can start with the prefix in any
                // capitalisation.
                EXPECT_FALSE (name.startsWithIgnoreCase (factoryPresetPrefix));
            }
            // Found by either name, however it is typed: no two presets answer to one name.
            EXPECT_EQ (bank().find (en), &bank().presets()[(size_t) presets - 1]) << en;
            EXPECT_EQ (bank().find (es), &bank().presets()[(size_t) presets - 1]) << es;
            // The limit is 110 characters for each language's hint.
            for (const char* hint : { "ayuda_es", "ayuda_en" })
                EXPECT_LE (preset->getStringAttribute (hint).length(), 110) << hint << ": a hint is one line";

            // Reset for each preset, so the same id may appear in different presets but not twice
            // in one.
            std::set<juce::String> ids;
            for (const auto* param : preset->getChildIterator())
            {
                // A child that is not PARAM aborts the whole test at once instead of running
                // checks on a malformed entry.
                ASSERT_TRUE (param->hasTagName ("PARAM")) << param->getTagName();
                const auto id = param->getStringAttribute ("id");
                SCOPED_TRACE (id);
                const auto* definition = findParameterDefinition (id);
                ASSERT_NE (definition, nullptr) << "unknown parameter";
                // Ids that Presets::isPresetExcluded reports must never appear in a factory
                // preset.
                EXPECT_FALSE (Presets::isPresetExcluded (id)) << "a preset never sets the session's switches";
                EXPECT_TRUE (ids.insert (id).second) << "set twice";

                // The value is read with the same parseNumber the bank uses; text it rejects fails
                // here rather than being dropped silently.
                const auto value = parseNumber (std::string_view (param->getStringAttribute ("value").toRawUTF8()));
                ASSERT_TRUE (value.has_value()) << "not a number";
                EXPECT_GE (*value, definition->minValue) << "below the range: it would be limited silently";
                EXPECT_LE (*value, definition->maxValue) << "above the range: it would be limited silently";
                // For non-floating kinds, a value such as 2.5 differs from its rounded 3.0 and
                // fails.
                if (definition->kind != ParameterKind::floating)
                {
                    EXPECT_EQ (*value, std::round (*value)) << "a switch or a choice takes a whole number";
                }
                // Compared as float because defaultValue is a float; an entry equal to the default
                // adds nothing and belongs out of the table.
                EXPECT_NE ((float) *value, definition->defaultValue) << "the default: leave it out";
            }
        }
    // Fails if the bank dropped any preset that the table holds.
    EXPECT_EQ ((size_t) presets, bank().presets().size()) << "the bank left out a preset of the table";
}

TEST (FactoryTable, NamesAreFoundInEitherLanguage)
{
    struct Case
    {
        const char* typed;
        const char* found; // English name, or nullptr
    };
    // The cases cover case, surrounding spaces, the Spanish name, accents typed or left out, a
    // partial name, empty text and a prefixed name; only whole names match.
    const Case cases[] = {
        { "Vocal air", "Vocal air" },
        { "vocal AIR", "Vocal air" },
        { "  Vocal air ", "Vocal air" },
        { "Aire vocal", "Vocal air" },
        { u8"distorsión a fondo", "Heavy distortion" },
        { u8"DISTORSIÓN A FONDO", "Heavy distortion" },
        { "distorsion a fondo", "Heavy distortion" },
        { "Bajo para moviles", "Small-speaker bass" },
        { "Vocal", nullptr },
        { "", nullptr },
        { "factory:Vocal air", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The u8 literals hold UTF-8 bytes, so they are decoded with fromUTF8 before the lookup.
        const auto* preset = bank().find (juce::String::fromUTF8 (c.typed));
        if (c.found == nullptr)
            EXPECT_EQ (preset, nullptr);
        else
        {
            ASSERT_NE (preset, nullptr);
            EXPECT_EQ (preset->nameEn, juce::String (c.found));
        }
    }
}

TEST (FactoryTable, AReadingOfBrokenOrHostileTablesGivesWhatIsUsable)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // A valid preset with one parameter, reused by most cases so that only the surrounding
    // structure differs.
    const std::string good = R"(<PRESET es="Uno" en="One" ayuda_es="a" ayuda_en="b"><PARAM id="lo_calor" value="6"/></PRESET>)";
    struct Case
    {
        const char* what;
        std::string text;
        size_t groups, presets;
    };
    // A rejected document gives an empty bank. A group lacking its English name, a preset lacking
    // its Spanish name or a group without presets is dropped, while the valid rest is kept.
    const Case cases[] = {
        { "a group and a preset", head + "<PRESETSFABRICA><GRUPO es=\"G\" en=\"G\">" + good + "</GRUPO></PRESETSFABRICA>", 1, 1 },
        { "another root", head + "<TORVEL><GRUPO es=\"G\" en=\"G\">" + good + "</GRUPO></TORVEL>", 0, 0 },
        { "not XML", "just words", 0, 0 },
        { "empty", "", 0, 0 },
        { "cut short", head + "<PRESETSFABRICA><GRUPO es=\"G\" en=\"G\">" + good, 0, 0 },
        { "a document type with entities",
          head + "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><PRESETSFABRICA><GRUPO es=\"&a;\" en=\"G\">" + good
              + "</GRUPO></PRESETSFABRICA>",
          0, 0 },
        { "not UTF-8", head + "<PRESETSFABRICA><GRUPO es=\"\xc3\" en=\"G\">" + good + "</GRUPO></PRESETSFABRICA>", 0, 0 },
        { "a group without its English name",
          head + "<PRESETSFABRICA><GRUPO es=\"G\">" + good + "</GRUPO><GRUPO es=\"H\" en=\"H\">" + good
              + "</GRUPO></PRESETSFABRICA>",
          1, 1 },
        { "a preset without its Spanish name",
          head + "<PRESETSFABRICA><GRUPO es=\"G\" en=\"G\"><PRESET en=\"Two\"/>" + good + "</GRUPO></PRESETSFABRICA>", 1,
          1 },
        { "a group without presets",
          head + "<PRESETSFABRICA><GRUPO es=\"G\" en=\"G\"/><GRUPO es=\"H\" en=\"H\">" + good
              + "</GRUPO></PRESETSFABRICA>",
          1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto b = bankFrom (c.text);
        EXPECT_EQ (b.groups().size(), c.groups);
        EXPECT_EQ (b.presets().size(), c.presets);
        // After groups are dropped, each remaining preset's group index must still point inside
        // the shrunken group list.
        for (const auto& p : b.presets())
            EXPECT_LT (p.group, (int) b.groups().size());
    }

    // Values go through the same reading as a preset file's: text that is not a number is left
    // out, so the parameter takes its default.
    const auto b = bankFrom (head + "<PRESETSFABRICA><GRUPO es=\"G\" en=\"G\"><PRESET es=\"U\" en=\"U\">"
                             + "<PARAM id=\"lo_calor\" value=\"nan\"/><PARAM id=\"mid_calor\" value=\" 7 \"/>"
                             + "</PRESET></GRUPO></PRESETSFABRICA>");
    // The "nan" entry is left without a value, and " 7 " is trimmed and read as 7.
    ASSERT_EQ (b.presets().size(), 1u);
    const auto& state = b.presets()[0].state;
    EXPECT_FALSE (state.getChildWithProperty ("id", "lo_calor").hasProperty ("value"));
    EXPECT_EQ ((double) state.getChildWithProperty ("id", "mid_calor")["value"], 7.0);
}

class FactoryLoading : public ::testing::Test
{
protected:

    ScopedHome home;
};

TEST_F (FactoryLoading, EveryPresetSetsItsValuesAndDefaultsElsewhereButNotTheSessionSwitches)
{
    for (const auto& p : bank().presets())
    {
        SCOPED_TRACE (p.nameEn);
        // A fresh processor for each preset, so values from the previous load cannot carry over.
        TorvelAudioProcessor processor;
        // Floating parameters go to 37% of their range, for example 7.4 in a 0 to 20 range, and
        // the others go to 1. This makes a missing reset visible.
        for (const auto& definition : parameterTable()) // everything away from its default first
            setValue (processor, definition.id, definition.kind == ParameterKind::floating
                                                    ? definition.minValue + 0.37f * (definition.maxValue - definition.minValue)
                                                    : 1.0f);
        // Gives calidad a known value other than 1, so the excluded check below can tell it apart.
        setValue (processor, "calidad", 2.0f);

        processor.loadPresetState (p.state, p.nameEs);
        EXPECT_EQ (processor.getPresetName(), p.nameEs);
        for (const auto& definition : parameterTable())
        {
            SCOPED_TRACE (definition.id);
            const auto stored = p.state.getChildWithProperty ("id", definition.id);
            // Excluded ids must keep what was set above: 2 for calidad and 1 for the others. That
            // expected 1 matches only the excluded ids that were set to 1.0, the non-floating
            // ones.
            if (Presets::isPresetExcluded (definition.id))
                EXPECT_EQ (rawValue (processor, definition.id), definition.id == "calidad" ? 2.0f : 1.0f);
            else if (stored.isValid())
                EXPECT_NEAR (rawValue (processor, definition.id), (float) (double) stored["value"],
                             1.0e-4f * (definition.maxValue - definition.minValue));
            else
                EXPECT_NEAR (rawValue (processor, definition.id), definition.defaultValue,
                             1.0e-4f * (definition.maxValue - definition.minValue));
        }
    }
    // Loading factory presets must not create the presets folder inside the scoped home.
    EXPECT_FALSE (Presets::getPresetsFolder().exists()) << "the bank writes nothing to the user's folder";
}

TEST_F (FactoryLoading, IsOneUndoStepAndLeavesTheBankAsItWas)
{
    TorvelAudioProcessor processor;
    setValue (processor, "lo_calor", 3.0f);
    // Flushes the parameter values into the state tree, and clearing the history then leaves the
    // setup itself impossible to undo.
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();
    const auto* found = bank().find ("Bass growl");
    ASSERT_NE (found, nullptr);
    const auto& growl = *found;
    // An XML snapshot of the stored state, compared at the end to prove that loading only copied
    // from it.
    const auto before = growl.state.toXmlString();

    processor.loadPresetState (growl.state, growl.nameEn);
    // Bass growl stores 20 for lo_calor and 8 for lo_tipo.
    EXPECT_EQ (rawValue (processor, "lo_calor"), 20.0f);
    EXPECT_EQ (rawValue (processor, "lo_tipo"), 8.0f);

    // A single undo must restore both parameters together, including lo_tipo's 0, which the preset
    // had changed.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (rawValue (processor, "lo_calor"), 3.0f);
    EXPECT_EQ (rawValue (processor, "lo_tipo"), 0.0f);
    // The preset name stays after undo, and the history is then empty.
    EXPECT_EQ (processor.getPresetName(), juce::String ("Bass growl")) << "the name is not part of the undo history";
    EXPECT_FALSE (processor.undoManager.canUndo()) << "one step";
    EXPECT_EQ (growl.state.toXmlString(), before) << "loading never changes the bank";
}

TEST_F (FactoryLoading, ASavedCopyIsAUserPresetThatLoadsTheSame)
{
    TorvelAudioProcessor processor;
    const auto* found = bank().find ("Vocal air");
    ASSERT_NE (found, nullptr);
    const auto& air = *found;
    processor.loadPresetState (air.state, air.nameEn);
    // The proposed file is built from the loaded name, giving "Vocal air.tvpreset" in the presets
    // folder.
    const auto file = Presets::proposedSaveFile (Presets::getPresetsFolder(), processor.getPresetName());
    EXPECT_EQ (file, Presets::getPresetsFolder().getChildFile ("Vocal air.tvpreset"));
    ASSERT_TRUE (processor.savePreset (file));

    TorvelAudioProcessor other;
    // A second processor loads the saved file and must end up with every parameter equal to the
    // first.
    ASSERT_TRUE (other.loadPreset (file));
    for (const auto& definition : parameterTable())
        EXPECT_EQ (rawValue (other, definition.id), rawValue (processor, definition.id)) << definition.id;
    // Exactly one user preset exists, the copy just saved.
    EXPECT_EQ (Presets::listPresets (Presets::getPresetsFolder()).size(), 1);
}

//==============================================================================
// The menu's model in both languages.

struct MenuLanguage
{
    bool english;
    const char* factoryHeader;
    const char* myPresetsHeader;
};

// Runs each menu test once per language, each with its own scoped home.
class FactoryMenu : public ::testing::TestWithParam<MenuLanguage>
{
protected:
    ScopedHome home;
};

TEST_P (FactoryMenu, SitsBetweenInitAndMyPresetsWithOneSubmenuPerGroup)
{
    const auto& language = GetParam();
    using Kind = PresetMenu::Entry::Kind;
    const PresetMenu menu (language.english, Presets::getPresetsFolder());
    const auto& e = menu.entries();

    // The layout is init, separator, header, one submenu per group, separator, then the My presets
    // header. That is at least 4 entries plus the number of groups.
    ASSERT_GE (e.size(), 4 + bank().groups().size());
    EXPECT_EQ (e[0].id, PresetMenu::initItem);
    EXPECT_EQ (e[1].kind, Kind::separator);
    EXPECT_EQ (e[2].kind, Kind::header);
    EXPECT_EQ (e[2].text, juce::String::fromUTF8 (language.factoryHeader));

    size_t presetsSeen = 0;
    for (size_t g = 0; g < bank().groups().size(); ++g)
    {
        const auto& group = e[3 + g];
        SCOPED_TRACE (group.text);
        EXPECT_EQ (group.kind, Kind::submenu);
        EXPECT_EQ (group.text, bank().groups()[g].name (language.english));
        for (const auto& item : group.children)
        {
            ASSERT_EQ (item.kind, Kind::item);
            // Each item id must map back to a factory load of a preset in this group, carrying
            // that preset's text and hint in the menu's language.
            const auto action = menu.actionFor (item.id);
            ASSERT_EQ (action.kind, PresetMenu::Action::Kind::loadFactory);
            ASSERT_NE (action.factory, nullptr);
            EXPECT_EQ (action.factory->group, (int) g);
            EXPECT_EQ (item.text, action.factory->name (language.english));
            EXPECT_EQ (item.hint, action.factory->hint (language.english));
            EXPECT_EQ (action.name, item.text) << "loaded under the name the menu shows";
            ++presetsSeen;
        }
    }
    EXPECT_EQ (presetsSeen, bank().presets().size());

    const auto& after = e[3 + bank().groups().size()];
    EXPECT_EQ (after.kind, Kind::separator);
    EXPECT_EQ (e[4 + bank().groups().size()].text, juce::String::fromUTF8 (language.myPresetsHeader));

    using ActionKind = PresetMenu::Action::Kind;
    // The id just past the last factory preset and the id just before the first one both map to no
    // action.
    EXPECT_EQ (menu.actionFor (PresetMenu::firstFactoryItem + (int) bank().presets().size()).kind, ActionKind::none);
    EXPECT_EQ (menu.actionFor (PresetMenu::firstFactoryItem - 1).kind, ActionKind::none);
    // Building the menu must not create the presets folder.
    EXPECT_FALSE (Presets::getPresetsFolder().exists());
}

// The lambda gives each instantiation a readable English or Spanish suffix in the test name.
INSTANTIATE_TEST_SUITE_P (BothLanguages, FactoryMenu,
                          ::testing::Values (MenuLanguage { true, "Factory presets", "My presets" },
                                             MenuLanguage { false, u8"Presets de fábrica", "Mis presets" }),
                          [] (const auto& test) { return test.param.english ? "English" : "Spanish"; });

TEST (FactoryMenuWithoutABank, HasNoFactorySection)
{
    ScopedHome home;
    const FactoryBank empty;
    // This constructor takes an explicit bank, here an empty default-constructed one, in place of
    // the shipped presets.
    const PresetMenu menu (true, Presets::getPresetsFolder(), empty);
    // Without a factory section the menu has 7 entries, and the My presets header moves up to
    // index 2.
    ASSERT_EQ (menu.entries().size(), 7u);
    EXPECT_EQ (menu.entries()[2].text, juce::String ("My presets"));
}
} // namespace
