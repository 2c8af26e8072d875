// The REAPER harness runs with the user's folders in a fresh temporary folder, so that the
// plug-in reads (and could write) its settings there and never in the real ones: HOME on
// Linux; on Windows the application-data and Documents folders, redirected while the program
// holds the lock that Windows test programs take turns with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#if defined(_WIN32)
#include "support/UserShellFolders.h"
#endif

namespace
{
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
#if defined(_WIN32)
        folder = std::filesystem::temp_directory_path()
                 / ("torvel-reaper-home-" + std::to_string (GetCurrentProcessId()));
        std::filesystem::create_directories (folder / "Documents");
        lock = std::make_unique<UserFoldersLock>();
        documents = std::make_unique<ShellFolder> (L"Personal");
        applicationData = std::make_unique<ShellFolder> (L"AppData");
        documents->redirect ((folder / "Documents").wstring().c_str());
        applicationData->redirect (folder.wstring().c_str());
#else
        char pattern[] = "/tmp/torvel-reaper-home-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            std::abort();
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
#endif
    }

    void TearDown() override
    {
#if defined(_WIN32)
        applicationData.reset();
        documents.reset();
        lock.reset();
#endif
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

private:
    std::filesystem::path folder;
#if defined(_WIN32)
    std::unique_ptr<UserFoldersLock> lock;
    std::unique_ptr<ShellFolder> documents, applicationData;
#endif
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Tests that need a process of their own run it as a re-executed child.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ::testing::AddGlobalTestEnvironment (new TemporaryHome);
    return RUN_ALL_TESTS();
}
