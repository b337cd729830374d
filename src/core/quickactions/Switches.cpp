/*
 * Reads and flips the panel's switches by number, each number leading to its own reader and
 * action. Some go through the `defaults` tool in a shell, others through user defaults, the
 * keep-awake flag, a stored product value or the Bluetooth service. No switch state is kept here,
 * so a click usually ends by running the reader again and answers what that finds, not what was
 * asked for.
 */
#include "core/quickactions/Switches.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/common/ProductInfo.h"
#include "core/common/PropertyList.h"
#include "core/quickactions/KeepAwake.h"
#include "core/quickactions/SwitchCommands.h"
#include "core/quickactions/Texts.h"
#include "platform/Bluetooth.h"
#include "platform/DirectoryReader.h"
#include "platform/Environment.h"
#include "platform/Resources.h"
#include "platform/UserDefaults.h"

namespace mm {

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The cast to unsigned char is needed: std::tolower is undefined for negative values, which bytes
// above 0x7F are where char is signed.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The stored do-not-disturb preferences; nullopt when the file is missing or holds no dictionary.
std::optional<plist::Dictionary> doNotDisturbPreferences() {
    auto value = plist::readFile(doNotDisturbFile());
    if (!value || !value->asDictionary()) return std::nullopt;
    return *value->asDictionary();
}

// Takes a boolean or an integer, so true and 1 both mean on. A missing key, or a value of another
// kind, means off.
bool storedDoNotDisturb(const std::optional<plist::Dictionary>& preferences) {
    if (!preferences) return false;
    auto found = preferences->find("doNotDisturb");
    if (found == preferences->end()) return false;
    if (const bool* b = found->second.asBool()) return *b;
    return found->second.integerValue().value_or(0) != 0;
}

// Runs a tool of the application's resources; a missing one is logged and nothing runs.
void runResourceTool(const char* name, std::vector<std::string> arguments) {
    const auto path = platform::resourcePath(name, "");
    if (!path) {
        logLine(format(quickactionstexts::kLogNoTool, name));
        return;
    }
    // run() expects the program as argv[0], so {"-p", "1"} becomes {path, "-p", "1"}.
    arguments.insert(arguments.begin(), *path);
    switchCommands().run(arguments);
}

// FALSE means the icons are hidden now, so it leads to the show command. Anything else, such as
// the error text for a key that was never set, leads to the hide command.
void but_1Actton() {
    const std::string output = runShell(quickactionstexts::kReadCreateDesktop).output;
    logDebug(format(quickactionstexts::kLogDesktopRead, output.c_str()));
    runShell(contains(output, "FALSE") ? quickactionstexts::kShowDesktopIcons
                                       : quickactionstexts::kHideDesktopIcons);
}

// The appearance is read while the argument list is built, and the script asks for the opposite.
void but_2Actton() {
    switchCommands().run({"/usr/bin/osascript", "-e",
                          getDarkMode() ? quickactionstexts::kDarkModeOff : quickactionstexts::kDarkModeOn});
}

// The test is the other way round from switch 1: TRUE means shown, so a key that was never set
// leads to showing the files.
void but_3Actton() {
    const std::string output = runShell(quickactionstexts::kReadShowAllFiles).output;
    runShell(contains(output, "TRUE") ? quickactionstexts::kHideAllFiles : quickactionstexts::kShowAllFiles);
}

void but_6Actton() {
    // A missing file, an empty dictionary and a flag that is set all take the off branch. The on
    // commands run only when the file holds something and its flag is off.
    const auto preferences = doNotDisturbPreferences();
    if (!preferences || preferences->empty() || storedDoNotDisturb(preferences)) {
        runShell(quickactionstexts::kDoNotDisturbOff);
        return;
    }
    // Flag and date are both written before the notification centre is killed, so that it finds
    // them when it starts again.
    runShell(quickactionstexts::kDoNotDisturbOn);
    runShell(quickactionstexts::kDoNotDisturbDate);
    runShell(quickactionstexts::kRestartNotificationCenter);
}

// Reads the stored flag before changing it: on sends "0" and leaves false, off sends "50" and ends
// with true. The tool's result is not looked at, so the flag records the last request.
void but_7Action() {
    const bool wasOn = getIsOpenNight();
    runResourceTool("nightshift-helper", {wasOn ? "0" : "50"});
    ProductInfo::writeKey(ProductInfo::kOpenNight, plist::Value(false), false);
    if (!wasOn) ProductInfo::writeKey(ProductInfo::kOpenNight, plist::Value(true), false);
}

}  // namespace

// The system version is one number, 1014 for 10.14. Indexes other than 7 answer true without a
// range check.
bool switchAvailable(int index) {
    return index != 7 || CommUti::getSystemVersion() >= 1014;
}

std::string doNotDisturbFile() {
    const std::string folder = platform::environment().home() + "/Library/Preferences/ByHost";
    std::vector<std::string> matching;
    const platform::DirectoryReader& reader = platform::directoryReader();
    platform::UniqueFd opened = reader.openFolder(folder, false);
    platform::Listing listing;
    // A folder that cannot be opened leaves the listing empty, and the folder's own path is
    // answered.
    if (opened.get() >= 0) reader.readFolder(opened.get(), listing);
    for (const auto& entry : listing.entries) {
        if (listing.name(entry).find("com.apple.notificationcenterui") != std::string_view::npos)
            matching.emplace_back(listing.name(entry));
    }
    if (matching.empty()) return folder;
    // Listing order is the file system's own; the names in order make "the last one" the same every time.
    return folder + "/" + *std::max_element(matching.begin(), matching.end());
}

bool getShowDesktopIcon() {
    return contains(runShell(quickactionstexts::kReadCreateDesktop).output, "FALSE");
}

// Compared in lower case, so "Dark" matches; a missing key means the light appearance.
bool getDarkMode() {
    const auto style = platform::userDefaults().stringForKey("AppleInterfaceStyle");
    return style && lowered(*style) == "dark";
}

bool getShowAllFiles() {
    return contains(runShell(quickactionstexts::kReadShowAllFiles).output, "TRUE");
}

// Both sources are read on each call and the version picks one: below 10.15 the stored file, from
// 10.15 the command's output, where a "1" anywhere counts as on.
bool getDoNotDisturb() {
    const bool stored = storedDoNotDisturb(doNotDisturbPreferences());
    const std::string output = runShell(quickactionstexts::kReadDoNotDisturb).output;
    logDebug(format(quickactionstexts::kLogDoNotDisturb, output.c_str()));
    return CommUti::getSystemVersion() < 1015 ? stored : contains(output, "1");
}

bool getIsOpenNight() {
    const auto flag = ProductInfo::value(ProductInfo::kOpenNight);
    // A missing key and a value that is not a boolean both give a null pointer, which reads as
    // off.
    const bool* on = flag ? flag->asBool() : nullptr;
    return on && *on;
}

// The test is for the absence of "0": the output "1" reads as hidden, and so does empty output.
bool getDockHide() {
    const std::string output = runShell(quickactionstexts::kReadDockHide).output;
    logDebug(output.empty() ? std::string(quickactionstexts::kLogDockNoOutput)
                            : format(quickactionstexts::kLogDock, output.c_str()));
    return !contains(output, "0");
}

bool getBuleIsOpen() {
    // A power state that cannot be told counts as off.
    const bool on = platform::bluetoothPower().powered().value_or(false);
    logDebug(format(quickactionstexts::kLogBluetooth, on ? 1 : 0));
    return on;
}

bool readSwitch(int index) {
    switch (index) {
        case 1: return getShowDesktopIcon();
        case 2: return getDarkMode();
        case 3: return getShowAllFiles();
        case 5: return keepAwake();
        case 6: return getDoNotDisturb();
        case 7: return switchAvailable(7) && getIsOpenNight();
        case 8: return getDockHide();
        case 9: return getBuleIsOpen();
        default: return false;
    }
}

// Only 8 and 9 go by `shownOn`: when shown on, 8 runs the show command and 9 passes "-p" "0". The
// other toggles read their state at the click. An unknown index runs nothing and answers false.
bool clickSwitch(int index, bool shownOn) {
    switch (index) {
        case 1: but_1Actton(); break;
        case 2: but_2Actton(); break;
        case 3: but_3Actton(); break;
        case 4:
            runShell(quickactionstexts::kScreenSaver);
            break;
        // Returns directly, since enablePowerSave already answers the flag as it ended up.
        case 5: return enablePowerSave(!keepAwake());
        case 6: but_6Actton(); break;
        case 7:
            if (!switchAvailable(7)) return false;
            but_7Action();
            break;
        case 8:
            runShell(shownOn ? quickactionstexts::kDockShow : quickactionstexts::kDockHide);
            break;
        case 9: runResourceTool("blueutil", {"-p", shownOn ? "0" : "1"}); break;
        default: return false;
    }
    return readSwitch(index);
}

}  // namespace mm
