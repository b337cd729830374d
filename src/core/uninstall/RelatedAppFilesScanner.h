#pragma once
// Builds the uninstaller's records from bundles on disk, and expands a bundle into the things that go
// with it: its preferences, caches, logs, saved window state, support folders, downloads and
// notification tickets, found by name directly inside the standard library folders. Lists only; nothing
// is removed here.
#include <cstdint>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/uninstall/AMAppItem.h"

namespace mm {

// The expansion of one bundle: the bundle first, then its related entries in search order. An entry
// reached twice (by both patterns, or under two names) is listed once.
struct RelatedFileList {
    std::vector<AMAppItemRef> items;
    std::set<std::pair<uint64_t, uint64_t>> identities;  // device and inode of each entry listed
    std::stop_token stop;                                // a stopped expansion lists nothing more
};

class RelatedAppFilesScanner {
  public:
    // A record with every field but the size filled in. The flag is accepted and not used.
    static AMAppItemRef getAppItemWithFilePath(const std::string& path, int appFlag);
    // The same with the size "0KB" (the size is measured later, when the row is shown).
    static AMAppItemRef constructItem(const std::string& path, int appFlag);
    // The same with the size measured at once.
    static AMAppItemRef aConstructItem(const std::string& path, int appFlag);
    // The size text of a file or folder tree, links not followed.
    static std::string getFileSizeItem(const std::string& path);

    // The bundle and its related entries. Without a usable name or identifier, the bundle alone.
    // Returns once every size is measured; a stop request ends the search early.
    static std::vector<AMAppItemRef> relatedFilesToApplicationAtPath(const std::string& path,
                                                                     std::stop_token stop = {});
};

// Appends a record for each entry of `folder` whose name begins with `pattern` (or with the pattern
// without its spaces), case ignored; entries are not descended into. A missing or unreadable folder
// adds nothing.
void AddPathIfExists(RelatedFileList& result, const std::string& folder, const std::string& pattern);

// The seven families, in the order the expansion runs them.
void GetPreferencePaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetCachePaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetLogPaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetSavedStatePaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetAppSupportPaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetDownloadPaths(RelatedFileList& result, const std::string& name, const std::string& identifier);
void GetGrowlPaths(RelatedFileList& result, const std::string& name);

}  // namespace mm
