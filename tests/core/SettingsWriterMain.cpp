// Helper for the settings tests: writes one key of the user settings file many times, so
// that two of these running at once exercise the cross-process lock.

#include "core/UserSettings.h"

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const juce::String key (argv[1]);
    const int rounds = juce::String (argv[2]).getIntValue();
    for (int i = 0; i < rounds; ++i)
        UserSettings::writeSetting ("Torvel", key, i);
    return 0;
}
