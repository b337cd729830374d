// The host's runner and the switches over the real stand-in tools: a home folder of the test's own,
// desktop settings in a keyfile of the test's own (never the machine's).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/common/PropertyList.h"
#include "core/quickactions/SwitchCommands.h"
#include "core/quickactions/Switches.h"
#include "platform/Resources.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

// The real tools of the build, HOME and the desktop's settings pointed at the test's folder.
struct RealTools {
    RealTools() {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        env->homeFolder = home.path();
        env->variables["PATH"] = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        platform::setResourcesFolderOverride(MM_BIN_DIR "/resources");
    }
    ~RealTools() {
        platform::setResourcesFolderOverride("");
        if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
    }
    std::optional<std::string> savedHome = [] {
        const char* h = std::getenv("HOME");
        return h ? std::optional<std::string>(h) : std::nullopt;
    }();
    testing::TempFolder home;
    platform::ScopedFakeEnvironment env;
};

TEST(QuickActionHostCommands, ReadOutputAndErrorTogetherAndFindOurToolsFirst) {
    RealTools tools;
    const CommandResult mixed = runShell("echo out; echo err >&2; exit 3");
    EXPECT_EQ(mixed.output, "out\nerr\n");
    EXPECT_EQ(mixed.exitStatus, 3);

    // The shell finds our defaults before any other; the Mac's /usr/bin/osascript is our stand-in.
    const CommandResult missing = runShell("defaults read com.apple.dock autohide");
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.output.find("The domain/default pair of (com.apple.dock, autohide) does not exist"),
              std::string::npos);
    const CommandResult script = switchCommands().run({"/usr/bin/osascript", "-e", "beep"});
    EXPECT_EQ(script.exitStatus, 1);
    EXPECT_NE(script.output.find("osascript:"), std::string::npos);
    EXPECT_EQ(switchCommands().run({"no-such-program-here"}).exitStatus, -1);
}

TEST(QuickActionHostCommands, DockAndDesktopSwitchesRoundTripThroughThePreferenceFiles) {
    RealTools tools;
    EXPECT_TRUE(readSwitch(8));  // no key yet: on
    EXPECT_FALSE(clickSwitch(8, true));
    auto dock = plist::readFile(tools.home / "Library/Preferences/com.apple.dock.plist");
    ASSERT_TRUE(dock && dock->asDictionary());
    EXPECT_EQ(*dock->find("autohide"), plist::Value(false));
    EXPECT_TRUE(clickSwitch(8, false));

    EXPECT_FALSE(readSwitch(1));
    EXPECT_TRUE(clickSwitch(1, false));
    EXPECT_FALSE(clickSwitch(1, true));
}

TEST(QuickActionHostCommands, AFailedWriteLeavesTheSwitchShowingTheTrueState) {
    RealTools tools;
    // A preference file the tool cannot read is left alone, so the write fails.
    tools.home.write("Library/Preferences/com.apple.dock.plist", "not a property list");
    ASSERT_TRUE(readSwitch(8));
    EXPECT_TRUE(clickSwitch(8, true));  // it meant to show the Dock; the Dock still hides
    std::ifstream in(tools.home / "Library/Preferences/com.apple.dock.plist");
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "not a property list");
}

}  // namespace
}  // namespace mm
