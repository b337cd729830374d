/*
 * Calls the defaults tool in this process and checks its printed text, the property lists it
 * leaves in a temporary home, and the desktop settings that follow from a write. The fixture
 * redirects the home folder and the GSettings storage when it is built, and run() then collects
 * status, output and errors of one command. State passes between commands only through those
 * files, so a write is followed by a read or by parsing the file. The mapping from Mac keys to
 * desktop settings is tested on its own first, then through the gsettings program.
 */
#include "tools/defaults/Defaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/common/PropertyList.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"
#include "tools/defaults/DefaultsText.h"
#include "tools/defaults/DesktopCounterparts.h"

namespace mm::defaults {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

struct DefaultsTest : ::testing::Test {
    DefaultsTest() {
        env->homeFolder = home.path();
        // Desktop settings go to a keyfile of the test's own, never the machine's.
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    }
    ToolRun run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = runDefaults(args, out, err);
        return {status, out.str(), err.str()};
    }
    testing::TempFolder home;
    platform::ScopedFakeEnvironment env;
};

// The cases all write the same key of the same domain, so each one also shows that a new value
// replaces the old one even when the type changes.
TEST_F(DefaultsTest, EveryTypeReadsBackAsTheMacPrintsIt) {
    struct Case {
        std::vector<std::string> typeAndValue;
        std::string printed;
        plist::Value stored;
    };
    // A value without a type flag stays a string, so FALSE prints as FALSE and not as 0. Dates are
    // stored and printed in UTC: 05:04:05 at +0200 is 03:04:05, the same moment as the case before
    // it. The stored number counts seconds from the start of 2001: 8401 days of 86400 seconds plus
    // 11045 seconds make 725857445. The offset +000, one digit short, is accepted as zero.
    const Case cases[] = {
        {{"-bool", "true"}, "1", true},
        {{"-boolean", "NO"}, "0", false},
        {{"-bool", "YES"}, "1", true},
        {{"-int", "-42"}, "-42", int64_t{-42}},
        {{"-integer", "7"}, "7", int64_t{7}},
        {{"-float", "1.5"}, "1.5", 1.5},
        {{"-string", "hello world"}, "hello world", "hello world"},
        {{"FALSE"}, "FALSE", "FALSE"},
        {{"-date", "2024-01-02 03:04:05 +000"}, "2024-01-02 03:04:05 +0000", plist::Date{725857445}},
        {{"-date", "2024-01-02 05:04:05 +0200"}, "2024-01-02 03:04:05 +0000", plist::Date{725857445}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        std::vector<std::string> args{"write", "com.example.app", "key"};
        args.insert(args.end(), c.typeAndValue.begin(), c.typeAndValue.end());
        ASSERT_EQ(run(args).status, 0);
        const ToolRun read = run({"read", "com.example.app", "key"});
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.out, c.printed + "\n");
        // The file is an ordinary property list.
        auto file = plist::readFile(home / "Library/Preferences/com.example.app.plist");
        // The printed text cannot tell a boolean true from the integer 1, because both print as 1.
        // Comparing the stored value checks the type as well.
        ASSERT_TRUE(file && file->find("key"));
        EXPECT_EQ(*file->find("key"), c.stored);
    }
}

TEST_F(DefaultsTest, WritesKeepTheOtherKeysAndTheWholeDomainPrints) {
    ASSERT_EQ(run({"write", "com.apple.finder", "CreateDesktop", "FALSE"}).status, 0);
    ASSERT_EQ(run({"write", "com.apple.finder", "AppleShowAllFiles", "-bool", "true"}).status, 0);
    // The keys come out in alphabetical order although CreateDesktop was written first. The
    // boolean prints as 1 and the untyped FALSE keeps its text.
    EXPECT_EQ(run({"read", "com.apple.finder"}).out, "{\n    AppleShowAllFiles = 1;\n    CreateDesktop = FALSE;\n}\n");
}

TEST_F(DefaultsTest, MissingDomainsAndKeysSayTheyDoNotExist) {
    const ToolRun noDomain = run({"read", "com.apple.dock", "autohide"});
    EXPECT_EQ(noDomain.status, 1);
    // Standard output stays empty on failure, so a caller that reads only the output does not take
    // the message for a value.
    EXPECT_EQ(noDomain.out, "");
    EXPECT_EQ(noDomain.err, "\nThe domain/default pair of (com.apple.dock, autohide) does not exist\n");
    EXPECT_EQ(run({"read", "com.apple.dock"}).err, "\nDomain com.apple.dock does not exist\n");
    // This write creates the domain, so the next read finds the file but not the key. The message
    // must be the same as when the whole domain was missing.
    ASSERT_EQ(run({"write", "com.apple.dock", "tilesize", "-int", "48"}).status, 0);
    const ToolRun noKey = run({"read", "com.apple.dock", "autohide"});
    EXPECT_EQ(noKey.status, 1);
    EXPECT_EQ(noKey.err, "\nThe domain/default pair of (com.apple.dock, autohide) does not exist\n");
}

TEST_F(DefaultsTest, CurrentHostAndPathDomainsNameTheirFiles) {
    ASSERT_EQ(run({"-currentHost", "write", "com.apple.screensaver", "idleTime", "-int", "0"}).status, 0);
    // With -currentHost a plain domain name goes to the ByHost folder, and the host's identifier
    // is put between the domain and the extension.
    const std::string byHost =
        home / ("Library/Preferences/ByHost/com.apple.screensaver." + hostIdentifier() + ".plist");
    EXPECT_TRUE(plist::readFile(byHost));
    EXPECT_EQ(run({"-currentHost", "read", "com.apple.screensaver", "idleTime"}).out, "0\n");
    EXPECT_EQ(run({"read", "com.apple.screensaver", "idleTime"}).status, 1);  // not the ByHost file

    // A domain given as a path names its file directly: the tilde becomes the home folder and
    // .plist is added, but no host identifier is inserted, even with -currentHost.
    const std::string path = "~/Library/Preferences/ByHost/com.apple.notificationcenterui";
    ASSERT_EQ(run({"-currentHost", "write", path, "doNotDisturb", "-boolean", "true"}).status, 0);
    EXPECT_TRUE(plist::readFile(home / "Library/Preferences/ByHost/com.apple.notificationcenterui.plist"));
    EXPECT_EQ(run({"-currentHost", "read", path, "doNotDisturb"}).out, "1\n");
}

TEST_F(DefaultsTest, BadInputChangesNothing) {
    EXPECT_EQ(run({"write", "com.example.app", "key", "-int", "twelve"}).status, 1);
    EXPECT_EQ(run({"write", "com.example.app", "key", "-bool", "maybe"}).status, 1);
    EXPECT_EQ(run({"write", "com.example.app", "key", "-date", "yesterday"}).status, 1);
    EXPECT_EQ(run({"write", "com.example.app", "key", "-color", "red"}).status, 1);
    EXPECT_EQ(run({"delete", "com.example.app"}).status, 1);
    EXPECT_EQ(run({}).status, 1);
    // The four bad writes above must fail before anything is saved, so not even an empty file may
    // be left.
    EXPECT_FALSE(plist::readFile(home / "Library/Preferences/com.example.app.plist"));

    // A damaged preference file is neither read as empty nor overwritten.
    home.write("Library/Preferences/com.example.damaged.plist", "garbage");
    // A write has to load the existing file to keep its other keys. If that load fails, the write
    // must stop, because starting again from an empty dictionary would destroy what is there.
    EXPECT_EQ(run({"write", "com.example.damaged", "key", "x"}).status, 1);
    std::ifstream in(home / "Library/Preferences/com.example.damaged.plist");
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "garbage");
}

// The mapping takes only a domain, a key and a value, so this test does without the fixture and
// touches no files.
TEST(DesktopCounterparts, FollowTheMacKeysThatHaveOne) {
    struct Case {
        const char* domain;
        const char* key;
        plist::Value value;
        std::vector<std::string> settings;  // "schema key value"
    };
    // One Mac key can drive several settings, and some are inverted: autohide true gives
    // dock-fixed false, and doNotDisturb true gives show-banners false. A boolean may come as a
    // real boolean or as the text TRUE or FALSE, while text such as "sometimes" yields nothing. A
    // host identifier after a dot still counts as the same domain, but com.apple.finderx does not,
    // so a bare prefix match would be wrong.
    const Case cases[] = {
        {"com.apple.finder", "CreateDesktop", "FALSE",
         {"org.gnome.desktop.background show-desktop-icons false", "org.gnome.shell.extensions.ding show-home false",
          "org.gnome.shell.extensions.ding show-trash false", "org.gnome.shell.extensions.ding show-volumes false"}},
        {"com.apple.finder", "AppleShowAllFiles", "TRUE",
         {"org.gtk.Settings.FileChooser show-hidden true", "org.gtk.gtk4.Settings.FileChooser show-hidden true",
          "org.gnome.nautilus.preferences show-hidden-files true"}},
        {"com.apple.dock", "autohide", true,
         {"org.gnome.shell.extensions.dash-to-dock dock-fixed false",
          "org.gnome.shell.extensions.dash-to-dock autohide true",
          "org.gnome.shell.extensions.dash-to-dock intellihide true"}},
        {"com.apple.notificationcenterui", "doNotDisturb", true,
         {"org.gnome.desktop.notifications show-banners false"}},
        {"com.apple.notificationcenterui.0A1B2C3D-0000-0000-0000-000000000000", "doNotDisturb", false,
         {"org.gnome.desktop.notifications show-banners true"}},
        {"com.apple.finder", "CreateDesktop", "sometimes", {}},
        {"com.apple.finderx", "CreateDesktop", false, {}},
        {"com.apple.dock", "tilesize", int64_t{48}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + c.key);
        std::vector<std::string> got;
        for (const auto& s : desktopSettingsFor(c.domain, c.key, c.value))
            got.push_back(s.schema + " " + s.key + " " + s.value);
        // The lists are compared in order, so changing the order of the settings in the mapping
        // breaks this check.
        EXPECT_EQ(got, c.settings);
    }
}

// The desktop's own schemas where they are installed, the others compiled for the test.
TEST_F(DefaultsTest, WritesReachTheDesktopsSettings) {
    if (std::system("command -v gsettings >/dev/null && command -v glib-compile-schemas >/dev/null") != 0)
        GTEST_SKIP() << "gsettings and glib-compile-schemas are not installed";
    // Each default is the opposite of what the writes below set, so the values looked for at the
    // end can come only from those writes. The finder key also maps to two schemas that are not
    // defined here, and its write has to succeed whether or not the machine has them.
    home.write("schemas/test.gschema.xml", R"(<schemalist>
  <schema id="org.gtk.Settings.FileChooser" path="/org/gtk/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key></schema>
  <schema id="org.gnome.shell.extensions.dash-to-dock" path="/org/gnome/shell/extensions/dash-to-dock/">
    <key name="dock-fixed" type="b"><default>true</default></key>
    <key name="autohide" type="b"><default>false</default></key>
    <key name="intellihide" type="b"><default>false</default></key></schema>
  <schema id="org.gnome.desktop.notifications" path="/org/gnome/desktop/notifications/">
    <key name="show-banners" type="b"><default>true</default></key></schema>
</schemalist>
)");
    // GSettings reads only the compiled form of a schema folder, so this has to succeed before the
    // folder is named in GSETTINGS_SCHEMA_DIR.
    ASSERT_EQ(std::system(("glib-compile-schemas '" + home / "schemas" + "'").c_str()), 0);
    ::setenv("GSETTINGS_SCHEMA_DIR", (home / "schemas").c_str(), 1);
    ASSERT_EQ(run({"write", "com.apple.finder", "AppleShowAllFiles", "TRUE"}).status, 0);
    ASSERT_EQ(run({"write", "com.apple.dock", "autohide", "-bool", "true"}).status, 0);
    ASSERT_EQ(run({"-currentHost", "write", "~/Library/Preferences/ByHost/com.apple.notificationcenterui",
                   "doNotDisturb", "-boolean", "true"})
                  .status,
              0);
    ::unsetenv("GSETTINGS_SCHEMA_DIR");
    // The keyfile backend stores its values below XDG_CONFIG_HOME, which the fixture points into
    // the temporary home. Each group is named after the schema's path without the outer slashes.
    std::ifstream in(home / "config/glib-2.0/settings/keyfile");
    std::stringstream keyfile;
    keyfile << in.rdbuf();
    // Groups with one key are matched together with their value. The dock group has three keys, so
    // its lines are looked for one at a time and their order does not matter.
    for (const char* line : {"[org/gtk/settings/file-chooser]\nshow-hidden=true",
                             "[org/gnome/shell/extensions/dash-to-dock]", "dock-fixed=false", "autohide=true",
                             "[org/gnome/desktop/notifications]\nshow-banners=false"})
        EXPECT_NE(keyfile.str().find(line), std::string::npos) << line << " in\n" << keyfile.str();
}

}  // namespace
}  // namespace mm::defaults
