// The Standalone program, `torvel`: its entry point and its application. The command line is
// answered before anything needs a display; without one the program says so and stops, as it
// does for an option it does not know.

#include "core/Identity.h"
#include "core/UserSettings.h"
#include "editor/FrameworkTexts.h"
#include "plugin/StandaloneCommandLine.h"
#include "plugin/StandaloneWindow.h"

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
// Whether an X display can be opened: the window cannot be shown without one.
bool displayAvailable()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto* display = open != nullptr && close != nullptr ? open (nullptr) : nullptr;
    if (display != nullptr)
        close (display);
    dlclose (x11);
    return display != nullptr;
}

// Listing ALSA's devices opens its JACK device too, where the system has one: without a running
// JACK server the JACK library then prints "Cannot connect to server ..." lines that mean only
// that. Loaded first, with its messages turned off, the library stays quiet for the plug-in's
// life; a JACK device chosen in the settings that fails to open is reported there.
void quietenJackLibrary()
{
    auto* jack = dlopen ("libjack.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (jack == nullptr)
        return;
    using MessageFunction = void (*) (const char*);
    using SetFunction = void (*) (MessageFunction);
    const MessageFunction quiet = [] (const char*) {};
    for (const char* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto set = reinterpret_cast<SetFunction> (dlsym (jack, name)))
            set (quiet);
    // Never unloaded: the setting lives in the library.
}
#else
bool displayAvailable()
{
    return true;
}
void quietenJackLibrary() {}
#endif

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        // The same file as the framework's own Standalone keeps (audio settings, last state).
        juce::PropertiesFile::Options options;
        options.applicationName = Identity::pluginName;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return Identity::pluginName;
    }
    const juce::String getApplicationVersion() override
    {
        return Identity::versionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        FrameworkTexts::follow (UserSettings::isEnglish());
        window = std::make_unique<StandaloneWindow> (properties.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // Open dialogs close first; then the quit is asked again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}

#if JUCE_WINDOWS
JUCE_MAIN_FUNCTION_DEFINITION
#else
int main (int argc, char* argv[])
{
    using namespace StandaloneCommandLine;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto request = read (args);
    if (request.action == Action::printHelp)
    {
        std::cout << helpText();
        return 0;
    }
    if (request.action == Action::printVersion)
    {
        std::cout << versionText();
        return 0;
    }
    if (! displayAvailable())
    {
        std::cerr << noDisplayText();
        return 1;
    }
    if (request.action == Action::refuse)
    {
        std::cerr << refusedText (request.refused);
        return 2;
    }

    quietenJackLibrary();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
#endif
