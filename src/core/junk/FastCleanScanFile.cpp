#include "core/junk/FastCleanScanFile.h"

#include <set>

#include "core/common/CommUti.h"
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

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

// The state of one scan: what has been listed so far, so overlapping sources list nothing twice.
class FastCleanScanFile::ScanRun {
  public:
    ScanRun(Listener listener, std::stop_token stop)
        : listener_(std::move(listener)),
          stop_(std::move(stop)),
          deviceBackups_(normalized(platform::environment().home() + kDeviceBackups)) {}

    bool stopped() const { return stop_.stop_requested(); }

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
            case JunkLocation::Kind::Folder:
                if (location.path.rfind('.', 0) == 0 || isRunningApp(location.path)) return;
                // A running application's own entry (its cache folder, say) is left to it.
                listFolder(index, location, location.path, false, category, total);
                break;
            case JunkLocation::Kind::EntriesOf:
                listFolder(index, location, withoutSlash(location.path), true, category, total);
                break;
            case JunkLocation::Kind::File: {
                const size_t slash = location.path.rfind('/');
                if (slash == std::string::npos) return;
                auto folder = openBeneath(location.anchor, location.path.substr(0, slash));
                if (!folder) return;
                const std::string name = location.path.substr(slash + 1);
                auto stat = platform::directoryReader().statAt(folder->fd.get(), name.c_str(), false);
                if (!stat || stat->isFolder()) return;
                addItem(index, location.path, name, *stat, *folder, location.anchor, category, total);
                break;
            }
        }
    }

    void category(int index) {
        if (listener_.delegate) {
            dispatch::main(listener_.receiver,
                           [delegate = listener_.delegate, index] { delegate->getProgress(index); });
        }
    }

  private:
    bool isRunningApp(const std::string& name) const { return runningIds_.count(name) > 0; }

    // Every entry of the location's folder becomes an item, links as links; the folder itself and the
    // folders on the way to it are entered only as real folders.
    void listFolder(int index, const JunkLocation& location, const std::string& folderText, bool skipHidden,
                    TCTreeNode& category, uint64_t& total) {
        auto folder = openBeneath(location.anchor, folderText);
        if (!folder) return;
        if (location.owner && folder->stat.owner != *location.owner) return;
        for (const auto& entry : entriesOf(*folder)) {
            if (stopped()) return;
            if ((skipHidden && entry.name.front() == '.') || isRunningApp(entry.name)) continue;
            addItem(index, folderText + "/" + entry.name, entry.name, entry.stat, *folder, location.anchor,
                    category, total);
        }
    }

    // Whether the item is, lies inside or holds an item already listed in this scan: by its path, and
    // by file identity for the same folder reached under another name.
    bool overlapsListed(const std::string& key, const FileId& id, const BeneathFolder& folder) const {
        if (listedIds_.count(id) || aboveListed_.count(id)) return true;
        for (const auto& above : folder.chain) {
            if (listedIds_.count(above)) return true;
        }
        if (listed_.count(key)) return true;
        for (size_t slash = key.find('/', 1); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            if (listed_.count(key.substr(0, slash))) return true;
        }
        auto below = listed_.lower_bound(key + "/");
        return below != listed_.end() && isInside(*below, key);
    }

    void addItem(int index, const std::string& path, const std::string& name, const platform::EntryStat& stat,
                 const BeneathFolder& folder, const std::string& anchor, TCTreeNode& category,
                 uint64_t& total) {
        const std::string key = normalized(path);
        const FileId id = idOf(stat);
        if (overlapsListed(key, id, folder)) return;
        listed_.insert(key);
        listedIds_.insert(id);
        aboveListed_.insert(folder.chain.begin(), folder.chain.end());
        const uint64_t bytes = CommUti::sizeOfFileRef(path);  // a link counts with its own length
        auto item = std::make_shared<TCTreeNode>();
        item->path = path;
        item->beneath = anchor;
        item->size = CommUti::convertVolSpace(bytes);
        item->title = name;
        // Trash and Xcode items, and device backups, wait for the user to choose them.
        item->selectState = index >= junktexts::kTrashCategory || isInside(key, deviceBackups_) ? 0 : 1;
        item->image = ImageRef::fileIcon(path);
        category.children.push_back(path);
        category.detailChildren.push_back(std::move(item));
        total += bytes;
        if (listener_.delegate) {
            dispatch::main(listener_.receiver,
                           [delegate = listener_.delegate, path] { delegate->getPath(path); });
        }
    }

    const Listener listener_;
    const std::stop_token stop_;
    const std::string deviceBackups_;
    std::set<std::string> listed_;
    std::set<FileId> listedIds_;
    std::set<FileId> aboveListed_;  // the folders holding listed items
    std::set<std::string> runningIds_;
};

FastCleanScanFile& FastCleanScanFile::shareInstall() {
    static FastCleanScanFile instance;
    return instance;
}

void FastCleanScanFile::setDelegate(FastCleanScanFileDelegate* delegate) {
    std::lock_guard guard(lock_);
    listener_ = {delegate, delegate ? delegate->receiver().token() : dispatch::Receiver::Token()};
}

std::vector<TCTreeNodeRef> FastCleanScanFile::beginScan(std::stop_token stop) {
    beStop = false;
    Listener listener;
    {
        std::lock_guard guard(lock_);
        listener = listener_;
    }
    ScanRun run(listener, stop);
    std::vector<TCTreeNodeRef> result;
    for (int i = 0; i < junktexts::kCategoryCount; ++i) {
        auto category = std::make_shared<TCTreeNode>();
        category->title = junktexts::kCategoryTitles[i];
        category->subTitle = junktexts::kCategoryDescriptions[i];
        category->image = ImageRef::named(junktexts::kCategoryIcons[i]);
        uint64_t total = 0;
        // A stop is looked at when a category starts: the current one finishes, the rest stay empty.
        if (!beStop && !run.stopped()) {
            std::vector<JunkLocation> locations;
            CommUti::folderPath(i, locations);
            run.beginCategory();
            for (const auto& location : locations) {
                if (run.stopped()) break;
                run.scanLocation(i, location, *category, total);
            }
        }
        category->size = CommUti::convertVolSpace(total);
        result.push_back(std::move(category));
        run.category(i);
    }
    return result;
}

std::vector<std::string> FastCleanScanFile::getName() {
    return {std::begin(junktexts::kCategoryTitles), std::end(junktexts::kCategoryTitles)};
}

std::vector<std::string> FastCleanScanFile::subName() {
    return {std::begin(junktexts::kCategoryDescriptions), std::end(junktexts::kCategoryDescriptions)};
}

std::vector<std::string> FastCleanScanFile::getIcon() {
    return {std::begin(junktexts::kCategoryIcons), std::end(junktexts::kCategoryIcons)};
}

}  // namespace mm
