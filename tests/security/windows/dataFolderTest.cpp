// Runs in the Windows build only: the data folder comes from the known-folder
// API and lies directly below the user's local application data folder.
#include "security/dataFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace taktwerk;

TEST(DataFolder, IsTaktwerkBelowLocalAppData) {
    auto folder = userDataFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->filename(), std::filesystem::path(WINDOWS_FOLDER_NAME));
    EXPECT_TRUE(folder->is_absolute()) << folder->string();
    // The environment variable names the same folder in a normal session (Wine sets
    // it as Windows does); the API does not read it.
    const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(localAppData, nullptr);
    EXPECT_TRUE(std::filesystem::equivalent(folder->parent_path(), std::filesystem::path(localAppData)))
        << folder->string();
}
