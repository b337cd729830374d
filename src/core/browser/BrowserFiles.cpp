/*
 * Turns path templates into real paths, then lists, measures and removes what lies there for a
 * browser's items. A template gets the login name first and the root prefix last, and the
 * resulting path goes to the listing, size and delete helpers. The helpers that match on part of a
 * name list one folder level and hand each matching entry, joined to its folder, to the
 * single-path size or delete routine. A removal looks for mounts before it changes anything on
 * disk.
 */
#include "core/browser/BrowserFiles.h"

#include "core/common/CommUti.h"
#include "core/common/PathNames.h"
#include "core/removal/RemoveTree.h"
#include "platform/DirectoryReader.h"
#include "platform/Environment.h"
#include "platform/FileFacts.h"

namespace mm {

namespace {

// The length test keeps a lone "/" from shrinking to the empty string; "/a/b//" becomes "/a/b".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Whether removing `path` would reach into another file system: the item is a mount point, or a folder
// below it is one.
class MountFinder final : public platform::WalkVisitor {
  public:
    platform::Descend visit(const platform::WalkFolder&, const platform::WalkEntry& entry) override {
        // Descent is asked for at every folder; it is the walk's one-file-system policy that stops
        // at a mount, which then arrives in notEntered.
        return {entry.stat.isFolder(), nullptr};
    }
    void notEntered(const std::string&, platform::NotEntered why, void*) override {
        if (why == platform::NotEntered::OtherMount) found = true;
    }
    bool found = false;
};

bool reachesAnotherFileSystem(const std::string& path) {
    const auto& reader = platform::directoryReader();
    // A link is examined as itself, so a link to a mounted folder does not count as a folder and
    // the answer is false, as it is for a missing item.
    const auto item = reader.statPath(path, false);
    if (!item || !item->isFolder()) return false;
    const auto parent = reader.statPath(parentPath(path), true);
    // The walk starts at the item, so the item being a mount point has to be seen by comparing it
    // with its parent. The mount id catches a folder mounted from the same device, where the
    // device numbers are equal.
    if (parent && (parent->device != item->device || parent->mountId != item->mountId)) return true;
    platform::WalkPolicy policy;
    policy.oneFileSystem = true;
    policy.followRootLink = false;
    MountFinder finder;
    reader.walk(path, policy, finder);
    return finder.found;
}

}  // namespace

std::string userName() {
    return CommUti::userName();
}

std::string filledTemplate(const std::string& pathTemplate) {
    std::string path = pathTemplate;
    const std::string login = userName();
    // The search resumes behind the inserted name, so a login that itself held "%@" is not
    // expanded again and the loop ends.
    for (size_t at = path.find("%@"); at != std::string::npos; at = path.find("%@", at + login.size()))
        path.replace(at, 2, login);
    return path;
}

std::string itemPath(const std::string& pathTemplate) {
    return platform::environment().systemPath(filledTemplate(pathTemplate));
}

std::string fixedPath(const char* format) {
    std::string path = format;
    const size_t at = path.find("%s");
    // A plain text replacement of the first "%s", not a printf call: with login "ann",
    // "/Users/%s/Library/Safari" becomes "/Users/ann/Library/Safari" before the prefix is applied.
    if (at != std::string::npos) path.replace(at, 2, userName());
    return platform::environment().systemPath(path);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

uint64_t fileSizeWithPath(const std::string& path) {
    if (path.empty()) return 0;
    return CommUti::sizeOfFileRef(path);
}

std::vector<std::string> getAllFileWithPath(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty() || folder == " ") return names;
    const auto& reader = platform::directoryReader();
    const platform::UniqueFd fd = reader.openFolder(folder, true);
    if (!fd.valid()) return names;
    platform::Listing listing;
    reader.readFolder(fd.get(), listing);
    for (const auto& entry : listing.entries) names.emplace_back(listing.name(entry));
    return names;
}

std::string getDefaultWithPath(const std::string& folder) {
    if (folder.empty() || folder == " ") return {};
    const auto& reader = platform::directoryReader();
    const platform::UniqueFd fd = reader.openFolder(folder, true);
    if (!fd.valid()) return {};
    platform::Listing listing;
    reader.readFolder(fd.get(), listing);
    std::string found;
    for (const auto& entry : listing.entries) {
        const std::string_view name = listing.name(entry);
        if (!name.ends_with(".default")) continue;
        // A profile reached through a link would carry the clean out of the profiles folder.
        const auto st = reader.statAt(fd.get(), listing.cName(entry), false);
        if (st && st->isFolder()) found = std::string(name);
    }
    // No slash is inserted, so `folder` must end with one: "/p/" and "x.default" give
    // "/p/x.default".
    return found.empty() ? std::string() : folder + found;
}

uint64_t sizeOfEntriesContaining(const std::string& folder, const std::string& part) {
    uint64_t total = 0;
    for (const auto& name : getAllFileWithPath(folder)) {
        // The match is case-sensitive and may sit anywhere in the name; a matching folder adds its
        // whole content.
        if (name.find(part) != std::string::npos) total += fileSizeWithPath(joinPath(folder, name));
    }
    return total;
}

bool browserFileExists(const std::string& path) {
    return !path.empty() && pathExists(path);
}

bool deleteFileWithPath(const std::string& path, const std::string& foundIn) {
    if (path.empty()) return true;
    if (!pathExists(path)) return true;
    // Comes before the immutable mark is cleared, so a refused item keeps its mark.
    if (reachesAnotherFileSystem(path)) return false;
    platform::clearImmutable(path);
    RemoveOptions options;
    options.beneath = withoutTrailingSlash(foundIn);
    return removeTree(withoutTrailingSlash(path), nullptr, options);
}

bool deleteFileWithPath(const std::string& path) {
    return deleteFileWithPath(path, parentPath(path));
}

bool deleteEntriesContaining(const std::string& folder, const std::string& part) {
    bool all = true;
    for (const auto& name : getAllFileWithPath(folder)) {
        // The delete stands left of `&&` so that it still runs after an earlier entry failed;
        // swapped, the first failure would skip the remaining entries.
        if (name.find(part) != std::string::npos) all = deleteFileWithPath(joinPath(folder, name), folder) && all;
    }
    return all;
}

}  // namespace mm
