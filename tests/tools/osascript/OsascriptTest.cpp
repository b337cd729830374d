/*
 * Checks that two exact script texts map to colour scheme names and that other input is refused
 * with status 1. The last test then runs a script for real and reads the setting back from a
 * keyfile in a temporary folder, which needs the environment set before the run.
 */
#include "tools/osascript/Osascript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace mm::osascript {
namespace {

const std::string kDark = "tell application \"System Events\" to tell appearance preferences to set dark mode to ";

TEST(Osascript, KnowsOnlyTheTwoAppearanceScripts) {
    EXPECT_EQ(colorSchemeFor(kDark + "true"), "prefer-dark");
    EXPECT_EQ(colorSchemeFor(kDark + "false"), "default");
    // The whole text has to match: even a trailing newline after a known script gives no scheme.
    for (const std::string& other : {kDark + "maybe", kDark + "true\n", std::string("beep"), std::string()})
        EXPECT_FALSE(colorSchemeFor(other)) << other;

    std::ostringstream err;
    EXPECT_EQ(runOsascript({"-e", "do shell script \"rm -rf ~\""}, err), 1);
    EXPECT_NE(err.str().find("execution error"), std::string::npos);
    EXPECT_EQ(runOsascript({kDark + "true"}, err), 1);  // without -e
}

TEST(Osascript, SetsTheDesktopsColourScheme) {
    // grep -x wants the key as a whole line, so a longer key name containing color-scheme does not
    // count.
    if (std::system("gsettings list-keys org.gnome.desktop.interface 2>/dev/null | grep -qx color-scheme") != 0)
        GTEST_SKIP() << "the desktop's interface schema with color-scheme is not installed";
    testing::TempFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);  // a keyfile of the test's own
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    std::ostringstream err;
    ASSERT_EQ(runOsascript({"-e", kDark + "true"}, err), 0) << err.str();
    std::ifstream in(config / "glib-2.0/settings/keyfile");
    std::stringstream keyfile;
    keyfile << in.rdbuf();
    EXPECT_NE(keyfile.str().find("color-scheme='prefer-dark'"), std::string::npos) << keyfile.str();
}

}  // namespace
}  // namespace mm::osascript
