/*
 * Gathers facts about the user, the system version, running applications and the folders where
 * software sits, keeps font names, and probes the network. Apart from the symbolic link test,
 * which asks the file system directly, the functions go through the platform layer or ProductInfo
 * and hold no state of their own between calls. Each font setter shares its key with the matching
 * getter, and the numeric version is built on the lookup that splits it into parts.
 */
#include "core/common/CommUti.h"

#include <sys/stat.h>

#include <cstdlib>

#include "core/common/Log.h"
#include "core/common/ProductInfo.h"
#include "platform/Environment.h"
#include "platform/Network.h"
#include "platform/Workspace.h"

namespace mm {

namespace {

constexpr auto kNetworkProbeTimeout = std::chrono::seconds(5);
// Whatever the home page is, the probe holds no more of it than this.
constexpr size_t kNetworkProbeMaxBytes = size_t{16} << 20;
// What the version lookup reports when the version cannot be told (no system error code exists here).
constexpr long kVersionUnknown = -1;

// Folder names relative to a Library folder; pluginPaths joins each of them to both the home and
// the system Library.
const char* const kPluginFolders[] = {"Address Book Plug-Ins",
                                      "Contextual Menu Items",
                                      "Dictionaries",
                                      "iTunes",
                                      "Spotlight",
                                      "Screen Savers",
                                      "QuickLook",
                                      "QuickTime",
                                      "Internet Plug-Ins",
                                      "Safari"};

std::optional<std::string> fontName(const char* key) {
    return ProductInfo::stringValue(key);
}
void storeFontName(const char* key, const std::string& name) {
    ProductInfo::writeKey(key, plist::Value(name));
}

}  // namespace

std::string CommUti::userName() {
    return platform::environment().variable("USER").value_or("");
}

bool CommUti::isBelongRunningApp(std::string_view bundleIdentifier) {
    for (const auto& app : platform::workspace().runningApplications()) {
        if (app.bundleIdentifier == bundleIdentifier) return true;
    }
    return false;
}

// With no version to read, the fallback still fills the out-arguments, so a caller cannot tell it
// from a real 10.0.0 except by the log.
void CommUti::getSystemVersionMajor(int* major, int* minor, int* bugFix) {
    auto version = platform::environment().osVersion();
    if (!version) {
        logLine(format("Unable to obtain system version: %ld", kVersionUnknown));
        version = platform::OsVersion{10, 0, 0};
    }
    if (major) *major = version->major;
    if (minor) *minor = version->minor;
    if (bugFix) *bugFix = version->bugFix;
}

int CommUti::getSystemVersion() {
    int major = 0;
    int minor = 0;
    getSystemVersionMajor(&major, &minor, nullptr);
    // The minor number is padded to two digits so that results compare in version order: 10.9
    // gives "1009" and 1009, below 1015 for 10.15, where plain joining would give 109. An unknown
    // version comes out as 1000.
    const std::string minorText = minor < 10 ? format("0%u", unsigned(minor)) : format("%u", unsigned(minor));
    const std::string text = format("%u%s", unsigned(major), minorText.c_str());
    logLine(format("verSion----------%s", text.c_str()));
    return std::atoi(text.c_str());
}

std::vector<std::string> CommUti::applicationPaths() {
    const auto& env = platform::environment();
    return {env.home() + "/Applications", env.systemPath("/Applications"),
            env.systemPath("/Network/Applications"), env.systemPath("/Developer/Applications")};
}

std::vector<std::string> CommUti::widgetPaths() {
    const auto& env = platform::environment();
    return {env.home() + "/Library/Widgets", env.systemPath("/Library/Widgets")};
}

std::vector<std::string> CommUti::pluginPaths() {
    const auto& env = platform::environment();
    const std::string libraries[] = {env.home() + "/Library", env.systemPath("/Library")};
    std::vector<std::string> out;
    for (const auto& library : libraries) {
        for (const char* folder : kPluginFolders) out.push_back(library + "/" + folder);
    }
    // Input Methods is added in a second pass, so both of its paths end the list: ten home
    // folders, ten system folders, then these two, 22 in all.
    for (const auto& library : libraries) out.push_back(library + "/Input Methods");
    return out;
}

void CommUti::writLightFont(const std::string& fontName) {
    storeFontName(ProductInfo::kFontLight, fontName);
}
void CommUti::writRegularFont(const std::string& fontName) {
    storeFontName(ProductInfo::kFontRegular, fontName);
}
void CommUti::writBoldFont(const std::string& fontName) {
    storeFontName(ProductInfo::kFontBold, fontName);
}
std::optional<std::string> CommUti::getLightFontName() {
    return fontName(ProductInfo::kFontLight);
}
std::optional<std::string> CommUti::getRegularFontName() {
    return fontName(ProductInfo::kFontRegular);
}
std::optional<std::string> CommUti::getBoldFontName() {
    return fontName(ProductInfo::kFontBold);
}

// Without a home page address the answer is false and no request is made. Otherwise only whether
// the fetch yields a result counts and its content is dropped, so false does not tell a missing
// address from a failed or stopped probe.
bool CommUti::isCanBeUseNetWork(std::stop_token stop) {
    const auto homePage = ProductInfo::stringValue(ProductInfo::kHomePageURL);
    if (!homePage || homePage->empty()) return false;
    return platform::network()
        .fetch(*homePage, kNetworkProbeTimeout, kNetworkProbeMaxBytes, stop)
        .has_value();
}

bool isFileSymbolicLink(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself where stat would follow it, so a link whose target is gone
    // still answers true. A path that cannot be examined answers false.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace mm
