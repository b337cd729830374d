#include "core/largefiles/NodeTreeOperator.h"

#include <algorithm>
#include <cstring>

#include "core/common/Log.h"
#include "core/largefiles/Progress.h"

namespace mm {

NodeTreeOperator::NodeTreeOperator(FileNode* top, unsigned workers)
    : top_(top), workers_(workers ? workers : platform::directoryReader().availableProcessors()) {
    for (unsigned i = 0; i < workers_; ++i) perWorker_.push_back(std::make_unique<Worker>());
}

NodeTreeOperator::~NodeTreeOperator() = default;

void NodeTreeOperator::walk(std::stop_token stop) {
    stop_ = stop;
    platform::WalkPolicy policy;
    policy.statFolders = false;  // a folder's own length is not shown: its status is not needed
    policy.threads = workers_;
    Building& top = startBuilding(0, top_);
    const auto result =
        platform::directoryReader().walk(std::string(top_->name()), policy, *this, stop, &top);
    if (!result.rootEntered) {
        // Unreadable or gone since it was chosen: the folder stays empty, and counts as done.
        publish({.folder = top_, .listed = 0, .done = true});
    }
}

std::vector<Publication> NodeTreeOperator::takePublished() {
    std::vector<Publication> taken;
    std::lock_guard guard(lock_);
    taken.swap(published_);
    told_ = false;
    return taken;
}

std::vector<FileNode*> NodeTreeOperator::orderedChildren(FileNode& folder) {
    std::vector<FileNode*> list;
    folder.forEachChild([&](FileNode* child) { list.push_back(child); });
    rootArrSortWithRootArr(list);
    return list;
}

void NodeTreeOperator::rootArrSortWithRootArr(std::vector<FileNode*>& list) {
    std::sort(list.begin(), list.end(), isOrderedBefore);
}

NodeTreeOperator::Building& NodeTreeOperator::startBuilding(unsigned worker, FileNode* node) {
    // Kept until the scan ends: a stopped walk does not tell which folders it left unfinished.
    return perWorker_[worker]->building.emplace_back(Building{.node = node});
}

platform::Descend NodeTreeOperator::visit(const platform::WalkFolder& folder,
                                          const platform::WalkEntry& entry) {
    Progress::shareInit().isPause(stop_);
    auto& b = *static_cast<Building*>(folder.cookie);
    const bool isFolder = entry.stat.isFolder();
    FileNode* node = perWorker_[folder.worker]->arena.make(b.node, b.read++, isFolder, entry.name);
    node->setNextSibling(b.head);
    b.head = node;
    if (!b.tail) b.tail = node;
    platform::Descend answer;
    if (isFolder) {
        answer = {true, &startBuilding(folder.worker, node)};
    } else {
        node->size = entry.stat.size;
        b.bytes += entry.stat.size;
        ++b.files;
    }
    if (++b.count >= kChunkEntries)
        flush(b, b.node == top_ ? static_cast<int64_t>(folder.entries) : -1, false);
    return answer;
}

void NodeTreeOperator::folderListed(const platform::WalkFolder& folder) {
    auto& b = *static_cast<Building*>(folder.cookie);
    // The top's count is what was made: an entry gone before its visit is not waited for.
    flush(b, b.node == top_ ? static_cast<int64_t>(b.read) : -1, false);
}

void NodeTreeOperator::folderDone(const platform::WalkFolder& folder) {
    publish({.folder = static_cast<Building*>(folder.cookie)->node, .done = true});
}

void NodeTreeOperator::readBrokenOff(const platform::WalkFolder& folder, int error) {
    // What could be read is shown; the folder is done as usual.
    logDebug(folder.path + ": " + std::strerror(error));
    std::lock_guard guard(lock_);
    unreadable_.push_back({folder.path, error});
}

void NodeTreeOperator::unreadable(const std::string& path, int error, void* cookie) {
    // Shown as an empty folder.
    logDebug(path + ": " + std::strerror(error));
    {
        std::lock_guard guard(lock_);
        unreadable_.push_back({path, error});
    }
    publish({.folder = static_cast<Building*>(cookie)->node, .done = true});
}

std::vector<NodeTreeOperator::Unreadable> NodeTreeOperator::unreadableFolders() const {
    std::lock_guard guard(lock_);
    return unreadable_;
}

void NodeTreeOperator::notEntered(const std::string&, platform::NotEntered, void* cookie) {
    // A kernel view reached from the chosen folder (processes, devices, ...), or a folder swapped meanwhile:
    // shown as an empty folder.
    publish({.folder = static_cast<Building*>(cookie)->node, .done = true});
}

void NodeTreeOperator::flush(Building& b, int64_t listed, bool done) {
    if (!b.head && listed < 0 && !done) return;
    publish({b.node, b.head, b.tail, b.bytes, b.files, listed, done});
    b.head = b.tail = nullptr;
    b.bytes = 0;
    b.files = 0;
    b.count = 0;
}

void NodeTreeOperator::publish(const Publication& change) {
    bool tell = false;
    {
        std::lock_guard guard(lock_);
        published_.push_back(change);
        tell = !std::exchange(told_, true);
    }
    if (tell && changed_) changed_();
}

}  // namespace mm
