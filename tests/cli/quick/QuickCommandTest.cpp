// mac-manager-cli quick: a home, desktop settings, buses and a root of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm::cli {
namespace {

// Each test gets two fresh folders, one as the user's home and one as MM_ROOT, and points the
// process environment at them, so a toggle writes there and not to the settings of whoever runs
// the tests.
struct QuickCommandTest : ::testing::Test {
    // Both folders are members, so they exist before this body runs although they are declared
    // below it.
    QuickCommandTest() {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        ::setenv("MM_ROOT", root.path().c_str(), 1);
        ::unsetenv("GTK_THEME");
        // Nothing listens on this socket path in the fresh root, so a bus connection fails instead
        // of reaching the real desktop.
        const std::string noBus = "unix:path=" + root / "no-bus";
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", noBus.c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
    }
    testing::TempFolder home;
    testing::TempFolder root;
};

TEST_F(QuickCommandTest, StatePrintsWhatTheReadersSeeAndToggleRunsAClick) {
    const auto before = testing::runCli({"quick", "state", "--json"});
    EXPECT_EQ(before.exitStatus, 0);
    // The Dock key is missing, so switch 8 reads as on; everything else here is off.
    EXPECT_EQ(before.out,
              "{\"switches\":[{\"index\":1,\"on\":false},{\"index\":2,\"on\":false},{\"index\":3,\"on\":false},"
              "{\"index\":4,\"on\":false},{\"index\":5,\"on\":false},{\"index\":6,\"on\":false},"
              "{\"index\":7,\"on\":false},{\"index\":8,\"on\":true},{\"index\":9,\"on\":false}]}\n");

    // Switch 8 was on, so one click turns it off; toggle prints the state after the click.
    const auto toggled = testing::runCli({"quick", "toggle", "8"});
    EXPECT_EQ(toggled.exitStatus, 0);
    EXPECT_EQ(toggled.out, "8\toff\n");
    // A second call must read the new state back, which shows that the toggle was stored.
    const auto after = testing::runCli({"quick", "state"});
    EXPECT_NE(after.out.find("8\toff\n"), std::string::npos) << after.out;
    EXPECT_NE(testing::runCli({"quick", "toggle", "1"}).out.find("1\ton"), std::string::npos);
}

TEST_F(QuickCommandTest, RefusesWhatIsNoSwitch) {
    // 0 and 10 lie just outside the range 1 to 9, and 8x starts with a valid number but does not
    // end there.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"quick"}, {"quick", "toggle"}, {"quick", "toggle", "0"}, {"quick", "toggle", "10"},
             {"quick", "toggle", "8x"}, {"quick", "state", "--yaml"}, {"quick", "flip", "1"}}) {
        const auto r = testing::runCli(args);
        EXPECT_EQ(r.exitStatus, 2) << args.back();
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace mm::cli
