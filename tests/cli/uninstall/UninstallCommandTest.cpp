// The uninstall command on the sample home: the exact JSON of list and related, and a removal that
// takes the bundle and its ticked entries and nothing else of the whole sample tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

// Every test works on its own newly generated sample tree, so the removal test cannot disturb what
// the listing tests expect.
class UninstallCommand : public ::testing::Test {
  protected:
    // The tree has to exist before the environment names it, and the commands under test find it
    // through MM_ROOT, HOME and USER.
    void SetUp() override {
        sample_ = folder_.path() + "/s";
        // The script creates the sample in a subfolder of the temporary folder. The single quotes
        // keep the path one shell argument even if it contains spaces.
        const std::string command =
            std::string(MM_SOURCE_DIR) + "/scripts/make-sample-home.sh '" + sample_ + "' sample >/dev/null";
        // A fatal assertion: when the script fails the test body is not run, so no command works
        // on a half-made tree.
        ASSERT_EQ(std::system(command.c_str()), 0);
        root_ = sample_ + "/root";
        home_ = sample_ + "/home/sample";
        ::setenv("MM_ROOT", root_.c_str(), 1);
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("USER", "sample", 1);
    }

    // Every path of the sample tree (links not followed).
    std::set<std::string> tree() const {
        // A set keeps the paths sorted, which the set algorithms in the removal test require.
        std::set<std::string> out;
        // A default-constructed iterator marks the end. The recursive iterator does not descend
        // into linked folders by default, so a link counts as one entry.
        for (auto it = std::filesystem::recursive_directory_iterator(sample_); it != decltype(it)(); ++it)
            out.insert(it->path().string());
        return out;
    }

    testing::TempFolder folder_;
    std::string sample_, root_, home_;
};

// One record of the list's JSON; bundle identifier and version null when not given.
std::string listed(const std::string& name, const std::string& path, const char* identifier,
                   const char* version, const char* size) {
    // A null pointer becomes the bare JSON word null, while a text gets its quotes; an empty
    // string would therefore still be a quoted value.
    const auto text = [](const char* value) {
        return value ? "\"" + std::string(value) + "\"" : std::string("null");
    };
    // isSystemApp can be fixed to false because the default list contains no system application.
    return "{\"name\":\"" + name + "\",\"path\":\"" + path + "\",\"bundleID\":" + text(identifier) +
           ",\"bundleVersion\":" + text(version) + ",\"isSystemApp\":false,\"size\":\"" + size + "\"}";
}

TEST_F(UninstallCommand, ListJsonOfEachGroup) {
    // The home's application folder is expected first, then the one below the root, each with its
    // sub-folders after its own bundles.
    const std::string h = home_, a = root_ + "/Applications";
    auto result = testing::runCli({"uninstall", "list", "--json"});
    EXPECT_EQ(result.exitStatus, 0);
    // A folder's bundles by name, then its sub-folders'; the system application is left out.
    EXPECT_EQ(result.out,
              "{\"items\":[" +
                  listed("Notes", h + "/Applications/Notes.app", "com.vendor.notes", "4.0", "800.42 KB") +
                  "," + listed("Bare", a + "/Bare.app", nullptr, nullptr, "50.00 KB") + "," +
                  listed("Firefox", a + "/Firefox.app", nullptr, nullptr, "0.13 KB") + "," +
                  listed("Go", a + "/Go.app", "org.golang.go", "1.22", "2.40 MB") + "," +
                  listed("Google Chrome", a + "/Google Chrome.app", nullptr, nullptr, "0.14 KB") + "," +
                  listed("Opera", a + "/Opera.app", nullptr, nullptr, "0.13 KB") + "," +
                  listed("Safari", a + "/Safari.app", nullptr, nullptr, "0.13 KB") + "," +
                  listed("Disk Helper", a + "/Utilities/Disk Helper.app", "com.example.diskhelper", "2.3",
                         "300.44 KB") +
                  "," +
                  listed("Terminal Plus", a + "/Utilities/Terminal Plus.app", "com.example.terminalplus",
                         "1.0", "450.19 KB") +
                  "]}\n");
    // For the other groups a few names are looked up instead of the full text, so their order and
    // sizes are not fixed here.
    result = testing::runCli({"uninstall", "list", "--group", "widgets", "--json"});
    EXPECT_NE(result.out.find("\"name\":\"Weather\""), std::string::npos);
    EXPECT_NE(result.out.find(
                  "\"bundleID\":\"com.apple.widget.clock\",\"bundleVersion\":\"2.0\",\"isSystemApp\":true"),
              std::string::npos);  // system widgets are listed
    // The names come from different kinds of plug-in, so a kind missing from the group shows up as
    // a missing name.
    result = testing::runCli({"uninstall", "list", "--group", "plugins", "--json"});
    for (const char* name : {"Text", "Markdown", "Blocker", "Flash Player", "Pinyin"})
        EXPECT_NE(result.out.find(std::string("\"name\":\"") + name + "\""), std::string::npos) << name;
    // A group name that does not exist is refused as wrong usage, status 2.
    EXPECT_EQ(testing::runCli({"uninstall", "list", "--group", "fonts"}).exitStatus, 2);
}

// The name Go is short enough to be the start of other programs' names, which makes it a good test
// of how related entries are ticked.
TEST_F(UninstallCommand, RelatedJsonInSearchOrderWithLookAlikesUnticked) {
    const std::string h = home_, r = root_;
    const auto result = testing::runCli({"uninstall", "related", r + "/Applications/Go.app", "--json"});
    EXPECT_EQ(result.exitStatus, 0);
    // Sizes are passed as the text the command prints, so rounding and unit are compared as well.
    const auto entry = [](const std::string& name, const std::string& path, const char* size, bool ticked) {
        return "{\"name\":\"" + name + "\",\"path\":\"" + path + "\",\"size\":\"" + size +
               "\",\"ticked\":" + (ticked ? "true" : "false") + "}";
    };
    // The bundle itself comes first and is ticked. Google, Google Chrome and GoToMeeting merely
    // begin with Go, so they are listed but unticked, whereas entries named after the identifier
    // org.golang.go or exactly Go are ticked.
    EXPECT_EQ(
        result.out,
        "{\"items\":[" + entry("Go", r + "/Applications/Go.app", "2.40 MB", true) + "," +
            entry("org.golang.go.plist", h + "/Library/Preferences/org.golang.go.plist", "0.90 KB", true) +
            "," +
            entry("org.golang.go.plist", r + "/Library/Preferences/org.golang.go.plist", "0.40 KB", true) +
            "," + entry("Google", r + "/Library/Caches/Google", "15.00 KB", false) + "," +
            entry("org.golang.go", r + "/Library/Caches/org.golang.go", "64.00 KB", true) + "," +
            entry("org.golang.go.savedState", h + "/Library/Saved Application State/org.golang.go.savedState",
                  "3.00 KB", true) +
            "," + entry("Go", h + "/Library/Application Support/Go", "2.00 KB", true) + "," +
            entry("Google", h + "/Library/Application Support/Google", "78.73 KB", false) + "," +
            entry("Google Chrome", h + "/Library/Application Support/Google Chrome", "180.00 KB", false) +
            "," + entry("GoToMeeting", r + "/Library/Application Support/GoToMeeting", "70.00 KB", false) +
            "," + entry("Go-1.22.dmg", h + "/Downloads/Go-1.22.dmg", "1.50 MB", true) + "," +
            entry("Go.growlTicket", h + "/Library/Application Support/Growl/Tickets/Go.growlTicket",
                  "0.60 KB", true) +
            "]}\n");
    // Only bundles are expanded: a plain folder, a missing path.
    EXPECT_EQ(testing::runCli({"uninstall", "related", h + "/Library"}).exitStatus, 1);
    // Both refusals give status 1, since the command line is well formed and the path is what
    // cannot be used.
    EXPECT_EQ(testing::runCli({"uninstall", "related", r + "/Applications/Gone.app"}).exitStatus, 1);
}

// The whole tree is compared before and after, so the test notices an entry removed too many as
// well as one left behind.
TEST_F(UninstallCommand, RemoveTakesTheBundleAndItsTickedEntriesOnly) {
    const std::string bundle = root_ + "/Applications/Go.app";
    EXPECT_EQ(testing::runCli({"uninstall", "remove", bundle}).exitStatus, 2);  // no --yes: nothing happens
    // Taken after the refused call. Had that call deleted the bundle, it would be missing here
    // too, and the check of removedTops below would fail.
    const std::set<std::string> before = tree();
    const auto result = testing::runCli({"uninstall", "remove", bundle, "--yes"});
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    const std::set<std::string> after = tree();
    // Paths present before and absent afterwards; both inputs are sorted sets, as set_difference
    // needs.
    std::set<std::string> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(gone, gone.end()));
    EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));  // nothing new
    // Each removed top entry with everything below it, and nothing else.
    const std::vector<std::string> removedTops = {
        bundle,
        home_ + "/Library/Preferences/org.golang.go.plist",
        root_ + "/Library/Preferences/org.golang.go.plist",
        root_ + "/Library/Caches/org.golang.go",
        home_ + "/Library/Saved Application State/org.golang.go.savedState",
        home_ + "/Library/Application Support/Go",
        home_ + "/Downloads/Go-1.22.dmg",
        home_ + "/Library/Application Support/Growl/Tickets/Go.growlTicket",
    };
    // First direction: each path that vanished must be one of the tops or lie below one. The slash
    // appended to the top matters, because without it .../Application Support/Go would also match
    // .../Application Support/GoToMeeting.
    for (const auto& path : gone) {
        const bool expected =
            std::any_of(removedTops.begin(), removedTops.end(),
                        [&](const std::string& top) { return path == top || path.rfind(top + "/", 0) == 0; });
        EXPECT_TRUE(expected) << "removed: " << path;
    }
    // Second direction: each expected top must really be gone, since the loop above would also
    // pass if nothing had been removed.
    for (const auto& top : removedTops) EXPECT_TRUE(gone.count(top)) << "kept: " << top;
    // The output names the bundle in quotes after a tab and also contains the closing success
    // message.
    EXPECT_NE(result.out.find("removed\t\"" + bundle + "\""), std::string::npos);
    EXPECT_NE(result.out.find("VelmoraMac管家已成功删除所选应用程序和所有相关文件。"), std::string::npos);
}

}  // namespace
}  // namespace mm
