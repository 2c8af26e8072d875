/*
 * Tests the theme model: resolving stored theme ids (built-in families and user files in the
 * themes folder), reading and writing theme documents, listing and name sanitising, the generation
 * counter and falling back when a stored choice no longer resolves. Each test runs under its own
 * ScopedHome, so the themes folder and the settings file start empty. The helpers write documents
 * into that folder and read or write the stored id through UserSettings, which lets a test compare
 * what was saved with what loadSavedTheme and currentThemeId report. Several tests change the
 * global current theme and the generation, so each sets a known starting theme before checking
 * what changed.
 */
#include "core/UserSettings.h"
#include "look/Emblem.h"
#include "look/ThemeState.h"
#include "support/HostileDocuments.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
// Every test gets a fresh home (settings, Documents) and forgets the cached language.
class ThemeModel : public ::testing::Test
{
protected:
    // Clearing the cache on both sides means neither this test nor the next one sees a value that
    // was cached under another home.
    void SetUp() override { UserSettings::forgetCachedValues(); }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    // Builds a complete document with CRLF line ends and all eight colour attributes; the root
    // name and the extra text are parameters so cases can change the root or add unknown
    // attributes. Role::fondo is #010203, which the resolving tests look for.
    static juce::String validThemeText (const juce::String& root = "HVTEMA", const juce::String& extra = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root
               + " version=\"1\" nombre=\"Mine\" fondo=\"#010203\" panel=\"#111111\" placa=\"#222222\""
                 " acento=\"#333333\" destacado=\"#444444\" texto=\"#555555\" rotulos=\"#666666\""
                 " secundario=\"#777777\" "
               + extra + "/>\r\n";
    }

    // The folder is created first because themesFolder() never creates it. replaceWithText
    // overwrites, so a single file name can be reused from case to case.
    juce::File writeTheme (const juce::String& fileName, const juce::String& text)
    {
        themesFolder().createDirectory();
        auto file = themesFolder().getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }

    // Writes the id exactly as given, without any check, so the tests can plant ids that must be
    // refused.
    static void storeId (const juce::String& id)
    {
        UserSettings::writeSetting (UserSettings::applicationName, UserSettings::themeKey, id);
    }

    // Reads the saved value back from the settings file, which is what a later run would see. It
    // can differ from currentThemeId(), which reports the theme now in use.
    static juce::String storedId()
    {
        return UserSettings::openSettings (UserSettings::applicationName)->getValue (UserSettings::themeKey);
    }

    // Constructed before SetUp and destroyed after TearDown, so the fresh home is in place for the
    // whole test, setup included.
    ScopedHome home;
};

TEST_F (ThemeModel, FolderIsUnderTheUsersDocuments)
{
    EXPECT_EQ (themesFolder(), home.path().getChildFile ("Documents/Hornaviva/Temas"));
    EXPECT_FALSE (themesFolder().exists()) << "asking does not create it";
}

TEST_F (ThemeModel, StoredIdsResolve)
{
    writeTheme ("Mine.hvtema", validThemeText());
    // 54 characters plus ".hvtema" makes 61, one over the limit. The file really exists, so only
    // its length can cause the refusal.
    const auto longName = juce::String::repeatedString ("a", 54) + ".hvtema"; // 61 characters
    writeTheme (longName, validThemeText());

    struct Case
    {
        const char* what;
        juce::String id;
        // Empty means the id must not resolve; otherwise this is the ARGB expected for
        // Role::fondo.
        std::optional<juce::uint32> fondo; // nothing: the id does not resolve
    };
    // Family ids match only in their exact lower-case spelling. The file cases show that ids are
    // plain names inside the folder: separators, "..", a missing file or a trailing dot are all
    // refused, even though "Mine.hvtema" exists.
    const Case cases[] = {
        { "empty", "", std::nullopt },
        { "Jade", "familia:jade", 0xff0b1311 },
        { "Tomelia", "familia:tomelia", 0xff1f2827 },
        { "Ice", "familia:hielo", 0xff0e1012 },
        { "Fuchsia", "familia:fucsia", 0xff120b12 },
        { "Amber", "familia:ambar", 0xff100e0c },
        { "Light", "familia:claro", 0xffdfe3df },
        { "a family id in another case", "familia:Jade", std::nullopt },
        { "familia: naming no family", "familia:rosa", std::nullopt },
        { "familia: alone", "familia:", std::nullopt },
        { "a user file", "Mine.hvtema", 0xff010203 },
        { "a missing file", "Gone.hvtema", std::nullopt },
        { "longer than 60 characters", longName, std::nullopt },
        { "a slash", "sub/Mine.hvtema", std::nullopt },
        { "a backslash", "sub\\Mine.hvtema", std::nullopt },
        { "dot dot", "..", std::nullopt },
        { "ending in a dot", "Mine.hvtema.", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto theme = resolveThemeId (c.id);
        // ASSERT stops the case on a mismatch, so *c.fondo below is never read when it is empty.
        ASSERT_EQ (theme.has_value(), c.fondo.has_value());
        if (theme)
        {
            EXPECT_EQ ((*theme)[Role::fondo].getARGB(), *c.fondo);
        }
    }
}

// No stored id reaches a file outside the themes folder, however it is spelled.
TEST_F (ThemeModel, NoIdReadsOutsideTheFolder)
{
    themesFolder().createDirectory();
    // The file sits next to the themes folder, not inside it. Asserting that it is valid shows
    // that every refusal below comes from where the file is, not from what it holds.
    const auto outside = themesFolder().getParentDirectory().getChildFile ("Escape.hvtema");
    outside.replaceWithText (validThemeText());
    ASSERT_TRUE (readThemeFile (outside).has_value()) << "the planted file itself is valid";

    // The same outside file, reached by relative paths with either separator, an absolute path,
    // behind the family prefix, through a "." segment and through "~".
    for (const auto& id : { juce::String ("../Escape.hvtema"), juce::String ("..\\Escape.hvtema"),
                            outside.getFullPathName(), juce::String ("familia:../Escape.hvtema"),
                            juce::String ("./../Escape.hvtema"), juce::String ("~/Documents/Hornaviva/Escape.hvtema") })
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (resolveThemeId (id).has_value());
        // Going through the stored id as well checks that loadSavedTheme refuses the path too. It
        // falls back to the factory colours and reports an empty current id.
        storeId (id);
        loadSavedTheme();
        EXPECT_EQ (themeColour (Role::fondo), factoryTheme()[Role::fondo]);
        EXPECT_EQ (currentThemeId(), juce::String());
    }
}

TEST_F (ThemeModel, FileContents)
{
    // Rewrites Role::fondo with the given raw text. The match includes the old digits "010203", so
    // the whole value is replaced: ("fondo", "#abc") gives fondo="#abc".
    const auto withColour = [] (const char* key, const char* value)
    {
        return validThemeText().replace (juce::String (key) + "=\"#" + (juce::String (key) == "fondo" ? "010203" : ""),
                                         juce::String (key) + "=\"" + value);
    };
    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
    };
    // The reader accepts hex in either case, a missing "#", blanks around the value, a lower-case
    // root, a missing nombre and unknown attributes. It refuses any digit count other than six
    // (alpha included), a missing role, another root and text that is not XML.
    const Case cases[] = {
        { "valid", validThemeText(), true },
        { "upper-case hex", withColour ("fondo", "#0A0B0C"), true },
        { "without #", withColour ("fondo", "0a0b0c"), true },
        { "spaces around", withColour ("fondo", "  #0a0b0c "), true },
        { "missing nombre", validThemeText().replace ("nombre=\"Mine\" ", ""), true },
        { "lower-case root", validThemeText ("hvtema"), true },
        { "unknown attributes", validThemeText ("HVTEMA", "extra=\"1\""), true },
        { "eight hex digits", withColour ("fondo", "#ff0a0b0c"), false },
        { "three hex digits", withColour ("fondo", "#abc"), false },
        { "a non-hex letter", withColour ("fondo", "#0a0b0g"), false },
        { "a missing role", validThemeText().replace (" secundario=\"#777777\"", ""), false },
        { "another root", validThemeText ("THEME"), false },
        { "not XML", "fondo=#010203", false },
        { "empty", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto theme = readThemeFile (writeTheme ("Case.hvtema", c.text));
        EXPECT_EQ (theme.has_value(), c.accepted);
    }

    // Without nombre, the name is the file name minus its extension.
    const auto unnamed = readThemeFile (
        writeTheme ("Base name.hvtema", validThemeText().replace ("nombre=\"Mine\" ", "")));
    ASSERT_TRUE (unnamed.has_value());
    EXPECT_EQ (unnamed->name, juce::String ("Base name"));
    // Upper-case digits, no "#" and surrounding blanks together still read as the same colour.
    EXPECT_EQ ((*readThemeFile (writeTheme ("Upper.hvtema", withColour ("fondo", " 0A0B0C "))))[Role::fondo],
               juce::Colour (0xff0a0b0c));
}

TEST_F (ThemeModel, FilesThatAreNotSmallRegularFilesAreRefusedWithoutBlocking)
{
    // 70 000 bytes: a valid document padded with blanks inside the element.
    const auto padded = validThemeText ("HVTEMA",
                                        juce::String::repeatedString (" ", 70000 - validThemeText().length()));
    ASSERT_GE (padded.length(), 70000);
    EXPECT_FALSE (readThemeFile (writeTheme ("Big.hvtema", padded)).has_value());

    // A directory whose name ends in .hvtema, and a default juce::File with no path, are both
    // refused.
    themesFolder().getChildFile ("Folder.hvtema").createDirectory();
    EXPECT_FALSE (readThemeFile (themesFolder().getChildFile ("Folder.hvtema")).has_value());

    EXPECT_FALSE (readThemeFile (juce::File()).has_value());

    // A refused apply must leave the generation alone, so nothing redraws for a failed choice.
    const auto before = themeGeneration();
    EXPECT_FALSE (applyThemeFile (themesFolder().getChildFile ("Folder.hvtema")));
    EXPECT_EQ (themeGeneration(), before) << "a refused file changes nothing";

#if ! JUCE_WINDOWS
    const auto pipe = themesFolder().getChildFile ("Pipe.hvtema");
    // The FIFO has no writer, so opening it for reading would wait. The test can only end if
    // readThemeFile and applyThemeFile check the file type before any open.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (readThemeFile (pipe).has_value()); // would block forever if it were opened
    EXPECT_FALSE (applyThemeFile (pipe));
#endif
}

// Crafted documents are read by nothing: the file is refused whole, as a chosen file and as the
// stored choice, and the current theme stays as it was.
TEST_F (ThemeModel, HostileDocumentsAreNeverTaken)
{
    // The root and attributes of a valid theme, from which hostileDocuments builds its crafted
    // variants.
    const DocumentKind themeKind { "HVTEMA",
                                   "version=\"1\" nombre=\"Crafted\" fondo=\"#010203\" panel=\"#111111\" "
                                   "placa=\"#222222\" acento=\"#333333\" destacado=\"#444444\" texto=\"#555555\" "
                                   "rotulos=\"#666666\" secundario=\"#777777\"",
                                   "" };
    auto cases = hostileDocuments (themeKind);
    // A byte file kept in the test data, added to the generated cases and expected to be refused.
    cases.push_back ({ "unterminated character reference (fuzzer's find)",
                       hostileDataBytes ("theme-unterminated-reference.hvtema"), false });
    // Each malformed reference sits inside the nombre value between "a" and "b", so the rest of
    // the document stays valid and only the reference decides the outcome.
    for (const auto& reference : malformedReferences())
        cases.push_back ({ "malformed reference " + reference,
                           validThemeText().replace ("nombre=\"Mine\"", "nombre=\"a" + reference + "b\"").toStdString(),
                           false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resets to family 0 each round, so a refused file must leave "familia:jade" as the
        // current id.
        applyFamilyTheme (0);
        const auto before = themeGeneration();
        themesFolder().createDirectory();
        const auto file = themesFolder().getChildFile ("Crafted.hvtema");
        file.replaceWithData (c.text.data(), c.text.size());

        EXPECT_EQ (readThemeFile (file).has_value(), c.accepted);
        EXPECT_EQ (applyThemeFile (file), c.accepted);
        if (! c.accepted)
        {
            EXPECT_EQ (themeGeneration(), before) << "a refused file changes nothing";
            EXPECT_EQ (currentThemeId(), juce::String ("familia:jade"));
        }

        // The same file chosen through the stored id. An accepted one shows its own Role::fondo; a
        // refused one falls back to the factory theme, not to the family set above.
        storeId ("Crafted.hvtema");
        loadSavedTheme();
        EXPECT_EQ (themeColour (Role::fondo), c.accepted ? juce::Colour (0xff010203) : factoryTheme()[Role::fondo]);
    }
}

TEST_F (ThemeModel, FuzzSeedsAreReadOrRefusedAsTheirNamesSay)
{
    for (const auto& seed : fuzzSeeds ("theme_file"))
    {
        SCOPED_TRACE (seed.getFileName());
        // Whether a seed should be refused is read from the seed file itself through
        // isRefusedSeed.
        EXPECT_EQ (readThemeFile (seed).has_value(), ! isRefusedSeed (seed));
    }
}

TEST_F (ThemeModel, WriterProducesTheExactDocumentAndReadsBack)
{
    Theme jade = *resolveThemeId ("familia:jade");
    // The name is set by hand, so the expected document below does not depend on the name
    // resolveThemeId chose.
    jade.name = "Jade";
    const auto file = themesFolder().getChildFile ("Jade copy.hvtema");
    ASSERT_TRUE (writeThemeFile (jade, file)); // creates the folder

    // The exact bytes: a blank line after the declaration, attributes wrapped with CRLF and eight
    // spaces of indent, and lower-case hex digits.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<HVTEMA version=\"1\" nombre=\"Jade\" fondo=\"#0b1311\" panel=\"#131d1a\""
        " placa=\"#1c2a26\"\r\n"
        "        acento=\"#2fc08a\" destacado=\"#eef5f1\" texto=\"#c3d0ca\" rotulos=\"#7d8a85\"\r\n"
        "        secundario=\"#86928d\"/>\r\n";
    EXPECT_EQ (file.loadFileAsString(), expected);

    const auto back = readThemeFile (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, jade.name);
    EXPECT_EQ (back->colours, jade.colours);

    // The writer spells control characters and everything outside ASCII as references; a name
    // with any character the text may hold comes back.
    for (const char* name : { "Tab\there", "Bell\x01", "Caf\xc3\xa9", "Non\xef\xbf\xbf", "Top\xf4\x8f\xbf\xbf" })
    {
        jade.name = juce::String::fromUTF8 (name);
        // Each name overwrites the same file, and the ASSERTs stop the loop at the first name that
        // fails to write or read.
        ASSERT_TRUE (writeThemeFile (jade, file));
        const auto named = readThemeFile (file);
        ASSERT_TRUE (named.has_value()) << name;
        EXPECT_EQ (named->name, jade.name);
    }
}

TEST_F (ThemeModel, ListingIsNaturalAndFlat)
{
    // Only names ending exactly in ".hvtema" are listed. "notes.txt", "a.HVTEMA.bak", the file
    // inside "sub" and the directory "dir.hvtema" must all be left out.
    for (const char* name : { "t10.hvtema", "t2.hvtema", "T1.hvtema", "b.hvtema", "notes.txt", "a.HVTEMA.bak" })
        writeTheme (name, validThemeText());
    themesFolder().getChildFile ("sub").createDirectory();
    themesFolder().getChildFile ("sub/inner.hvtema").replaceWithText (validThemeText());
    themesFolder().getChildFile ("dir.hvtema").createDirectory();

    juce::StringArray names;
    for (const auto& f : listThemeFiles())
        names.add (f.getFileName());
    // Natural order ignoring case: T1 sorts among the t names, and t2 comes before t10 because the
    // numbers are compared by value.
    EXPECT_EQ (names.joinIntoString (","), juce::String ("b.hvtema,T1.hvtema,t2.hvtema,t10.hvtema"));

    // A missing folder yields an empty list rather than an error.
    themesFolder().deleteRecursively();
    EXPECT_TRUE (listThemeFiles().isEmpty());
}

TEST_F (ThemeModel, SanitisingNames)
{
    // Sanitising trims blanks, drops each listed punctuation character, strips trailing dots and
    // blanks, and cuts the result to 60 characters (80 x become 60). A name of blanks only becomes
    // empty.
    const std::pair<juce::String, juce::String> cases[] = {
        { "  My theme  ", "My theme" },
        { "a/b\\c:d*e?f\"g<h>i|j#k@l,m;n^o", "abcdefghijklmno" },
        { "Trailing dots...  ", "Trailing dots" },
        { juce::String::repeatedString ("x", 80), juce::String::repeatedString ("x", 60) },
        { "  ", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (sanitiseThemeName (in), out) << in;
}

TEST_F (ThemeModel, GenerationMovesOncePerSettingOperation)
{
    const auto file = writeTheme ("Mine.hvtema", validThemeText());
    // Returns how far the generation moved across one operation; the results are compared with
    // unsigned literals.
    const auto step = [] (auto&& operation)
    {
        const auto before = themeGeneration();
        operation();
        return themeGeneration() - before;
    };

    EXPECT_EQ (step ([] { loadSavedTheme(); }), 1u);
    EXPECT_EQ (step ([] { applyFactoryTheme(); }), 1u);
    // Family index 3 is stored as "familia:fucsia", following the family order used in
    // StoredIdsResolve.
    EXPECT_EQ (step ([] { applyFamilyTheme (3); }), 1u);
    EXPECT_EQ (storedId(), juce::String ("familia:fucsia"));
    EXPECT_EQ (step ([&] { EXPECT_TRUE (applyThemeFile (file)); }), 1u);
    EXPECT_EQ (storedId(), juce::String ("Mine.hvtema"));
    EXPECT_EQ (currentTheme().name, juce::String ("Mine"));
    // Applying a file that does not exist fails: the generation stays still and the stored id
    // keeps its earlier value.
    EXPECT_EQ (step ([&] { EXPECT_FALSE (applyThemeFile (file.getSiblingFile ("None.hvtema"))); }), 0u);
    EXPECT_EQ (storedId(), juce::String ("Mine.hvtema")) << "a failed apply stores nothing";

    // setLiveColours changes the colours in use without moving the generation or the id, which
    // fits a preview that may still be discarded.
    auto preview = currentTheme();
    preview.colours[(size_t) Role::panel] = juce::Colours::red;
    EXPECT_EQ (step ([&] { setLiveColours (preview); }), 0u);
    EXPECT_EQ (themeColour (Role::panel), juce::Colours::red);
    EXPECT_EQ (currentThemeId(), juce::String ("Mine.hvtema")) << "a preview keeps the id";

    applyFamilyTheme (99); // clamped to the last family
    EXPECT_EQ (storedId(), juce::String ("familia:claro"));
}

TEST_F (ThemeModel, LoadSavedThemeFallsBackWithoutWriting)
{
    // A stored family id loads that family's colours and name and becomes the current id.
    storeId ("familia:tomelia");
    loadSavedTheme();
    EXPECT_EQ (currentThemeId(), juce::String ("familia:tomelia"));
    EXPECT_EQ (themeColour (Role::acento), juce::Colour (0xfff797b7));
    EXPECT_EQ (currentTheme().name, juce::String ("Tomelia Mastering"));

    // An id that no longer resolves gives the factory colours, an empty id and an empty name,
    // while the settings file keeps the old id.
    storeId ("familia:rosa");
    loadSavedTheme();
    EXPECT_EQ (currentThemeId(), juce::String());
    EXPECT_EQ (themeColour (Role::acento), juce::Colour (0xfff04a5e));
    EXPECT_EQ (storedId(), juce::String ("familia:rosa")) << "the stale id stays in the settings";
    EXPECT_EQ (currentTheme().name, juce::String());
}

TEST_F (ThemeModel, FamilyNamesFollowTheLanguage)
{
    // The family's name is looked up in the current language on each resolve, so the same id gives
    // a Spanish or an English name.
    UserSettings::setEnglish (false);
    EXPECT_EQ (resolveThemeId ("familia:hielo")->name, juce::String ("Hielo"));
    UserSettings::setEnglish (true);
    EXPECT_EQ (resolveThemeId ("familia:hielo")->name, juce::String ("Ice"));
}

TEST_F (ThemeModel, BandColoursAndColourText)
{
    // After the factory theme, band indices 0, 1 and 2 take Role::secundario, Role::acento and
    // Role::destacado. colourToThemeText writes six lower-case hex digits and drops alpha.
    applyFactoryTheme();
    EXPECT_EQ (bandColour (0), themeColour (Role::secundario));
    EXPECT_EQ (bandColour (1), themeColour (Role::acento));
    EXPECT_EQ (bandColour (2), themeColour (Role::destacado));
    EXPECT_EQ (colourToThemeText (juce::Colour (0xff0a0b0c)), juce::String ("#0a0b0c"));
    EXPECT_EQ (colourToThemeText (juce::Colour (0x800a0bff)), juce::String ("#0a0bff")) << "alpha is not written";
    EXPECT_EQ (liftTowardsWhite (juce::Colour (0xff2b181c), 25.0 / 27.0), juce::Colour (0xff3a292c));
}

TEST_F (ThemeModel, EmblemTakesTheBackgroundForItsCutOuts)
{
    EXPECT_TRUE (emblemSvgText().contains ("viewBox=\"0 0 128 128\""));
    EXPECT_TRUE (emblemSvgText().contains ("#d7b579"));
    EXPECT_TRUE (emblemSvgText().contains ("#140b0d"));

    // Family 5 is the light family, whose Role::fondo is 0xffdfe3df in StoredIdsResolve; that is
    // the colour expected in the cut-out.
    applyFamilyTheme (5); // Light: a pale background
    const auto emblem = makeEmblem();
    ASSERT_NE (emblem, nullptr);
    // Cleared to transparent, so every pixel checked below comes from the emblem's own drawing.
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    {
        // The Graphics lives only inside this block, so it is gone before any pixels are read.
        juce::Graphics g (image);
        emblem->drawWithin (g, { 0.0f, 0.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    // The ring is gold; just inside it, the cut-out shows the theme's background.
    EXPECT_EQ (image.getPixelAt (64, 4).getARGB(), 0xffd7b579u);
    EXPECT_EQ (image.getPixelAt (64, 14).getARGB(), 0xffdfe3dfu);
}
} // namespace
