/*
 * Checks presets on disk: where the folder lies, the XML savePreset writes, what loadPreset takes
 * from a file and what it keeps from the session, migration of files without a version, refusal of
 * unusable files, and undo across loads. PresetFiles gives each test its own home through
 * ScopedHome, so the presets folder starts absent, and writePreset builds preset files in it from
 * a body of PARAM elements. Further tests check how preset names and file targets are derived, and
 * how PresetMenu lays out its entries and item ids and maps ids back to actions.
 */
#include "core/Presets.h"
#include "core/Parameters.h"
#include "core/TorvelAudioProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class PresetFiles : public ::testing::Test
{
protected:
    juce::File folder() const { return Presets::getPresetsFolder(); }

    // Wraps the body in a TORVEL root with the declaration and CRLF endings; passing empty root
    // attributes leaves out stateVersion, which is how the version-one cases are made.
    juce::File writePreset (const juce::String& fileName, const juce::String& body,
                            const juce::String& rootAttributes = "stateVersion=\"2\"")
    {
        folder().createDirectory();
        auto file = folder().getChildFile (fileName);
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TORVEL " + rootAttributes + ">" + body
                              + "</TORVEL>\r\n");
        return file;
    }

    static juce::String param (const juce::String& id, const juce::String& value)
    {
        return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    }

    // Each test's home; folder() resolves under it, so presets never leak between tests.
    ScopedHome home;
};

TEST_F (PresetFiles, FolderLiesUnderTheUsersDocuments)
{
    EXPECT_EQ (folder(), home.path().getChildFile ("Documents/Hornaviva/Torvel/Presets"));
}

TEST_F (PresetFiles, SaveWritesTheFrameworkXmlWithCrLf)
{
    TorvelAudioProcessor p;
    setValue (p, "lo_calor", 7.5f);
    const auto file = folder().getChildFile ("Warm bus.tvpreset");
    ASSERT_TRUE (p.savePreset (file)); // creates the folder
    EXPECT_EQ (p.getPresetName(), juce::String ("Warm bus"));

    const auto text = file.loadFileAsString();
    // Every line end must be CRLF: after removing all CRLF pairs no bare LF may remain.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("TORVEL"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String ("Warm bus"));
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 2);
    // One PARAM per parameter, 39 in all, excluded ones included.
    EXPECT_EQ (xml->getNumChildElements(), 39);
    EXPECT_NE (xml->getChildByAttribute ("id", "bypass"), nullptr) << "excluded parameters are still written";
    EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", "lo_calor")->getDoubleAttribute ("value"), 7.5);
}

TEST_F (PresetFiles, LoadTakesTheNameFromTheFileAndLeavesSessionSwitches)
{
    // The file is named Bright while its presetName attribute says Warm bus; it also carries
    // editor size attributes, which a preset must ignore.
    const auto file = writePreset ("Bright.tvpreset",
                                   param ("hi_calor", "12") + param ("bypass", "0") + param ("calidad", "0")
                                       + param ("delta", "0") + param ("mezcla", "40"),
                                   "stateVersion=\"2\" presetName=\"Warm bus\" uiW=\"900\" uiH=\"700\"");

    TorvelAudioProcessor p;
    // Session values set before the load: the three excluded ones must survive it, while hi_modo
    // and entrada, which the file lacks, must go back to their defaults.
    setValue (p, "bypass", 1);
    setValue (p, "calidad", 2);
    setValue (p, "delta", 1);
    setValue (p, "hi_modo", 2);
    setValue (p, "entrada", 6);

    ASSERT_TRUE (p.loadPreset (file));
    // The name comes from the file name, not from the presetName attribute inside the file.
    EXPECT_EQ (p.getPresetName(), juce::String ("Bright"));
    EXPECT_EQ (rawValue (p, "hi_calor"), 12.0f);
    EXPECT_EQ (rawValue (p, "mezcla"), 40.0f);
    EXPECT_EQ (rawValue (p, "hi_modo"), 0.0f) << "missing entries load their default";
    EXPECT_EQ (rawValue (p, "entrada"), 0.0f);
    // The file says 0 for bypass, calidad and delta, yet the session values stay, because these
    // three are excluded from presets.
    EXPECT_EQ (rawValue (p, "bypass"), 1.0f);
    EXPECT_EQ (rawValue (p, "calidad"), 2.0f);
    EXPECT_EQ (rawValue (p, "delta"), 1.0f);
    EXPECT_EQ (p.editorWidth.load(), 0) << "a preset never sets the editor size";

    // Init clears the name and resets every other parameter to its default, but still keeps the
    // excluded switches.
    p.loadInitPreset();
    EXPECT_EQ (p.getPresetName(), juce::String());
    EXPECT_EQ (rawValue (p, "hi_calor"), 0.0f);
    EXPECT_EQ (rawValue (p, "mezcla"), 100.0f);
    EXPECT_EQ (rawValue (p, "bypass"), 1.0f);
    EXPECT_EQ (rawValue (p, "calidad"), 2.0f);
    EXPECT_EQ (rawValue (p, "delta"), 1.0f);
}

// The split's phase belongs to the sound a preset makes: a preset that has it sets it, one
// written before it existed loads as the minimum-phase split it was made with.
TEST_F (PresetFiles, ThePhaseOfTheSplitComesWithThePreset)
{
    const auto linear = writePreset ("Master linear.tvpreset", param ("fase", "1") + param ("hi_calor", "3"));
    // Written without a fase entry, standing in for a preset made before the phase existed.
    const auto older = writePreset ("Older.tvpreset", param ("hi_calor", "3"));

    TorvelAudioProcessor p;
    ASSERT_TRUE (p.loadPreset (linear));
    EXPECT_EQ (rawValue (p, "fase"), 1.0f);
    ASSERT_TRUE (p.loadPreset (older));
    EXPECT_EQ (rawValue (p, "fase"), 0.0f);

    setValue (p, "fase", 1);
    // fase is not excluded, so Init resets it to 0 like any other parameter.
    p.loadInitPreset();
    EXPECT_EQ (rawValue (p, "fase"), 0.0f);
}

TEST_F (PresetFiles, VersionOnePresetsMigrateAndValuesAreLimited)
{
    TorvelAudioProcessor p;
    // No stateVersion makes this a version-one file: xlow and xhigh feed mid_from and mid_to, 3.7
    // snaps to choice 4, salida 80 is limited to its maximum 24, and a nan mezcla falls back to
    // the default 100.
    ASSERT_TRUE (p.loadPreset (writePreset ("Old.tvpreset",
                                            param ("xlow", "150") + param ("xhigh", "2500") + param ("lo_tipo", "3.7")
                                                + param ("salida", "80") + param ("mezcla", "nan"),
                                            "")));
    // Skewed ranges round-trip through the normalised value: allow float rounding.
    EXPECT_NEAR (rawValue (p, "mid_from"), 150.0f, 1e-2f);
    EXPECT_NEAR (rawValue (p, "mid_to"), 2500.0f, 1e-2f);
    EXPECT_EQ (rawValue (p, "lo_tipo"), 4.0f) << "choices snap to the nearest item";
    EXPECT_EQ (rawValue (p, "salida"), 24.0f);
    EXPECT_EQ (rawValue (p, "mezcla"), 100.0f);

    // When mid_to is present, its 9000 wins over the 2500 that xhigh would give.
    ASSERT_TRUE (p.loadPreset (
        writePreset ("Old2.tvpreset", param ("xlow", "150") + param ("xhigh", "2500") + param ("mid_to", "9000"), "")));
    EXPECT_NEAR (rawValue (p, "mid_to"), 9000.0f, 1e-2f);
}

TEST_F (PresetFiles, UnusableFilesChangeNothing)
{
    // Builds a session with a value, a name and one undo step, so each failed load below can be
    // shown to leave all three as they were.
    TorvelAudioProcessor p;
    setValue (p, "mezcla", 33);
    p.parameters.state.setProperty ("presetName", "Mine", nullptr);
    p.undoManager.beginNewTransaction();
    setValue (p, "salida", 2);
    p.parameters.copyState();

    folder().createDirectory();
    // Four ways to fail: no file, a root other than TORVEL, text that is not XML, and bytes that
    // are not valid UTF-8.
    const juce::File files[] = {
        folder().getChildFile ("missing.tvpreset"),
        writePreset ("foreign.tvpreset", ""), // replaced below
        folder().getChildFile ("garbage.tvpreset"),
    };
    files[1].replaceWithText ("<OTHER><PARAM id=\"mezcla\" value=\"1\"/></OTHER>");
    files[2].replaceWithText ("<TORVEL <PARAM");
    // The 31 bytes are the whole quoted prefix, which stops partway through an attribute name; 64
    // invalid bytes follow.
    juce::MemoryBlock invalidUtf8 ("<TORVEL><PARAM id=\"mezcla\" valu", 31);
    for (int i = 0; i < 64; ++i)
        invalidUtf8.append ("\xf9", 1);
    const auto invalidFile = folder().getChildFile ("invalid.tvpreset");
    invalidFile.replaceWithData (invalidUtf8.getData(), invalidUtf8.getSize());

    for (const auto& f : { files[0], files[1], files[2], invalidFile })
    {
        SCOPED_TRACE (f.getFileName());
        EXPECT_FALSE (p.loadPreset (f));
        EXPECT_EQ (rawValue (p, "mezcla"), 33.0f);
        EXPECT_EQ (p.getPresetName(), juce::String ("Mine"));
        // A failed load adds no undo step and clears none, so the earlier step is still there.
        EXPECT_TRUE (p.undoManager.canUndo());
    }
}

TEST_F (PresetFiles, FailedSaveReturnsFalseAndKeepsTheName)
{
    TorvelAudioProcessor p;
    p.parameters.state.setProperty ("presetName", "Mine", nullptr);
    const auto blocker = home.path().getChildFile ("not-a-folder");
    // A file stands where a folder must go, so creating Sub fails and so does the save.
    blocker.replaceWithText ("a file where a folder should be");
    EXPECT_FALSE (p.savePreset (blocker.getChildFile ("Sub/New.tvpreset")));
    EXPECT_EQ (p.getPresetName(), juce::String ("Mine"));
}

TEST_F (PresetFiles, UndoAfterALoadRestoresEveryParameterButNotTheName)
{
    TorvelAudioProcessor p;
    setValue (p, "lo_calor", 3);
    setValue (p, "xlow", 220);
    p.parameters.copyState();

    ASSERT_TRUE (p.loadPreset (
        writePreset ("Loud.tvpreset", param ("lo_calor", "20") + param ("xlow", "500") + param ("mezcla", "60"))));
    // Undo brings back every value the load changed, mezcla included, which returns from 60 to its
    // default 100.
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (rawValue (p, "lo_calor"), 3.0f);
    EXPECT_NEAR (rawValue (p, "xlow"), 220.0f, 1e-2f);
    EXPECT_EQ (rawValue (p, "mezcla"), 100.0f);
    // The name is not part of the undone step and stays as the load set it.
    EXPECT_EQ (p.getPresetName(), juce::String ("Loud"));

    // Init is one undo step as well.
    p.undoManager.redo();
    p.loadInitPreset();
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_EQ (rawValue (p, "lo_calor"), 20.0f);
}

TEST_F (PresetFiles, APresetSavedByOneInstanceLoadsInAnother)
{
    TorvelAudioProcessor first, second;
    setValue (first, "mid_calor", 14);
    setValue (first, "hi_tipo", 7);
    setValue (first, "levantar", 5);
    // Gives Shared.tvpreset in the folder, the same rule the target table below checks.
    const auto file = Presets::proposedSaveFile (folder(), "Shared");
    ASSERT_TRUE (first.savePreset (file));

    const PresetMenu menu (true, folder());
    ASSERT_EQ (menu.presets().size(), 1);
    // Loads through the menu entry, so the menu must list the file the first instance wrote.
    ASSERT_TRUE (second.loadPreset (menu.actionFor (PresetMenu::firstPresetItem).file));
    for (const auto& definition : parameterTable())
        EXPECT_NEAR (rawValue (second, definition.id), rawValue (first, definition.id), 1e-3f) << definition.id;
    EXPECT_EQ (second.getPresetName(), juce::String ("Shared"));
}

TEST_F (PresetFiles, NamesAndTargets)
{
    // Only the last extension is removed; a name that starts with a dot and has no other dot stays
    // whole.
    EXPECT_EQ (Presets::presetNameOf (juce::File ("/x/Warm bus.tvpreset")), juce::String ("Warm bus"));
    EXPECT_EQ (Presets::presetNameOf (juce::File ("/x/.hidden")), juce::String (".hidden"));
    EXPECT_EQ (Presets::presetNameOf (juce::File ("/x/a.b.tvpreset")), juce::String ("a.b"));
    // ".tvpreset" replaces only what looks like an extension: one to four letters or digits with
    // at least one letter, or any spelling of "tvpreset"; otherwise it is appended.
    const std::pair<const char*, const char*> targets[] = {
        { "Drums.txt", "Drums.tvpreset" },
        { "Drums", "Drums.tvpreset" },
        { "Drums.tvpreset", "Drums.tvpreset" },
        { "Drums.TvPreset", "Drums.tvpreset" },
        { "Keys.aiff", "Keys.tvpreset" },
        { "Bass.mp3", "Bass.tvpreset" },
        { "Vox 1.5 dB lift", "Vox 1.5 dB lift.tvpreset" },
        { "Mix v2.0", "Mix v2.0.tvpreset" },
        { "Song.2024", "Song.2024.tvpreset" },
        { "J.Smith", "J.Smith.tvpreset" },
        { "Pad.a b", "Pad.a b.tvpreset" },
        { "Pad.", "Pad..tvpreset" },
        { ".hidden", ".hidden.tvpreset" },
        { "a.b.tvpreset", "a.b.tvpreset" },
    };
    // Worked cases of the rule above: mp3 has a letter and is replaced, 2024 has none and is kept,
    // J.Smith has five letters and is kept, and a space in "a b" keeps it too.
    for (const auto& [chosen, written] : targets)
        EXPECT_EQ (Presets::withPresetExtension (juce::File ("/x").getChildFile (chosen)),
                   juce::File ("/x").getChildFile (written))
            << chosen;
    // An empty name falls back to Preset.
    EXPECT_EQ (Presets::proposedSaveFile (juce::File ("/p"), {}), juce::File ("/p/Preset.tvpreset"));
    EXPECT_EQ (Presets::proposedSaveFile (juce::File ("/p"), "Bass"), juce::File ("/p/Bass.tvpreset"));
    for (const char* id : { "bypass", "calidad", "delta" })
        EXPECT_TRUE (Presets::isPresetExcluded (id));
    EXPECT_FALSE (Presets::isPresetExcluded ("mezcla"));
}

// The user's part of the menu: what follows the factory presets (their own tests are in
// FactoryPresetsTest), or everything after Init when there is no factory bank.
std::vector<PresetMenu::Entry> userPart (const PresetMenu& menu)
{
    const auto& e = menu.entries();
    // Finds the user header in either language; if neither text is present, the iterator is end
    // and the result is empty.
    auto mine = std::find_if (e.begin(), e.end(),
                              [] (const PresetMenu::Entry& entry)
                              { return entry.text == "My presets" || entry.text == "Mis presets"; });
    return { mine, e.end() };
}

TEST_F (PresetFiles, MenuWithoutPresetsDoesNotCreateTheFolder)
{
    // Both languages share the same layout and ids; only the texts differ.
    for (bool english : { true, false })
    {
        const PresetMenu menu (english, folder());
        // Building the menu must not create the folder just to list it.
        EXPECT_FALSE (folder().exists());

        const auto& all = menu.entries();
        EXPECT_EQ (all[0].id, 1);
        EXPECT_EQ (all[0].text,
                   english ? juce::String ("Init (default settings)") : juce::String ("Init (valores por defecto)"));
        EXPECT_EQ (all[1].kind, PresetMenu::Entry::Kind::separator);

        const auto e = userPart (menu);
        // Five entries: the header, the disabled placeholder, one more entry, save and open
        // folder.
        ASSERT_EQ (e.size(), 5u);
        EXPECT_EQ (e[0].kind, PresetMenu::Entry::Kind::header);
        EXPECT_EQ (e[0].text, english ? juce::String ("My presets") : juce::String ("Mis presets"));
        EXPECT_EQ (e[1].id, 2);
        EXPECT_FALSE (e[1].enabled);
        EXPECT_EQ (e[1].text,
                   english ? juce::String ("(none yet)") : juce::String::fromUTF8 ("(todavía no hay ninguno)"));
        EXPECT_EQ (e[3].text, english ? juce::String ("Save preset...") : juce::String ("Guardar preset..."));
        EXPECT_EQ (e[4].text,
                   english ? juce::String ("Open the presets folder") : juce::String ("Abrir la carpeta de presets"));
        // The disabled placeholder has id 2 but maps to no action.
        EXPECT_EQ (menu.actionFor (2).kind, PresetMenu::Action::Kind::none);
    }

    folder().createDirectory();
    // An existing but empty folder still shows the placeholder with id 2.
    EXPECT_EQ (userPart (PresetMenu (true, folder()))[1].id, 2);
}

TEST_F (PresetFiles, MenuListsPresetsSortedIgnoringCase)
{
    // Three presets at the top level; a .txt file and a preset inside a subfolder must both be
    // left out.
    for (const char* name : { "gamma", "beta", "Alpha" })
        writePreset (juce::String (name) + ".tvpreset", "");
    writePreset ("notes.txt", "");
    folder().getChildFile ("Sub").createDirectory();
    folder().getChildFile ("Sub/Hidden.tvpreset").replaceWithText ("<TORVEL/>");

    const PresetMenu menu (true, folder());
    ASSERT_EQ (menu.presets().size(), 3);
    const auto e = userPart (menu);
    EXPECT_EQ (e[1].text, juce::String ("Alpha"));
    EXPECT_EQ (e[2].text, juce::String ("beta"));
    EXPECT_EQ (e[3].text, juce::String ("gamma"));
    // Presets take ids from 1000 in sorted order, so beta, the second, is 1001 and Alpha is 1000.
    EXPECT_EQ (e[2].id, 1001);

    using Kind = PresetMenu::Action::Kind;
    // Fixed ids: 1 is Init, 3 Save and 4 opening the folder.
    EXPECT_EQ (menu.actionFor (1).kind, Kind::init);
    EXPECT_EQ (menu.actionFor (3).kind, Kind::save);
    EXPECT_EQ (menu.actionFor (4).kind, Kind::openFolder);
    EXPECT_EQ (menu.actionFor (1001).kind, Kind::load);
    EXPECT_EQ (menu.actionFor (1001).file.getFileName(), juce::String ("beta.tvpreset"));
    // With three presets the ids run from 1000 to 1002, so 1003 maps to nothing.
    EXPECT_EQ (menu.actionFor (1003).kind, Kind::none) << "outside the list taken when the menu opened";
    EXPECT_EQ (menu.actionFor (0).kind, Kind::none);
}
} // namespace
