#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>
#endif

#if JUCE_WINDOWS
// The user's shell folders belong to the whole user account, not to one process: test
// processes that redirect them or use them hold this lock, so that they take turns.
class UserFoldersLock
{
public:
    UserFoldersLock()
        : mutex (CreateMutexW (nullptr, FALSE, L"Local\\TorvelTestUserFolders"))
    {
        if (mutex != nullptr)
            WaitForSingleObject (mutex, INFINITE); // an abandoned lock is taken over
    }

    ~UserFoldersLock()
    {
        if (mutex != nullptr)
        {
            ReleaseMutex (mutex);
            CloseHandle (mutex);
        }
    }

    UserFoldersLock (const UserFoldersLock&) = delete;
    UserFoldersLock& operator= (const UserFoldersLock&) = delete;

private:
    HANDLE mutex;
};
#endif

// Points HOME at a fresh temporary folder for the lifetime of the object, so that settings,
// presets and themes are written there and never into the real home.
//
// Windows has no HOME: there the user's Documents folder becomes <folder>\Documents and the
// application-data folder <folder> itself, the same places the Linux build uses under HOME.
class ScopedHome
{
public:
    ScopedHome()
        : folder (juce::File::createTempFile ("torvel-home"))
    {
        folder.createDirectory();
#if JUCE_WINDOWS
        folder.getChildFile ("Documents").createDirectory();
        documents.redirect (folder.getChildFile ("Documents"));
        applicationData.redirect (folder);
#else
        if (auto* old = std::getenv ("HOME"))
            previous = old;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
#endif
    }

    ~ScopedHome()
    {
#if ! JUCE_WINDOWS
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);
#endif
        folder.deleteRecursively();
    }

    const juce::File& path() const noexcept
    {
        return folder;
    }

private:
    juce::File folder;

#if JUCE_WINDOWS
    // One of the user's shell folders, redirected through its registry entry (where the
    // system looks it up) and put back exactly as it was.
    class ShellFolder
    {
    public:
        explicit ShellFolder (const wchar_t* valueName)
            : name (valueName)
        {
            if (RegOpenKeyExW (HKEY_CURRENT_USER,
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0,
                               KEY_QUERY_VALUE | KEY_SET_VALUE, &key)
                != ERROR_SUCCESS)
            {
                key = nullptr;
                return;
            }
            DWORD size = 0;
            if (RegQueryValueExW (key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
            {
                saved.resize (size);
                hadValue = RegQueryValueExW (key, name, nullptr, &type, saved.data(), &size) == ERROR_SUCCESS;
            }
        }

        ~ShellFolder()
        {
            if (key == nullptr)
                return;
            if (hadValue)
                RegSetValueExW (key, name, 0, type, saved.data(), (DWORD) saved.size());
            else
                RegDeleteValueW (key, name);
            RegCloseKey (key);
        }

        void redirect (const juce::File& target)
        {
            if (key == nullptr)
                return;
            const auto path = target.getFullPathName();
            const auto* text = path.toWideCharPointer();
            RegSetValueExW (key, name, 0, REG_SZ, reinterpret_cast<const BYTE*> (text),
                            (DWORD) ((wcslen (text) + 1) * sizeof (wchar_t)));
        }

    private:
        const wchar_t* name;
        HKEY key = nullptr;
        DWORD type = REG_EXPAND_SZ;
        std::vector<BYTE> saved;
        bool hadValue = false;
    };

    UserFoldersLock lock;
    ShellFolder documents { L"Personal" };
    ShellFolder applicationData { L"AppData" };
#else
    juce::String previous;
#endif
};
