/*
 * Checks how the data folder is chosen from XDG_DATA_HOME and HOME values passed in directly, so
 * the test never touches the process environment.
 */
#include "security/platform/posix/xdgDataFolder.h"

#include <gtest/gtest.h>
#include <string>

using namespace taktwerk;

TEST(DataFolder, FollowsXdgRules) {
    struct Case {
        const char* name;
        const char* xdgDataHome;
        const char* home;
        std::optional<std::string> expected;
    };
    // An empty or relative XDG value falls back to .local/share below HOME. A relative HOME, or
    // none at all, yields no folder.
    const Case cases[] = {
        {"xdg wins", "/data/xdg", "/home/anna", "/data/xdg/de.taktwerk.app"},
        {"relative xdg ignored", "relative/dir", "/home/anna", "/home/anna/.local/share/de.taktwerk.app"},
        {"empty xdg ignored", "", "/home/anna", "/home/anna/.local/share/de.taktwerk.app"},
        {"no xdg", nullptr, "/home/anna", "/home/anna/.local/share/de.taktwerk.app"},
        {"nothing usable", nullptr, "home", std::nullopt},
        {"nothing set", nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        auto folder = userDataFolderFor(c.xdgDataHome, c.home);
        if (c.expected) {
            ASSERT_TRUE(folder.has_value()) << c.name;
            EXPECT_EQ(folder->string(), *c.expected) << c.name;
        } else {
            EXPECT_FALSE(folder.has_value()) << c.name;
        }
    }
}
