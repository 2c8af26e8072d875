// The REAPER harness runs with HOME in a fresh temporary folder, so that the plug-in reads
// (and could write) its settings there and never in the real home.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/torvel-reaper-home-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            std::abort();
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

private:
    std::string folder;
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
