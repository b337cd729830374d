#include "core/junk/FastCleanScanFile.h"

#include <set>

#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/junk/FolderEntries.h"
#include "core/junk/Texts.h"
#include "platform/Environment.h"
#include "platform/Workspace.h"

namespace mm {

namespace {

// Device backups are the user's data, not junk: listed, but never ticked for removal by default.
constexpr const char* kDeviceBackups = "/Library/Application Support/MobileSync/Backup";

// One spelling per path ("a//b/" and "a/b" are the same item).
std::string normalized(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool isInside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

// The state of one scan: what has been listed so far, so overlapping sources list nothing twice.
class FastCleanScanFile::ScanRun {
  public:
    explicit ScanRun(FastCleanScanFileDelegate* delegate)
        : delegate_(delegate), deviceBackups_(normalized(platform::environment().home() + kDeviceBackups)) {}

    // The running applications are asked once per category, not once per entry: listing them means
    // reading every process, and a caches folder may hold thousands of entries.
    void beginCategory() {
        runningIds_.clear();
        for (const auto& app : platform::workspace().runningApplications()) {
            if (!app.bundleIdentifier.empty()) runningIds_.insert(app.bundleIdentifier);
        }
    }

    void scanLocation(int index, const JunkLocation& location, TCTreeNode& category, uint64_t& total) {
        switch (location.kind) {
            case JunkLocation::Kind::Folder: {
                const std::string& folder = location.path;
                if (folder.rfind('.', 0) == 0 || isRunningApp(folder)) return;
                // A running application's own entry (its cache folder, say) is left to it.
                for (const auto& name : junk::entryNames(folder)) {
                    if (!isRunningApp(name)) addItem(index, folder + "/" + name, name, category, total);
                }
                break;
            }
            case JunkLocation::Kind::EntriesOf: {
                if (!junk::isFolder(location.path)) return;
                std::string folder = location.path;
                while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
                for (const auto& name : junk::entryNames(folder)) {
                    if (name.front() == '.' || isRunningApp(name)) continue;
                    addItem(index, folder + "/" + name, name, category, total);
                }
                break;
            }
            case JunkLocation::Kind::File: {
                if (!junk::isFile(location.path)) return;
                const size_t slash = location.path.rfind('/');
                addItem(index, location.path, location.path.substr(slash + 1), category, total);
                break;
            }
        }
    }

  private:
    bool isRunningApp(const std::string& name) const { return runningIds_.count(name) > 0; }

    // Whether `key` equals, lies inside or contains an item already listed in this scan.
    bool overlapsListed(const std::string& key) const {
        if (listed_.count(key)) return true;
        for (size_t slash = key.find('/', 1); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            if (listed_.count(key.substr(0, slash))) return true;
        }
        auto below = listed_.lower_bound(key + "/");
        return below != listed_.end() && isInside(*below, key);
    }

    void addItem(int index, const std::string& path, const std::string& name, TCTreeNode& category,
                 uint64_t& total) {
        const std::string key = normalized(path);
        if (overlapsListed(key)) return;
        listed_.insert(key);
        const uint64_t bytes = CommUti::sizeOfFileRef(path);
        auto item = std::make_shared<TCTreeNode>();
        item->path = path;
        item->size = CommUti::convertVolSpace(bytes);
        item->title = name;
        // Trash and Xcode items, and device backups, wait for the user to choose them.
        item->selectState = index >= junk::texts::kTrashCategory || isInside(key, deviceBackups_) ? 0 : 1;
        item->image = ImageRef::fileIcon(path);
        category.children.push_back(path);
        category.detailChildren.push_back(std::move(item));
        total += bytes;
        if (delegate_) dispatch::main([delegate = delegate_, path] { delegate->getPath(path); });
    }

    FastCleanScanFileDelegate* delegate_;
    std::string deviceBackups_;
    std::set<std::string> listed_;
    std::set<std::string> runningIds_;
};

FastCleanScanFile& FastCleanScanFile::shareInstall() {
    static FastCleanScanFile instance;
    return instance;
}

void FastCleanScanFile::setDelegate(FastCleanScanFileDelegate* delegate) {
    delegate_ = delegate;
}

std::vector<TCTreeNodeRef> FastCleanScanFile::beginScan() {
    beStop = false;
    FastCleanScanFileDelegate* const delegate = delegate_;
    ScanRun run(delegate);
    std::vector<TCTreeNodeRef> result;
    for (int i = 0; i < junk::texts::kCategoryCount; ++i) {
        auto category = std::make_shared<TCTreeNode>();
        category->title = junk::texts::kCategoryTitles[i];
        category->subTitle = junk::texts::kCategoryDescriptions[i];
        category->image = ImageRef::named(junk::texts::kCategoryIcons[i]);
        uint64_t total = 0;
        // A stop is looked at when a category starts: the current one finishes, the rest stay empty.
        if (!beStop) {
            std::vector<JunkLocation> locations;
            CommUti::folderPath(i, locations);
            run.beginCategory();
            for (const auto& location : locations) run.scanLocation(i, location, *category, total);
        }
        category->size = CommUti::convertVolSpace(total);
        result.push_back(std::move(category));
        if (delegate) dispatch::main([delegate, i] { delegate->getProgress(i); });
    }
    return result;
}

std::vector<std::string> FastCleanScanFile::getName() {
    return {std::begin(junk::texts::kCategoryTitles), std::end(junk::texts::kCategoryTitles)};
}

std::vector<std::string> FastCleanScanFile::subName() {
    return {std::begin(junk::texts::kCategoryDescriptions), std::end(junk::texts::kCategoryDescriptions)};
}

std::vector<std::string> FastCleanScanFile::getIcon() {
    return {std::begin(junk::texts::kCategoryIcons), std::end(junk::texts::kCategoryIcons)};
}

}  // namespace mm
