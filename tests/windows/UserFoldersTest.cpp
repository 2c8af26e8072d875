// Where presets, settings and themes go on Windows: the user's own shell folders, written
// and read back there. These tests use the real user folders, so they only run under Wine,
// whose user folders live inside its prefix.

#include "core/Parameters.h"
#include "core/Presets.h"
#include "core/TorvelAudioProcessor.h"
#include "core/UserSettings.h"
#include "look/ThemeFiles.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include "support/WindowsHeaders.h"

namespace
{
// Wine's ntdll exports wine_get_version and a native Windows one does not; ntdll is loaded in
// every process, so no library is loaded here.
bool runningUnderWine()
{
    auto* ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

juce::File fromEnvironment (const char* name)
{
    // A missing variable gives a File with an empty path, which is no directory, so the checks
    // that follow fail instead of pointing elsewhere.
    return juce::File (juce::SystemStats::getEnvironmentVariable (name, {}));
}

// Removes what a test created, and the folders it had to create for it.
class CreatedFiles
{
public:
    ~CreatedFiles()
    {
        // Files go first, so that folders they sat in can become empty.
        for (auto& f : files)
            f.deleteFile();
        // A folder is removed only if it is empty, so one that also holds anything else stays; as
        // they are stored deepest first, a parent empties once its child is gone.
        for (auto& d : folders)
            if (d.isDirectory() && d.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
                d.deleteFile();
    }

    // Remembers a file and every missing folder above it up to `base`.
    juce::File add (const juce::File& file, const juce::File& base)
    {
        // Walks from the file's parent up to base; only folders missing at this moment are
        // recorded, so it must run before the file is written. With only Documents existing,
        // Documents\Hornaviva\Torvel\Presets\x records Presets, Torvel and Hornaviva in that
        // order.
        for (auto d = file.getParentDirectory(); d != base && d.isAChildOf (base); d = d.getParentDirectory())
            if (! d.exists())
                folders.add (d);
        files.add (file);
        return file;
    }

private:
    juce::Array<juce::File> files, folders; // folders deepest first
};

// Members are destroyed in reverse order, so the created files are removed while the lock is still
// held.
class UserFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp skips the test body; TearDown still runs.
        if (! runningUnderWine())
            GTEST_SKIP() << "writes into the user's own folders: runs only under Wine";
        UserSettings::forgetCachedValues();
    }

    void TearDown() override { UserSettings::forgetCachedValues(); }

    static void expectInsideTheUserProfile (const juce::File& f)
    {
        const auto profile = fromEnvironment ("USERPROFILE");
        // An ASSERT in this helper returns only from the helper, not from the test.
        ASSERT_TRUE (profile.isDirectory());
        // Drive C: is the prefix's drive_c; nothing here may lead out of it.
        EXPECT_TRUE (f.getFullPathName().startsWithIgnoreCase ("C:\\users\\")) << f.getFullPathName();
        EXPECT_TRUE (f.isAChildOf (profile)) << f.getFullPathName();
    }

    UserFoldersLock lock; // no other test process redirects the folders meanwhile
    CreatedFiles created;
};

TEST_F (UserFolders, PresetsGoToDocumentsHornavivaTorvelPresets)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (documents, fromEnvironment ("USERPROFILE").getChildFile ("Documents"));

    const auto folder = Presets::getPresetsFolder();
    EXPECT_EQ (folder.getFullPathName(), documents.getFullPathName() + "\\Hornaviva\\Torvel\\Presets");
    expectInsideTheUserProfile (folder);

    // Registered before the save, while the folders above it are still missing, so they are
    // removed afterwards too.
    const auto file = created.add (folder.getChildFile ("Windows check.tvpreset"), documents);
    ASSERT_FALSE (file.exists());
    {
        // The writing processor is destroyed before the file is read back, so nothing of it is
        // shared with the reader.
        TorvelAudioProcessor p;
        setValue (p, "lo_calor", 6.5f);
        setValue (p, "mezcla", 35.0f);
        ASSERT_TRUE (p.savePreset (file)) << "creates the folders on the way";
    }
    ASSERT_TRUE (file.existsAsFile());
    // The saved text must use Windows line endings.
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    const PresetMenu menu (true, folder);
    const auto action = menu.actionFor (PresetMenu::firstPresetItem);
    EXPECT_EQ (action.kind, PresetMenu::Action::Kind::load);
    EXPECT_EQ (action.file, file);

    TorvelAudioProcessor q;
    ASSERT_TRUE (q.loadPreset (file));
    // The preset name comes from the file name without its extension.
    EXPECT_EQ (q.getPresetName(), juce::String ("Windows check"));
    EXPECT_EQ (rawValue (q, "lo_calor"), 6.5f);
    EXPECT_EQ (rawValue (q, "mezcla"), 35.0f);
}

TEST_F (UserFolders, SettingsFileIsAppDataHornavivaTorvelSettings)
{
    const auto appData = fromEnvironment ("APPDATA");
    ASSERT_TRUE (appData.isDirectory());
    const auto file = UserSettings::openSettings ("Torvel")->getFile();
    EXPECT_EQ (file.getFullPathName(), appData.getFullPathName() + "\\Hornaviva\\Torvel.settings");
    expectInsideTheUserProfile (file);

    // Registered before anything is written, so the settings file and any folder created for it
    // are removed afterwards.
    created.add (file, appData);
    ASSERT_FALSE (file.exists()) << "left over from an earlier run";

    UserSettings::setHintsEnabled (false);
    UserSettings::setEnglish (false);
    EXPECT_TRUE (UserSettings::writeSetting ("Torvel", UserSettings::themeKey, "familia:jade"));
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("PROPERTIES"));

    // A new process reads what the file says.
    UserSettings::forgetCachedValues();
    EXPECT_FALSE (UserSettings::hintsEnabled());
    EXPECT_FALSE (UserSettings::isEnglish());
    EXPECT_EQ (UserSettings::openSettings ("Torvel")->getValue (UserSettings::themeKey), juce::String ("familia:jade"));
}

TEST_F (UserFolders, ThemesGoToDocumentsHornavivaTemas)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto folder = themesFolder();
    EXPECT_EQ (folder.getFullPathName(), documents.getFullPathName() + "\\Hornaviva\\Temas");
    expectInsideTheUserProfile (folder);

    const auto file = created.add (folder.getChildFile ("Windows check.hvtema"), documents);
    ASSERT_FALSE (file.exists());
    Theme theme;
    // A name outside ASCII checks that the text survives writing and reading.
    theme.name = juce::String::fromUTF8 ("Año nuevo");
    for (int r = 0; r < numRoles; ++r)
        theme.colours[(size_t) r] = juce::Colour (0xff000000u | (juce::uint32) (0x102030 * (r + 1)));
    ASSERT_TRUE (writeThemeFile (theme, file)) << "creates the folders on the way";

    EXPECT_TRUE (listThemeFiles().contains (file));
    const auto back = readThemeFile (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, theme.name);
    for (int r = 0; r < numRoles; ++r)
        EXPECT_EQ (back->colours[(size_t) r], theme.colours[(size_t) r]) << roleInfo (r).key;
}

//==============================================================================
// The default interface language follows the user's locale (Wine takes it from LANG; CTest
// runs this with several).
TEST (UserLanguage, DefaultFollowsTheUsersLocale)
{
    if (! runningUnderWine())
        GTEST_SKIP() << "the locale is set through Wine";

    // LC_ALL takes precedence over LANG, as the locale rules have it.
    const auto lang = juce::SystemStats::getEnvironmentVariable ("LC_ALL", {}).isNotEmpty()
                          ? juce::SystemStats::getEnvironmentVariable ("LC_ALL", {})
                          : juce::SystemStats::getEnvironmentVariable ("LANG", {});
    const bool spanish = lang.startsWithIgnoreCase ("es");
    const auto systemLanguage = juce::SystemStats::getUserLanguage();
    std::cout << "[ measured ] LANG " << lang << " gives the user language " << systemLanguage << "\n";
    // An empty or C locale names no language, so there is nothing to compare; otherwise the first
    // two letters, such as "es" from "es_ES.UTF-8", must begin the system's language.
    if (lang.isNotEmpty() && ! lang.startsWithIgnoreCase ("C"))
    {
        EXPECT_TRUE (systemLanguage.startsWithIgnoreCase (lang.substring (0, 2))) << systemLanguage;
    }

    // On Windows this also redirects the shell folders and takes the folders lock, so no earlier
    // settings file decides the language and only the locale's default remains.
    ScopedHome home; // no settings file
    UserSettings::forgetCachedValues();
    // A Spanish locale must give Spanish, and any other must give English.
    EXPECT_EQ (UserSettings::isEnglish(), ! spanish);
    // Cleared again so that later tests do not keep a value read from a home folder that is about
    // to be removed.
    UserSettings::forgetCachedValues();
}
} // namespace
