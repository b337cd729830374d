/*
 * Exercises the Linux host's preferences, resource lookup and list of running applications. A fake
 * environment supplies the home folder, variables and user id, while temporary folders hold the
 * files. The process test starts real programs, because it compares the list with live processes.
 * The resources override is shared by the whole test program, so the test that sets it must also
 * clear it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/Resources.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

TEST(HostUserDefaults, ValuesPersistInTheUsersPreferencesFile) {
    mm::testing::TempFolder dir;
    ScopedFakeEnvironment env;
    env->homeFolder = dir / "home";
    env->variables["XDG_CONFIG_HOME"] = dir / "config";
    {
        // The inner scope destroys this object before the file is read, so the values below must
        // come from disk and not from memory.
        auto defaults = hostUserDefaults();
        defaults->setObject("FristLoad", true);
        defaults->setObject("EraserTimes", 3);
        defaults->setObject("AppleLanguages", "ignored");  // the system's value, not ours to change
        defaults->removeObject("EraserTimes");
        EXPECT_TRUE(defaults->synchronize());
    }
    const std::string file = dir / "config/VelmoraMac/Preferences/com.velmora.macmanager.plist";
    // Comparing the whole dictionary also proves that the ignored AppleLanguages and the removed
    // EraserTimes left nothing in the file.
    EXPECT_EQ(plist::readFile(file), plist::Value(plist::Dictionary{{"FristLoad", true}}));
    auto reread = hostUserDefaults();
    EXPECT_EQ(reread->objectForKey("FristLoad"), plist::Value(true));
    EXPECT_EQ(reread->objectForKey("EraserTimes"), std::nullopt);

    env->variables.erase("XDG_CONFIG_HOME");  // falls back to ~/.config
    hostUserDefaults()->setObject("CPUTemperatureSensor", "TC0P");
    EXPECT_TRUE(
        std::filesystem::exists(dir / "home/.config/VelmoraMac/Preferences/com.velmora.macmanager.plist"));
}

TEST(HostUserDefaults, SystemValuesComeFromTheDesktopSession) {
    ScopedFakeEnvironment env;
    env->variables["LANG"] = "zh_CN.UTF-8";
    env->variables["GTK_THEME"] = "Adwaita:dark";
    auto defaults = hostUserDefaults();
    EXPECT_EQ(defaults->objectForKey("AppleLanguages"), plist::Value(plist::Array{"zh-Hans"}));
    EXPECT_EQ(defaults->stringForKey("AppleInterfaceStyle"), "Dark");
}

TEST(Resources, LookupByNameAndTypeIncludingPictures) {
    mm::testing::TempFolder dir;
    dir.write("StringMessage.plist", "x");
    dir.write("images/menuBar.png", "x");
    dir.write("nightshift-helper", "x");
    setResourcesFolderOverride(dir.path());
    EXPECT_EQ(resourcesFolder(), dir.path());
    EXPECT_EQ(resourcePath("StringMessage", "plist"), dir / "StringMessage.plist");
    // The picture is found by its bare name although it lies in the images subfolder.
    EXPECT_EQ(resourcePath("menuBar", "png"), dir / "images/menuBar.png");
    EXPECT_EQ(resourcePath("nightshift-helper", ""), dir / "nightshift-helper");
    EXPECT_EQ(resourcePath("EraserHistory", "plist"), std::nullopt);
    EXPECT_EQ(resourcePath("../StringMessage", "plist"), std::nullopt);
    // Without this reset the next test would look in a temporary folder that no longer exists.
    setResourcesFolderOverride("");
}

TEST(Resources, BuildTreeResourcesAreFoundFromTheTestProgram) {
    unsetenv("MM_RESOURCES");
    // Both sides are made canonical so that symbolic links or dot segments in either path cannot
    // make equal folders differ.
    EXPECT_EQ(std::filesystem::canonical(resourcesFolder()),
              std::filesystem::canonical(std::string(MM_BIN_DIR) + "/resources"));
}

// Starts a sleep with exactly the given variables and returns its pid, or -1 if it could not be
// started. The caller must kill and reap it.
pid_t startSleeper(std::vector<std::string> environment) {
    std::vector<char*> envp;
    // The pointers lead into the strings of the by-value parameter, which must stay unchanged
    // until the spawn call returns; a null pointer ends the list.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {program, seconds, nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

TEST(HostWorkspace, ListsTheUsersProcessesOfTheGraphicalSessionOnly) {
    ScopedFakeEnvironment env;
    env->uid = ::getuid();
    mm::testing::TempFolder home;  // no desktop entries of the user's own
    env->homeFolder = home.path();
    const pid_t graphical = startSleeper({"DISPLAY=:99"});
    const pid_t console = startSleeper({"TERM=dumb"});
    ASSERT_GT(graphical, 0);
    ASSERT_GT(console, 0);
    const auto apps = hostWorkspace()->runningApplications();
    // The list is already taken, so both sleepers can go now. Doing it before the assertions on
    // the list means a failure there leaves no process or zombie behind.
    for (pid_t pid : {graphical, console}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    auto find = [&](pid_t pid) {
        return std::find_if(apps.begin(), apps.end(),
                            [pid](const RunningApplication& a) { return a.pid == pid; });
    };
    ASSERT_NE(find(graphical), apps.end());
    EXPECT_EQ(find(graphical)->name, "sleep");
    EXPECT_EQ(std::filesystem::path(find(graphical)->path).filename(), "sleep");
    EXPECT_EQ(find(console), apps.end());
}

}  // namespace
}  // namespace mm::platform
