/*
 * Exercises the small helpers of CommUti and its neighbours: user name, running application
 * lookup, folder lists, colour scaling and symbolic link detection. Environment and workspace are
 * scoped fakes that each test fills before calling the helper, while the link test works on real
 * files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/common/Color.h"
#include "core/common/CommUti.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeWorkspace.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

TEST(CommUti, UserNameIsTheUserVariable) {
    platform::ScopedFakeEnvironment env;
    EXPECT_EQ(CommUti::userName(), "");
    // Set after the first call, so the second passes only if the variable is read each time.
    env->variables["USER"] = "alice";
    EXPECT_EQ(CommUti::userName(), "alice");
}

TEST(CommUti, RunningAppMatchesTheWholeBundleIdentifierOnly) {
    platform::ScopedFakeWorkspace ws;
    // The last field is the one compared: "firefox" matches it, its prefix "fire" does not, and
    // Terminal has none to match.
    ws->applications = {{"Firefox", 10, "/usr/lib/firefox/firefox", "firefox"},
                        {"Terminal", 11, "/usr/bin/gnome-terminal", ""}};
    EXPECT_TRUE(CommUti::isBelongRunningApp("firefox"));
    EXPECT_FALSE(CommUti::isBelongRunningApp("fire"));
    EXPECT_FALSE(CommUti::isBelongRunningApp("org.gnome.Terminal"));
}

TEST(CommUti, FolderListsWriteOutHomeAndReRootSystemFolders) {
    platform::ScopedFakeEnvironment env;
    env->homeFolder = "/home/u";
    // The root goes in front of system folders only; home paths are used as they stand.
    env->root = "/fixture";
    EXPECT_EQ(CommUti::applicationPaths(),
              (std::vector<std::string>{"/home/u/Applications", "/fixture/Applications",
                                        "/fixture/Network/Applications", "/fixture/Developer/Applications"}));
    EXPECT_EQ(CommUti::widgetPaths(),
              (std::vector<std::string>{"/home/u/Library/Widgets", "/fixture/Library/Widgets"}));
    const auto plugins = CommUti::pluginPaths();
    // Ten home folders, the same ten under the root, then the Input Methods pair at the end: 10 +
    // 10 + 2 = 22.
    ASSERT_EQ(plugins.size(), 22u);
    EXPECT_EQ(plugins[0], "/home/u/Library/Address Book Plug-Ins");
    EXPECT_EQ(plugins[9], "/home/u/Library/Safari");
    EXPECT_EQ(plugins[10], "/fixture/Library/Address Book Plug-Ins");
    EXPECT_EQ(plugins[19], "/fixture/Library/Safari");
    EXPECT_EQ(plugins[20], "/home/u/Library/Input Methods");
    EXPECT_EQ(plugins[21], "/fixture/Library/Input Methods");
}

TEST(CommUti, GetColorScalesChannelsButNotAlpha) {
    // Channels are divided by 255, so 51 becomes 0.2; alpha is already a fraction.
    EXPECT_EQ(getColor(255, 0, 51, 0.5), (Color{1.0, 0.0, 0.2, 0.5}));
}

TEST(CommUti, SymbolicLinkIsToldWithoutFollowingIt) {
    testing::TempFolder dir;
    const std::string file = dir.write("f", "x");
    ASSERT_EQ(::symlink(file.c_str(), (dir / "to-file").c_str()), 0);
    // The target does not exist, so a check that followed the link would fail here.
    ASSERT_EQ(::symlink("/nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_TRUE(isFileSymbolicLink(dir / "to-file"));
    EXPECT_TRUE(isFileSymbolicLink(dir / "dangling"));
    EXPECT_FALSE(isFileSymbolicLink(file));
    EXPECT_FALSE(isFileSymbolicLink(dir.path()));
    EXPECT_FALSE(isFileSymbolicLink(dir / "absent"));
}

}  // namespace
}  // namespace mm
