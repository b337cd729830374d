/*
 * Turns a category index into an ordered list of places to look, without collecting the junk items
 * themselves. Fixed path texts are mapped through the environment's home or system root and added
 * whether or not they exist. Other places depend on the disk, so building a list can read folders
 * and the mount table. The anchor is normally worked out from the path text; a volume's trash is
 * given its own anchor and an owner instead. The caller's list is only appended to.
 */
#include "core/junk/JunkLocations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/junk/FolderEntries.h"
#include "core/junk/TCDiskVolums.h"
#include "core/junk/Texts.h"
#include "platform/Environment.h"

namespace mm::CommUti {

namespace {

using Kind = JunkLocation::Kind;

// Some of these paths end in a slash and some do not; openBeneath skips runs of slashes, so both
// forms open the same folder.
const char* const kSystemEntrySources[] = {"/private/var/folders/bh/", "/private/var/log/asl/",
                                           "/Library/Logs/DiagnosticReports/", "/Library/Logs/CreativeCloud/",
                                           "/Library/Logs/Adobe/"};
const char* const kSystemLateEntrySources[] = {"/private/var/log", "/private/var/db/diagnostic"};

const char* const kApplicationEntrySources[] = {
    "~/Library/Logs/JetBrains/",
    "~/Library/Application Support/Adobe/CommonMedia Cache Files/",
    "~/Library/Application Support/Google/Chrome/Default/Application Cache/",
    "~/Music/iTunes/iTunes Media/Mobile Applications/",
    "~/Library/Application Support/MobileSync/Backup/",
    "~/Dropbox/.dropbox.cache/",
    // Steam
    "~/Library/Application Support/Steam/appcache/",
    "~/Library/Application Support/Steam/depotcache/",
    "~/Library/Application Support/Steam/logs/",
    "~/Library/Application Support/Steam/steamapps/shadercache/",
    "~/Library/Application Support/Steam/steamapps/temp/",
    "~/Library/Application Support/Steam/steamapps/download/",
    // Teams
    "~/Library/Application Support/Microsoft/Teams/IndexedDB",
    "~/Library/Application Support/Microsoft/Teams/Cache",
    "~/Library/Application Support/Microsoft/Teams/Application Cache",
    "~/Library/Application Support/Microsoft/Teams/Code Cache",
    "~/Library/Application Support/Microsoft/Teams/blob_storage",
    "~/Library/Application Support/Microsoft/Teams/databases",
    "~/Library/Application Support/Microsoft/Teams/gpucache",
    "~/Library/Application Support/Microsoft/Teams/Local Storage",
    "~/Library/Application Support/Microsoft/Teams/tmp",
    "~/Library/Application Support/Microsoft/Teams/watchdog",
};
const char* const kTeamsFolder = "~/Library/Application Support/Microsoft/Teams/";
const char* const kMinecraftEntrySources[] = {"~/Library/Application Support/minecraft/logs/",
                                              "~/Library/Application Support/minecraft/crash-reports/",
                                              "~/Library/Application Support/minecraft/webcache/",
                                              "~/Library/Application Support/minecraft/webcache2/"};
const char* const kMinecraftFolder = "~/Library/Application Support/minecraft/";
const char* const kMinecraftFiles[] = {"~/Library/Application Support/minecraft/launcher_cef_log.txt",
                                       "~/Library/Application Support/minecraft/.mixin.out"};
const char* const kLunarEntrySources[] = {"~/.lunarclient/game-cache/", "~/.lunarclient/launcher-cache/",
                                          "~/.lunarclient/logs/"};
const char* const kLunarOffline = "~/.lunarclient/offline/";
const char* const kLunarOfflineFiles = "~/.lunarclient/offline/files/";

// Each text is used as a format pattern by getXcodeJunks and must hold exactly one %s, for the
// user name.
const char* const kXcodeJunks[] = {"/Users/%s/Library/Developer/Xcode/DerivedData",
                                   "/Users/%s/Library/Developer/Xcode/Archives",
                                   "/Users/%s/Library/Developer/Xcode/Products/",
                                   "/Users/%s/Library/Developer/CoreSimulator/Devices/",
                                   "/Users/%s/Library/Developer/CoreSimulator/Caches",
                                   "/Users/%s/Library/Developer/Xcode/iOS DeviceSupport",
                                   "/Users/%s/Library/Developer/Xcode/iOS Device Logs",
                                   "/Users/%s/Library/Developer/XCPGDevices/"};

// A lone "/" is kept, so the root does not turn into an empty path.
std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Tells by text alone whether `path` is `folder` or lies below it; `folder` must come without a
// final slash. For "/Users/al", the path "/Users/alice" is refused because the character after the
// prefix is "i", not "/". The root needs its own branch: in "/Library" the character after "/" is
// "L", which would fail that test.
bool within(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path.rfind(folder, 0) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The home folder, the user's folder under /Users (the same on a Mac) and the system's root, in that
// order: the first that holds `path` is where it is reached from.
std::string anchorOf(const std::string& path) {
    const auto& env = platform::environment();
    const std::string users = mm::format("/Users/%s", userName().c_str());
    // The order matters: the root holds every absolute path, so if it came first the home folder
    // would never be chosen and the ban on links would also cover the way to the home folder.
    for (std::string anchor : {env.home(), env.systemPath(users), env.systemPath("/")}) {
        anchor = withoutSlash(anchor);
        if (!anchor.empty() && within(path, anchor)) return anchor;
    }
    return "/";
}

JunkLocation at(std::string path, Kind kind) {
    // The anchor is worked out before `path` is moved into the result; afterwards the text would
    // be gone. No owner is set, so these locations carry no ownership condition.
    std::string anchor = anchorOf(path);
    return {std::move(path), kind, std::move(anchor), std::nullopt};
}

std::string userLibrary() {
    return platform::environment().home() + "/Library";
}
std::string system(const char* path) {
    return platform::environment().systemPath(path);
}
std::string expanded(const char* path) {
    return platform::environment().expandTilde(path);
}

// Skips the location when an equal one is already listed. Equality covers kind, anchor and owner
// as well as the path text, so the same folder with another kind, or written with a final slash,
// counts as different. Later plain push_back calls are not checked.
void addOnce(std::vector<JunkLocation>& array, std::string path) {
    JunkLocation location = at(std::move(path), Kind::Folder);
    if (std::find(array.begin(), array.end(), location) == array.end()) array.push_back(std::move(location));
}

// The names inside `folder`; logs when a folder that exists cannot be read.
std::vector<std::string> entryNames(const std::string& folder, bool logFailure) {
    int error = 0;
    // The mm:: prefix is needed: inside this namespace the plain name finds this two-argument
    // helper, which hides the one from FolderEntries.
    std::vector<std::string> names = mm::entryNames(anchorOf(folder), folder, &error);
    // A folder that does not exist is normal for an application that was never installed, so
    // ENOENT is not logged.
    if (logFailure && error != 0 && error != ENOENT) {
        logLine(format(junktexts::kErrorReadingDirectory, std::strerror(error)));
    }
    return names;
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Takes the text after the last dot: "a.tar.gz" gives "gz". A name whose only dot comes first,
// such as ".mixin", has no extension, and neither has a name without a dot.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// Case matters and "logs" must appear in full: "old_logs.txt" and "watchdog.json" match, while
// "log.txt" and "logs.json" do not.
bool matchesFilePattern(const std::string& name) {
    const std::string ext = extensionOf(name);
    return (name.find("logs") != std::string::npos && ext == "txt") ||
           (name.find("watchdog") != std::string::npos && ext == "json");
}

// Only records the folder; its entries are not read here, unlike in addFilesOf, which lists the
// folder at once.
void addEntriesOf(std::vector<JunkLocation>& array, std::string folder) {
    array.push_back(at(std::move(folder), Kind::EntriesOf));
}

// The files of `folder` whose names match, each as one item.
template <class Match>
void addFilesOf(std::vector<JunkLocation>& array, const std::string& folder, Match match, bool logFailure) {
    for (const auto& name : entryNames(folder, logFailure)) {
        // `folder` may come with or without a final slash; withSlash makes sure exactly one is
        // added when it is missing, so the name is never glued to the folder's.
        if (match(name)) array.push_back(at(withSlash(folder) + name, Kind::File));
    }
}

// The order of these calls is the order of the locations in the list. The user's and the system's
// log folders go through addOnce, so they are not repeated if the list already holds them.
void systemJunk(std::vector<JunkLocation>& array) {
    addOnce(array, userLibrary() + "/Logs");
    array.push_back(at(system("/System/Library/Caches/"), Kind::Folder));
    for (const char* source : kSystemEntrySources) addEntriesOf(array, system(source));
    array.push_back(at(system("/Library/Logs/adobegc.log"), Kind::File));
    addEntriesOf(array, expanded("~/Library/Logs/CoreSimulator/"));
    for (const char* source : kSystemLateEntrySources) addEntriesOf(array, system(source));
    addOnce(array, system("/Library/Logs"));
    addOnce(array, system("/Library/Caches") + "/Logs");
}

// Goes two levels down: for every container it lists Data/Library/Caches, and each entry found
// there becomes a location of its own. The items are therefore what lies inside those entries, not
// the entries themselves. A container without a cache folder yields no names and adds nothing.
void containerCaches(std::vector<JunkLocation>& array) {
    const std::string containers = userLibrary() + "/Containers";
    for (const auto& container : entryNames(containers, false)) {
        const std::string caches =
            mm::format("%s/%s/Data/Library/Caches", containers.c_str(), container.c_str());
        for (const auto& entry : entryNames(caches, false)) {
            array.push_back(at(mm::format("%s/%s", caches.c_str(), entry.c_str()), Kind::Folder));
        }
    }
}

// Looks for a "Log" folder one level below the offline folder: for offline/a the location is
// offline/a/Log. Both levels must be real folders, so plain files and links are passed over.
void lunarClientLogs(std::vector<JunkLocation>& array) {
    const std::string offline = expanded(kLunarOffline);
    for (const auto& name : entryNames(offline, true)) {
        const std::string sub = withSlash(offline) + name;
        if (!mm::isFolder(anchorOf(sub), sub)) continue;
        const std::string log = mm::format("%s/Log", sub.c_str());
        if (mm::isFolder(anchorOf(log), log)) array.push_back(at(log, Kind::Folder));
    }
}

void applicationJunk(std::vector<JunkLocation>& array) {
    const std::string userCaches = userLibrary() + "/Caches";
    addEntriesOf(array, userCaches);
    array.push_back(at(userCaches, Kind::Folder));
    containerCaches(array);
    for (const char* source : kApplicationEntrySources) addEntriesOf(array, expanded(source));
    addFilesOf(array, expanded(kTeamsFolder), matchesFilePattern, false);
    for (const char* source : kMinecraftEntrySources) addEntriesOf(array, expanded(source));
    addFilesOf(
        array, expanded(kMinecraftFolder),
        [](const std::string& name) {
            // The length test keeps `size() - 4` from wrapping around on short names and leaves
            // out a file called just ".log". For "latest.log", 10 characters long, the comparison
            // starts at 6.
            return name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0;
        },
        true);
    for (const char* file : kMinecraftFiles) array.push_back(at(expanded(file), Kind::File));
    for (const char* source : kLunarEntrySources) addEntriesOf(array, expanded(source));
    lunarClientLogs(array);
    addEntriesOf(array, expanded(kLunarOfflineFiles));
}

}  // namespace

// The index is the category's position in the scan, so the case numbers must keep matching the
// order of the category names.
void folderPath(int index, std::vector<JunkLocation>& array) {
    switch (index) {
        case 0:
            systemJunk(array);
            break;
        case 1:
            applicationJunk(array);
            break;
        case 2:
            array.push_back(
                at(userLibrary() + "/Containers/com.apple.mail/Data/Library/Mail Downloads", Kind::Folder));
            break;
        case 3:
            trashPaths(array);
            break;
        case 4:
            cleanerxCode(array);
            break;
        default:
            break;
    }
}

void trashPaths(std::vector<JunkLocation>& array) {
    const uid_t uid = platform::environment().userId();
    // Held in a named variable because allDiskVolums returns a reference to the object's own list,
    // which must live as long as the loop.
    TCDiskVolums volumes;
    for (const auto& volume : volumes.allDiskVolums()) {
        // The test uses the mount point as the system reports it, while the path below uses the
        // mapped root folder. The startup volume at "/" is skipped here. With user id 501, a
        // volume rooted at "/Volumes/USB" gives "/Volumes/USB/.Trashes/501", anchored at the
        // volume's root.
        if (volume.volumeMountPoint.rfind("/Volumes", 0) != 0) continue;
        // Anyone may write a volume's ".Trashes": only a real folder of the user's inside it is the
        // user's trash, never a link planted there or a folder of someone else's.
        array.push_back({mm::format("%s/.Trashes/%d", volume.volRootDir.c_str(), static_cast<int>(uid)),
                         Kind::Folder, withoutSlash(volume.volRootDir), static_cast<uint32_t>(uid)});
    }
    array.push_back(at(platform::environment().home() + "/.Trash", Kind::Folder));
    // Built from the user name, not the home folder, so it can lie outside the home folder when
    // that is elsewhere; anchorOf tries the user's folder under /Users for such paths.
    const std::string cloud = mm::format("/Users/%s/Library/Mobile Documents/.Trash", userName().c_str());
    array.push_back(at(system(cloud.c_str()), Kind::Folder));
}

void cleanerxCode(std::vector<JunkLocation>& array) {
    for (auto& path : getXcodeJunks()) array.push_back(at(std::move(path), Kind::Folder));
}

// Fills the user name into each pattern first and maps the finished path afterwards, keeping the
// table's order and any final slash.
std::vector<std::string> getXcodeJunks() {
    std::vector<std::string> paths;
    const std::string user = userName();
    for (const char* pattern : kXcodeJunks) {
        const std::string path = mm::format(pattern, user.c_str());
        paths.push_back(system(path.c_str()));
    }
    return paths;
}

}  // namespace mm::CommUti
