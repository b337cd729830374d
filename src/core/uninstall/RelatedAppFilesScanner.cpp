/*
 * Builds the record of a bundle or file, and gathers the files that appear to belong to an
 * application. relatedFilesToApplicationAtPath takes a name and an identifier from the bundle's
 * dictionary, then runs one search per library location. Each search ends in AddPathIfExists,
 * which lists a folder and keeps the entries whose names match. The searches share one
 * RelatedFileList, holding the records found, the identities already taken and the stop token.
 * Matching rests on names alone, so a record also says whether its match was loose.
 */
#include "core/uninstall/RelatedAppFilesScanner.h"

#include <algorithm>

#include "core/common/CommUti.h"
#include "core/uninstall/BundleInfo.h"
#include "core/uninstall/NameMatch.h"
#include "core/uninstall/Texts.h"
#include "platform/DirectoryReader.h"
#include "platform/Environment.h"

namespace mm {

namespace {

constexpr const char* kSystemPrefix = "com.apple.";

// The user's folder below the home, then the local domain's below the root, as the family asks.
std::vector<std::string> userAndLocal(const std::string& relative) {
    const auto& env = platform::environment();
    return {env.home() + "/" + relative, env.systemPath("/" + relative)};
}

std::string userOnly(const std::string& relative) {
    return platform::environment().home() + "/" + relative;
}

void searchFolders(RelatedFileList& result, const std::vector<std::string>& folders, const std::string& name,
                   const std::string& identifier) {
    // Each folder is listed twice, for the name and for the identifier. An entry that matches both
    // is taken once, by the name, and that match sets its isLooseMatch.
    for (const auto& folder : folders) {
        AddPathIfExists(result, folder, name);
        AddPathIfExists(result, folder, identifier);
    }
}

std::chrono::system_clock::time_point creationDate(const std::string& path) {
    // Links are not followed, so a link shows its own date and not its target's.
    const auto st = platform::directoryReader().statPath(path, false);
    if (!st) return std::chrono::system_clock::now();
    // Where the file system keeps no creation date, the last change is the best date there is.
    const int64_t seconds = st->created != 0 ? st->created : st->modified;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

bool remember(RelatedFileList& result, const std::string& path) {
    const auto st = platform::directoryReader().statPath(path, false);
    if (!st) return false;  // gone since it was listed
    // Device and inode together identify a file whatever path led to it; insert reports false when
    // the pair is already there, so the caller skips it.
    return result.identities.insert({st->device, st->inode}).second;
}

}  // namespace

// Fills in everything but the size, which the two callers below set in their own ways. A bundle
// without a readable dictionary still gets a record, with no identifier or version.
AMAppItemRef RelatedAppFilesScanner::getAppItemWithFilePath(const std::string& path, int /*appFlag*/) {
    auto item = std::make_shared<AMAppItem>();
    item->path = path;
    item->image = ImageRef::fileIcon(path);
    item->name = bundleDisplayName(path);
    const auto info = readInfoDictionary(path);
    item->bundleID = stringValue(info, "CFBundleIdentifier");
    // rfind with position 0 tests only the start: "com.apple.Foo" is a system application,
    // "org.com.apple.Foo" is not. Without an identifier the answer is no.
    item->isSystemApp = item->bundleID && item->bundleID->rfind(kSystemPrefix, 0) == 0;
    item->isSystemAppStr = item->isSystemApp ? "YES" : "NO";
    item->bundleVersion = stringValue(info, "CFBundleShortVersionString");
    item->date = creationDate(path);
    return item;
}

AMAppItemRef RelatedAppFilesScanner::constructItem(const std::string& path, int appFlag) {
    auto item = getAppItemWithFilePath(path, appFlag);
    // A placeholder keeps the inventory quick, as measuring a bundle means going through all its
    // files.
    item->size = uninstalltexts::kNotMeasured;
    return item;
}

// Measures before it returns, so a large folder holds up the caller.
AMAppItemRef RelatedAppFilesScanner::aConstructItem(const std::string& path, int appFlag) {
    auto item = getAppItemWithFilePath(path, appFlag);
    item->size = getFileSizeItem(path);
    return item;
}

std::string RelatedAppFilesScanner::getFileSizeItem(const std::string& path) {
    // The size is kept as text; AppList turns it back into a number when it sorts.
    return CommUti::convertVolSpace(CommUti::sizeOfFileRef(path));
}

std::vector<AMAppItemRef> RelatedAppFilesScanner::relatedFilesToApplicationAtPath(const std::string& path,
                                                                                  std::stop_token stop) {
    RelatedFileList result;
    result.stop = std::move(stop);
    // The bundle itself is the first record, even when nothing else is found.
    result.items.push_back(aConstructItem(path, 0));
    // Without this, an application lying in Downloads would be found again by that search and
    // listed twice.
    remember(result, path);
    const auto info = readInfoDictionary(path);
    std::string name = stringValue(info, "CFBundleName").value_or("");
    // The executable's name stands in when the bundle name is missing or empty.
    if (name.empty()) name = stringValue(info, "CFBundleExecutable").value_or("");
    // With no name, or no identifier below, the searches are skipped and the bundle stands alone.
    if (name.empty()) return result.items;
    const std::string identifier = stringValue(info, "CFBundleIdentifier").value_or("");
    if (identifier.empty() || identifier == " ") return result.items;
    // The order of these calls is the order of the result. After a stop request the remaining ones
    // add nothing, and the list holds what was found until then.
    GetPreferencePaths(result, name, identifier);
    GetCachePaths(result, name, identifier);
    GetLogPaths(result, name, identifier);
    GetSavedStatePaths(result, name, identifier);
    GetAppSupportPaths(result, name, identifier);
    GetDownloadPaths(result, name, identifier);
    GetGrowlPaths(result, name);
    return result.items;
}

void AddPathIfExists(RelatedFileList& result, const std::string& folder, const std::string& pattern) {
    if (result.stop.stop_requested()) return;
    const auto& reader = platform::directoryReader();
    // The standard folder itself resolves as usual; what is inside it is never followed.
    platform::UniqueFd fd = reader.openFolder(folder, true);
    // A library folder that does not exist adds nothing and is no error.
    if (!fd) return;
    platform::Listing listing;
    reader.readFolder(fd.get(), listing);  // what could be read of a folder that breaks off still counts
    std::vector<std::string> names;
    for (const auto& entry : listing.entries) names.emplace_back(listing.name(entry));
    // Sorted by name, the order the Mac's own file systems list a folder in.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        // Checked for each entry, because measuring a single match can take long.
        if (result.stop.stop_requested()) return;
        const NameMatch match = matchName(name, pattern);
        if (match == NameMatch::None) continue;
        const std::string path = folder + "/" + name;
        // Comes after the name test, so that only entries taken into the list use up an identity.
        if (!remember(result, path)) continue;
        auto item = RelatedAppFilesScanner::aConstructItem(path, 0);
        item->isLooseMatch = match == NameMatch::Loose;
        result.items.push_back(std::move(item));
    }
}

void GetPreferencePaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    searchFolders(result, userAndLocal("Library/Preferences"), name, identifier);
}

void GetCachePaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    searchFolders(result, userAndLocal("Library/Caches"), name, identifier);
}

void GetLogPaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    searchFolders(result, userAndLocal("Library/Logs"), name, identifier);
}

void GetSavedStatePaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    // Searched only below the home, as is Downloads; the other library folders are searched in the
    // local domain as well.
    searchFolders(result, {userOnly("Library/Saved Application State")}, name, identifier);
}

void GetAppSupportPaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    searchFolders(result, userAndLocal("Library/Application Support"), name, identifier);
}

void GetDownloadPaths(RelatedFileList& result, const std::string& name, const std::string& identifier) {
    searchFolders(result, {userOnly("Downloads")}, name, identifier);
}

void GetGrowlPaths(RelatedFileList& result, const std::string& name) {
    // AddPathIfExists does not look below the folder it is given, so the Application Support
    // search cannot reach these tickets. The pattern for "Foo" is "Foo.growlTicket"; the
    // identifier plays no part.
    AddPathIfExists(result, userOnly("Library/Application Support/Growl/Tickets"), name + ".growlTicket");
}

}  // namespace mm
