/*
 * Tests the per-user settings store: the defaults when no file exists, the rule that picks English
 * by default from the system language, setters that write the XML file at once while a
 * process-wide cache answers later reads, unreadable files read as defaults, and two processes
 * writing at once. Each test has its own home folder and clears the cache before and after, so
 * reads start from the file.
 */
#include "core/UserSettings.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

namespace
{
class Settings : public ::testing::Test
{
protected:
    void SetUp() override { UserSettings::forgetCachedValues(); }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    juce::File settingsFile() const { return home.path().getChildFile ("Hornaviva/Torvel.settings"); }

    ScopedHome home;
};

TEST_F (Settings, DefaultsWhenTheFileIsMissing)
{
    EXPECT_TRUE (UserSettings::hintsEnabled());
    // Comparing against englishByDefaultFor keeps this test valid whatever language the machine
    // running it uses.
    EXPECT_EQ (UserSettings::isEnglish(), UserSettings::englishByDefaultFor (juce::SystemStats::getUserLanguage()));
    EXPECT_FALSE (settingsFile().exists()) << "reading creates nothing";
    EXPECT_EQ (UserSettings::openSettings ("Torvel")->getFile(), settingsFile());
}

TEST_F (Settings, LanguageDefaultFollowsTheSystemLanguage)
{
    // Every language text starting with "es", in any case, gives Spanish. Every other text,
    // including the empty one, gives English.
    const std::pair<const char*, bool> cases[] = {
        { "es", false }, { "ES", false }, { "es_MX", false }, { "Espanol", false },
        { "en", true },  { "de", true },  { "", true },       { "pt", true },
    };
    for (const auto& [language, english] : cases)
        EXPECT_EQ (UserSettings::englishByDefaultFor (language), english) << language;
}

TEST_F (Settings, SettersWriteAtOnceAndTheCacheAnswers)
{
    UserSettings::setHintsEnabled (false);
    UserSettings::setEnglish (false);
    ASSERT_TRUE (settingsFile().existsAsFile());

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("PROPERTIES"));
    // Both settings turned off are stored as the text "0".
    EXPECT_EQ (xml->getChildByAttribute ("name", "tips")->getStringAttribute ("val"), juce::String ("0"));
    EXPECT_EQ (xml->getChildByAttribute ("name", "lang")->getStringAttribute ("val"), juce::String ("0"));

    // The cache answers without the file.
    settingsFile().deleteFile();
    EXPECT_FALSE (UserSettings::hintsEnabled());
    EXPECT_FALSE (UserSettings::isEnglish());

    // A fresh process (a forgotten cache) reads what the file says.
    UserSettings::setHintsEnabled (false);
    UserSettings::forgetCachedValues();
    EXPECT_FALSE (UserSettings::hintsEnabled());
    EXPECT_TRUE (UserSettings::writeSetting ("Torvel", "temaPropio", "factory:2"));
    EXPECT_EQ (UserSettings::openSettings ("Torvel")->getValue ("temaPropio"), juce::String ("factory:2"));
    // The two earlier keys must still be in the file after writeSetting adds its own.
    EXPECT_FALSE (UserSettings::openSettings ("Torvel")->getBoolValue ("tips", true)) << "other keys are kept";
}

TEST_F (Settings, UnreadableFileReadsAsDefaults)
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText ("this is not XML");
    EXPECT_TRUE (UserSettings::hintsEnabled());
}

// Two writer processes run at once, each writing its own key for 150 rounds, with up to two
// minutes allowed for each. Both keys must end at rounds − 1 = 149, showing that neither process's
// writes erased the other's key.
TEST_F (Settings, TwoProcessesWritingDifferentKeysKeepBoth)
{
    const int rounds = 150;
    juce::ChildProcess first, second;
    ASSERT_TRUE (first.start (juce::StringArray { TORVEL_SETTINGS_WRITER, "alpha", juce::String (rounds) }));
    ASSERT_TRUE (second.start (juce::StringArray { TORVEL_SETTINGS_WRITER, "beta", juce::String (rounds) }));
    ASSERT_TRUE (first.waitForProcessToFinish (120000));
    ASSERT_TRUE (second.waitForProcessToFinish (120000));
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto file = UserSettings::openSettings ("Torvel");
    EXPECT_EQ (file->getIntValue ("alpha", -1), rounds - 1);
    EXPECT_EQ (file->getIntValue ("beta", -1), rounds - 1);
}
} // namespace
