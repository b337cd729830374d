/*
 * Runs readSwitch and clickSwitch for switches 1 to 9 inside a QuickActionsWorld, which answers
 * commands from its outputs map and changes itself through its effects map. A table row prepares a
 * fresh world, makes one call, then compares the commands run, in order, and the state returned.
 * Since a command changes the world only where a row gives it an effect, the rows can tell a state
 * read back from the system from one merely asked for. The tests after the table cover what takes
 * several calls or files: the stored Night Shift flag, the keep-awake hold and the choice of the
 * do-not-disturb file.
 */
#include "core/quickactions/Switches.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/quickactions/KeepAwake.h"
#include "core/quickactions/Texts.h"
#include "support/QuickActionsFixture.h"

namespace mm {
namespace {

using testing::Argv;
using testing::QuickActionsWorld;
using testing::sh;
using World = QuickActionsWorld;

// The dark mode rows expect this as the first argument, followed by "-e" and the script, instead
// of a line wrapped by sh().
const std::string kOsascript = "/usr/bin/osascript";

// How the world reads a line from now on.
std::function<void(World&)> answers(const std::string& line, const std::string& output) {
    // Captured by copy, because the closure runs long after the arguments are gone. Used as an
    // effect, it makes a later read differ from an earlier one: once kHideDesktopIcons has run,
    // the read that gave "TRUE\n" gives "FALSE\n".
    return [line, output](World& w) { w.outputs[line] = output; };
}

// One row of the table. setUp runs before the switch is called, commands is evaluated after it on
// the same world.
struct Case {
    const char* name;
    int index;
    // A value is what the switch shows at the moment of the click, not what the click asks for:
    // false on switch 1 means the click should hide the icons.
    std::optional<bool> clickShownOn;  // nullopt: the reader alone
    std::function<void(World&)> setUp;
    // The tools are named by their place among the resources, known only once the world is made.
    std::function<std::vector<Argv>(World&)> commands;
    // What the call returns. After a click it can equal the state shown before: a failed Dock
    // command or a refusing Bluetooth adapter leaves the switch at false.
    bool state;
};

// For commands that do not depend on the world, which is ignored here. An empty list is a real
// expectation: the row fails if any command runs.
std::function<std::vector<Argv>(World&)> lines(std::vector<Argv> argv) {
    return [argv](World&) { return argv; };
}
// Expects a single command, the tool's path and then its arguments: tool("blueutil", {"-p", "0"})
// stands for three strings. The name is captured as a bare pointer, so pass a literal or something
// that outlives the row.
std::function<std::vector<Argv>(World&)> tool(const char* name, std::vector<std::string> arguments) {
    return [=](World& w) {
        Argv argv{w.tool(name)};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::vector<Argv>{argv};
    };
}

void setVersion(World& w, int major, int minor) {
    w.env->version = platform::OsVersion{major, minor, 0};
}
// Stores the flag directly, without the helper tool, so it leaves nothing in the world's list of
// commands.
void setNightFlag(bool on) {
    ProductInfo::writeKey(ProductInfo::kOpenNight, plist::Value(on), false);
}

// clang-format off
const Case kCases[] = {
    // 1 desktop icons
    {"desktop icons hidden", 1, std::nullopt, [](World& w) { w.outputs[quickactionstexts::kReadCreateDesktop] = "FALSE\n"; },
     lines({sh(quickactionstexts::kReadCreateDesktop)}), true},
    {"desktop icons shown", 1, std::nullopt, [](World& w) { w.outputs[quickactionstexts::kReadCreateDesktop] = "TRUE\n"; },
     lines({sh(quickactionstexts::kReadCreateDesktop)}), false},
    {"hide desktop icons", 1, false, [](World& w) {
         w.outputs[quickactionstexts::kReadCreateDesktop] = "TRUE\n";
         // Switch 1 is on when the icons are hidden, so the answer "FALSE\n" reads as true. The
         // click reads, writes and reads again, which makes three commands.
         w.effects[quickactionstexts::kHideDesktopIcons] = answers(quickactionstexts::kReadCreateDesktop, "FALSE\n"); },
     lines({sh(quickactionstexts::kReadCreateDesktop), sh(quickactionstexts::kHideDesktopIcons), sh(quickactionstexts::kReadCreateDesktop)}), true},
    {"show desktop icons", 1, true, [](World& w) {
         w.outputs[quickactionstexts::kReadCreateDesktop] = "FALSE\n";
         w.effects[quickactionstexts::kShowDesktopIcons] = answers(quickactionstexts::kReadCreateDesktop, "TRUE\n"); },
     lines({sh(quickactionstexts::kReadCreateDesktop), sh(quickactionstexts::kShowDesktopIcons), sh(quickactionstexts::kReadCreateDesktop)}), false},
    // 2 dark mode: the desktop's appearance decides, not the picture
    {"dark appearance", 2, std::nullopt, [](World& w) { w.appearance->interfaceStyle = "dark"; }, lines({}), true},
    {"light appearance", 2, std::nullopt, [](World&) {}, lines({}), false},
    {"to dark", 2, true, [](World& w) {
         // "Dark" here and "dark" in the row for the dark appearance both count as on, so the
         // comparison must not depend on case. No read command is expected, as the state comes
         // from the appearance object.
         w.effects[quickactionstexts::kDarkModeOn] = [](World& x) { x.appearance->interfaceStyle = "Dark"; }; },
     lines({{kOsascript, "-e", quickactionstexts::kDarkModeOn}}), true},
    {"to light", 2, false, [](World& w) {
         w.appearance->interfaceStyle = "Dark";
         // Light is the absence of a style, not a value of its own.
         w.effects[quickactionstexts::kDarkModeOff] = [](World& x) { x.appearance->interfaceStyle.reset(); }; },
     lines({{kOsascript, "-e", quickactionstexts::kDarkModeOff}}), false},
    // 3 hidden files
    {"hidden files shown", 3, std::nullopt, [](World& w) { w.outputs[quickactionstexts::kReadShowAllFiles] = "TRUE\n"; },
     lines({sh(quickactionstexts::kReadShowAllFiles)}), true},
    {"show hidden files", 3, false, [](World& w) {
         // The first read has no answer prepared, and the click must take that as "not shown" and
         // go on to show the files.
         w.effects[quickactionstexts::kShowAllFiles] = answers(quickactionstexts::kReadShowAllFiles, "TRUE\n"); },
     lines({sh(quickactionstexts::kReadShowAllFiles), sh(quickactionstexts::kShowAllFiles), sh(quickactionstexts::kReadShowAllFiles)}), true},
    {"hide hidden files", 3, true, [](World& w) {
         w.outputs[quickactionstexts::kReadShowAllFiles] = "TRUE\n";
         w.effects[quickactionstexts::kHideAllFiles] = answers(quickactionstexts::kReadShowAllFiles, "FALSE\n"); },
     lines({sh(quickactionstexts::kReadShowAllFiles), sh(quickactionstexts::kHideAllFiles), sh(quickactionstexts::kReadShowAllFiles)}), false},
    // 4 screen saver: an action only, the switch stays off
    {"screen saver", 4, false, [](World& w) { w.effects[quickactionstexts::kScreenSaver] = [](World&) {}; },
     lines({sh(quickactionstexts::kScreenSaver)}), false},
    {"screen saver again", 4, true, [](World& w) { w.effects[quickactionstexts::kScreenSaver] = [](World&) {}; },
     lines({sh(quickactionstexts::kScreenSaver)}), false},
    {"display allowed to sleep at start", 5, std::nullopt, [](World&) {}, lines({}), false},
    // 6 do-not-disturb: the command's answer from 10.15 on, the file's before
    {"do-not-disturb by the command", 6, std::nullopt, [](World& w) { w.outputs[quickactionstexts::kReadDoNotDisturb] = "1\n"; },
     lines({sh(quickactionstexts::kReadDoNotDisturb)}), true},
    {"do-not-disturb by the file before 10.15", 6, std::nullopt, [](World& w) {
         // Below 10.15 the command is still run, but its answer does not decide: none is prepared
         // here, and the state is true because of the file.
         setVersion(w, 10, 14);
         w.writeDoNotDisturb({{"doNotDisturb", true}}); },
     lines({sh(quickactionstexts::kReadDoNotDisturb)}), true},
    {"no do-not-disturb file turns it off", 6, false, [](World&) {},
     lines({sh(quickactionstexts::kDoNotDisturbOff), sh(quickactionstexts::kReadDoNotDisturb)}), false},
    {"an empty do-not-disturb file turns it off", 6, false, [](World& w) { w.writeDoNotDisturb({}); },
     lines({sh(quickactionstexts::kDoNotDisturbOff), sh(quickactionstexts::kReadDoNotDisturb)}), false},
    {"do-not-disturb on turns it off", 6, true, [](World& w) {
         w.writeDoNotDisturb({{"doNotDisturb", true}});
         w.outputs[quickactionstexts::kReadDoNotDisturb] = "1\n";
         w.effects[quickactionstexts::kDoNotDisturbOff] = answers(quickactionstexts::kReadDoNotDisturb, "0\n"); },
     lines({sh(quickactionstexts::kDoNotDisturbOff), sh(quickactionstexts::kReadDoNotDisturb)}), false},
    {"do-not-disturb off turns it on in three steps", 6, false, [](World& w) {
         // The file picks the direction, not the shown value. This row and the two above with a
         // missing or an empty file all click on false, yet only a file that holds false leads to
         // turning it on; the other two run the off command.
         w.writeDoNotDisturb({{"doNotDisturb", false}});
         // The effect hangs on the first of the three steps; of the other two only their presence
         // and order are checked.
         w.effects[quickactionstexts::kDoNotDisturbOn] = answers(quickactionstexts::kReadDoNotDisturb, "1\n"); },
     lines({sh(quickactionstexts::kDoNotDisturbOn), sh(quickactionstexts::kDoNotDisturbDate), sh(quickactionstexts::kRestartNotificationCenter),
            sh(quickactionstexts::kReadDoNotDisturb)}), true},
    // 7 Night Shift: the stored flag, never the picture
    {"night shift flag on", 7, std::nullopt, [](World&) { setNightFlag(true); }, lines({}), true},
    {"night shift on", 7, false, [](World&) {}, tool("nightshift-helper", {"50"}), true},
    {"night shift off", 7, false, [](World&) { setNightFlag(true); }, tool("nightshift-helper", {"0"}), false},
    {"night shift before 10.14", 7, false, [](World& w) { setVersion(w, 10, 13); setNightFlag(true); },
     lines({}), false},
    // 8 Dock: on unless the answer holds a "0"
    {"dock key missing", 8, std::nullopt, [](World&) {}, lines({sh(quickactionstexts::kReadDockHide)}), true},
    {"dock shown", 8, std::nullopt, [](World& w) { w.outputs[quickactionstexts::kReadDockHide] = "0\n"; },
     lines({sh(quickactionstexts::kReadDockHide)}), false},
    {"dock key missing, the click writes false", 8, true, [](World& w) {
         // A missing key reads as on, since the answer holds no "0". The click therefore shows the
         // Dock, and the read afterwards finds "0\n" and returns false. Unlike switches 1 and 3,
         // nothing is read before the write.
         w.effects[quickactionstexts::kDockShow] = answers(quickactionstexts::kReadDockHide, "0\n"); },
     lines({sh(quickactionstexts::kDockShow), sh(quickactionstexts::kReadDockHide)}), false},
    {"hide the dock", 8, false, [](World& w) {
         w.outputs[quickactionstexts::kReadDockHide] = "0\n";
         w.effects[quickactionstexts::kDockHide] = answers(quickactionstexts::kReadDockHide, "1\n"); },
     lines({sh(quickactionstexts::kDockHide), sh(quickactionstexts::kReadDockHide)}), true},
    {"hiding the dock fails", 8, false, [](World& w) { w.outputs[quickactionstexts::kReadDockHide] = "0\n"; },
     lines({sh(quickactionstexts::kDockHide), sh(quickactionstexts::kReadDockHide)}), false},
    // 9 Bluetooth
    {"bluetooth powered", 9, std::nullopt, [](World& w) { w.bluetooth->setState(true); }, lines({}), true},
    {"no bluetooth adapter", 9, std::nullopt, [](World& w) { w.bluetooth->setState(std::nullopt); }, lines({}), false},
    {"bluetooth off", 9, true, [](World& w) {
         w.bluetooth->setState(true);
         // Keyed by the tool's last argument, not by the whole command line. The state afterwards
         // comes from the adapter, so without such an effect the switch would stay on.
         w.effects["0"] = [](World& x) { x.bluetooth->setState(false); }; },
     tool("blueutil", {"-p", "0"}), false},
    {"bluetooth on", 9, false, [](World& w) { w.effects["1"] = [](World& x) { x.bluetooth->setState(true); }; },
     tool("blueutil", {"-p", "1"}), true},
    {"bluetooth refuses", 9, false, [](World&) {}, tool("blueutil", {"-p", "1"}), false},
};
// clang-format on

TEST(QuickActionSwitches, RunExactlyTheirCommandsAndShowWhatTheSystemSaysAfterwards) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rows must not inherit from each other: "night shift on" comes after a row that stores
        // the flag and relies on starting with it off.
        World world;
        c.setUp(world);
        const bool state = c.clickShownOn ? clickSwitch(c.index, *c.clickShownOn) : readSwitch(c.index);
        // The whole list is compared, so an extra, missing or reordered read fails the row just as
        // a wrong write does.
        EXPECT_EQ(world.commands(), c.commands(world));
        EXPECT_EQ(state, c.state);
    }
}

TEST(QuickActionSwitches, NightShiftFlipsItsStoredFlagAndIsUnavailableBefore1014) {
    World world;
    EXPECT_TRUE(switchAvailable(7));
    EXPECT_TRUE(clickSwitch(7, false));
    EXPECT_EQ(ProductInfo::value(ProductInfo::kOpenNight), plist::Value(true));
    EXPECT_FALSE(clickSwitch(7, true));
    EXPECT_EQ(ProductInfo::value(ProductInfo::kOpenNight), plist::Value(false));

    // The same world turns into an older system after two clicks. A third click must then return
    // false, leave the flag alone and run no helper.
    setVersion(world, 10, 13);
    EXPECT_FALSE(switchAvailable(7));
    EXPECT_FALSE(clickSwitch(7, false));
    EXPECT_EQ(ProductInfo::value(ProductInfo::kOpenNight), plist::Value(false));
    EXPECT_EQ(world.commands().size(), 2u);  // the two clicks above only
}

TEST(QuickActionSwitches, KeepAwakeTakesOneInhibitAndGivesItBack) {
    World world;
    EXPECT_TRUE(clickSwitch(5, false));
    EXPECT_TRUE(keepAwake());
    EXPECT_EQ(world.inhibitor->heldCount(), 1u);
    EXPECT_FALSE(clickSwitch(5, true));
    EXPECT_FALSE(keepAwake());
    EXPECT_EQ(world.inhibitor->heldCount(), 0u);
    // The release has to name the hold that the first click took, here number 1.
    EXPECT_EQ(world.inhibitor->calls(),
              (std::vector<std::string>{"inhibit mac-manager PreventUserIdleDisplaySleep", "release 1"}));
    EXPECT_TRUE(world.commands().empty());

    world.inhibitor->refuse = true;  // a session that refuses: the switch stays off
    EXPECT_FALSE(clickSwitch(5, false));
    EXPECT_FALSE(keepAwake());
}

TEST(QuickActionSwitches, TheLastMatchingByHostFileHoldsDoNotDisturb) {
    World world;
    const std::string byHost = world.home / "Library/Preferences/ByHost";
    EXPECT_EQ(doNotDisturbFile(), byHost);  // none there: the folder itself
    world.home.write("Library/Preferences/ByHost/com.apple.notificationcenterui.AAAA.plist", "");
    world.home.write("Library/Preferences/ByHost/com.apple.notificationcenterui.BBBB.plist", "");
    world.home.write("Library/Preferences/ByHost/com.apple.other.plist", "");
    // Both notification centre files match and BBBB is the later name. com.apple.other.plist sorts
    // after them, so taking the last file of the folder without checking its name would fail here.
    EXPECT_EQ(doNotDisturbFile(), byHost + "/com.apple.notificationcenterui.BBBB.plist");
}

}  // namespace
}  // namespace mm
