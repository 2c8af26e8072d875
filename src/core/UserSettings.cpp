#include "core/UserSettings.h"

#include "core/SafeText.h"

#include <atomic>

namespace UserSettings
{
namespace
{
constexpr int lockTimeoutMs = 2000;

// The file holds three short keys; anything near this size was not written by us.
constexpr juce::int64 maxSettingsFileBytes = 65536;

// -1 = not loaded yet, otherwise 0 or 1; shared by every instance in the process.
std::atomic<int> languageCache { -1 };
std::atomic<int> hintsCache { -1 };

// The default is only worked out when the cache is empty (asking the system costs a call).
bool readCachedFlag (std::atomic<int>& cache, const char* key, bool (*defaultValue)())
{
    const int cached = cache.load();
    if (cached == 0 || cached == 1)
        return cached == 1;

    const bool value = openSettings (applicationName)->getBoolValue (key, defaultValue());
    cache.store (value ? 1 : 0);
    return value;
}

void writeCachedFlag (std::atomic<int>& cache, const char* key, bool value)
{
    cache.store (value ? 1 : 0);
    writeSetting (applicationName, key, value ? 1 : 0);
}
} // namespace

juce::PropertiesFile::Options settingsOptions (const juce::String& appName)
{
    juce::PropertiesFile::Options o;
    o.applicationName = appName;
    o.filenameSuffix = ".settings";
    o.folderName = "Hornaviva";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1;
    return o;
}

std::unique_ptr<juce::PropertiesFile> openSettings (const juce::String& appName)
{
    // The framework's reader takes the file's text as it stands. A file that fails our checks
    // is never handed to it: it reads as empty (all defaults), and saving that object fails.
    const auto options = settingsOptions (appName);
    const auto file = options.getDefaultFile();
    if (file.exists() && ! isSafeXmlText (file, maxSettingsFileBytes))
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    return std::make_unique<juce::PropertiesFile> (options);
}

bool writeSetting (const juce::String& appName, const juce::String& key, const juce::var& value)
{
    juce::InterProcessLock lock ("Hornaviva_" + appName);
    const bool locked = lock.enter (lockTimeoutMs);

    bool saved;
    {
        auto file = openSettings (appName);
        if (file->getFile() == juce::File())
        {
            // Unreadable: replaced by a fresh file holding this key, as the framework does with
            // a file it cannot parse.
            settingsOptions (appName).getDefaultFile().deleteFile();
            file = openSettings (appName);
        }
        file->setValue (key, value);
        saved = file->saveIfNeeded();
    }

    if (locked)
        lock.exit();
    return saved;
}

bool englishByDefaultFor (const juce::String& systemLanguage)
{
    return ! systemLanguage.trim().startsWithIgnoreCase ("es");
}

bool isEnglish()
{
    return readCachedFlag (languageCache, languageKey,
                           [] { return englishByDefaultFor (juce::SystemStats::getUserLanguage()); });
}

void setEnglish (bool english)
{
    writeCachedFlag (languageCache, languageKey, english);
}

bool hintsEnabled()
{
    return readCachedFlag (hintsCache, hintsKey, [] { return true; });
}

void setHintsEnabled (bool enabled)
{
    writeCachedFlag (hintsCache, hintsKey, enabled);
}

void forgetCachedValues()
{
    languageCache.store (-1);
    hintsCache.store (-1);
}
} // namespace UserSettings
