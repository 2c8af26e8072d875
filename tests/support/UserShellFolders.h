#pragma once

// The Windows user's shell folders, for tests: a lock that test processes take turns with,
// and one folder redirected for a while. Plain Win32, without the framework, so that the
// REAPER harness (which loads the plug-in as a host and runs no framework code) can use it.

#include "support/WindowsHeaders.h"

#include <cwchar>
#include <vector>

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

// One of the user's shell folders, redirected through its registry entry (where the system
// looks it up) and put back exactly as it was.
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

    ShellFolder (const ShellFolder&) = delete;
    ShellFolder& operator= (const ShellFolder&) = delete;

    void redirect (const wchar_t* path)
    {
        if (key == nullptr)
            return;
        RegSetValueExW (key, name, 0, REG_SZ, reinterpret_cast<const BYTE*> (path),
                        (DWORD) ((std::wcslen (path) + 1) * sizeof (wchar_t)));
    }

private:
    const wchar_t* name;
    HKEY key = nullptr;
    DWORD type = REG_EXPAND_SZ;
    std::vector<BYTE> saved;
    bool hadValue = false;
};
