#include "core/largefiles/NodeTreeOperator.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "core/largefiles/Progress.h"

namespace mm::largefiles {

namespace {

// Open folders kept for the subfolders still waiting in the stack; beyond this a waiting folder is
// reopened from the top instead, so a huge tree never runs out of descriptors.
int folderBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
    const rlim_t half = limit.rlim_cur / 2;
    return static_cast<int>(std::clamp<rlim_t>(half, 16, 4096));
}

unsigned workerCount(unsigned asked) {
    if (asked > 0) return asked;
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

NodeTreeOperator::NodeTreeOperator(FileNode* top, unsigned workers)
    : top_(top), folderBudget_(folderBudget()) {
    for (unsigned i = 0; i < workerCount(workers); ++i) workers_.push_back(std::make_unique<Worker>());
}

NodeTreeOperator::~NodeTreeOperator() {
    stopScan();
    for (auto& thread : threads_) thread.join();
}

void NodeTreeOperator::start() {
    {
        std::lock_guard guard(lock_);
        stack_.push_back({top_, nullptr, nullptr});
        running_ = static_cast<unsigned>(workers_.size());
    }
    for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { run(*w); });
}

void NodeTreeOperator::stopScan() {
    isStopScan_.store(true);
    { std::lock_guard guard(lock_); }
    changed_.notify_all();
    Progress::shareInit().wakeAll();
}

bool NodeTreeOperator::waitUntilWalked(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return walked_.load(); });
}

std::vector<Publication> NodeTreeOperator::takePublished() {
    std::vector<Publication> taken;
    std::lock_guard guard(lock_);
    taken.swap(published_);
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

void NodeTreeOperator::run(Worker& worker) {
    WorkItem item;
    bool finishedOne = false;
    while (next(item, finishedOne)) {
        Progress::shareInit().isPause(isStopScan_);
        if (!stopRequested()) {
            if (item.chunk) {
                sizeChunk(worker, item.folder, item.fd, *item.chunk, 0, item.chunk->entries.size(), 0, -1);
            } else {
                walkFolder(worker, item);
            }
        }
        item = {};  // closes descriptors outside the lock
        finishedOne = true;
    }
}

bool NodeTreeOperator::next(WorkItem& item, bool finishedOne) {
    std::unique_lock guard(lock_);
    if (finishedOne) --busy_;
    changed_.wait(guard, [&] { return stopRequested() || !stack_.empty() || busy_ == 0; });
    if (stopRequested() || stack_.empty()) {
        if (--running_ == 0) walked_.store(true, std::memory_order_release);
        changed_.notify_all();
        return false;
    }
    item = std::move(stack_.back());
    stack_.pop_back();
    ++busy_;
    return true;
}

void NodeTreeOperator::walkFolder(Worker& worker, WorkItem& item) {
    FileNode* folder = item.folder;
    const int fd = openFolder(item);
    item.fd.reset();
    std::vector<FileNode*> none;
    if (fd < 0) {
        // Unreadable or vanished: the folder stays, empty, and counts as done.
        publish({.folder = folder, .listed = 0, .pendingDelta = -1}, nullptr, none);
        return;
    }
    auto dir = share(fd);
    if (folder->isTop()) {
        std::lock_guard guard(lock_);
        topFd_ = dir;
        topFileSystem_ = fileSystemType(fd);
    } else if (const long type = fileSystemType(fd); type != topFileSystem_ && isVirtualFileSystem(type)) {
        // e.g. /proc or /sys reached from "/": shown, but as an empty folder.
        publish({.folder = folder, .listed = 0, .pendingDelta = -1}, nullptr, none);
        return;
    }
    Listing& listing = worker.listing;
    listing.clear();
    readFolder(fd, listing);
    const size_t count = listing.entries.size();
    if (count == 0) {
        publish({.folder = folder, .listed = 0, .pendingDelta = -1}, nullptr, none);
        return;
    }
    const size_t chunks = (count + kChunkEntries - 1) / kChunkEntries;
    if (chunks == 1) {
        sizeChunk(worker, folder, dir, listing, 0, count, 0, static_cast<int64_t>(count));
        return;
    }
    std::vector<WorkItem> handedOn;
    for (size_t c = 1; c < chunks; ++c) {
        auto part = std::make_unique<Listing>();
        for (size_t i = c * kChunkEntries; i < std::min(count, (c + 1) * kChunkEntries); ++i) {
            const auto& entry = listing.entries[i];
            part->add(listing.name(entry), entry.type, entry.readIndex);
        }
        handedOn.push_back({folder, dir, std::move(part)});
    }
    publish({.folder = folder,
             .listed = static_cast<int64_t>(count),
             .pendingDelta = static_cast<int32_t>(chunks) - 1},
            nullptr, none, std::move(handedOn));
    sizeChunk(worker, folder, dir, listing, 0, kChunkEntries, 0, -1);
}

void NodeTreeOperator::sizeChunk(Worker& worker, FileNode* folder, const std::shared_ptr<DirFd>& dir,
                                 const Listing& listing, size_t begin, size_t end, int32_t readDelta,
                                 int64_t listed) {
    Publication change{.folder = folder, .listed = listed};
    auto& subfolders = worker.subfolders;
    subfolders.clear();
    for (size_t i = begin; i < end; ++i) {
        Progress::shareInit().isPause(isStopScan_);
        if (stopRequested()) break;
        const auto& entry = listing.entries[i];
        const EntryInfo info = entryInfo(dir->get(), listing.names.data() + entry.nameOffset, entry.type);
        FileNode* node = worker.arena.make(folder, entry.readIndex, info.isDirectory, listing.name(entry));
        node->size = info.size;
        node->setNextSibling(change.head);
        change.head = node;
        if (!change.tail) change.tail = node;
        if (info.isDirectory) {
            subfolders.push_back(node);
        } else {
            change.bytes += info.size;
            ++change.files;
        }
    }
    change.pendingDelta = readDelta + static_cast<int32_t>(subfolders.size()) - 1;
    publish(change, dir, subfolders);
}

void NodeTreeOperator::publish(Publication change, const std::shared_ptr<DirFd>& dir,
                               std::vector<FileNode*>& subfolders, std::vector<WorkItem>&& chunks) {
    const bool keepOpen = dir && openFolders_.load(std::memory_order_relaxed) < folderBudget_;
    {
        std::lock_guard guard(lock_);
        published_.push_back(change);
        for (auto& chunk : chunks) stack_.push_back(std::move(chunk));
        for (FileNode* subfolder : subfolders)
            stack_.push_back({subfolder, keepOpen ? dir : nullptr, nullptr});
    }
    if (!chunks.empty() || !subfolders.empty()) changed_.notify_all();
}

int NodeTreeOperator::openFolder(WorkItem& item) {
    if (item.folder->isTop()) {
        return ::open(std::string(item.folder->name()).c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (item.fd) return openFolderAt(item.fd->get(), item.folder->name().data());
    return openFromTop(item.folder);
}

int NodeTreeOperator::openFromTop(const FileNode* folder) {
    std::vector<const FileNode*> chain;
    for (const FileNode* node = folder; !node->isTop(); node = node->parentLink()) chain.push_back(node);
    std::shared_ptr<DirFd> top;
    {
        std::lock_guard guard(lock_);
        top = topFd_;
    }
    if (!top) return -1;
    int fd = top->get();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const int inner = openFolderAt(fd, (*it)->name().data());
        if (fd != top->get()) ::close(fd);
        if (inner < 0) return -1;
        fd = inner;
    }
    return fd;
}

std::shared_ptr<DirFd> NodeTreeOperator::share(int fd) {
    openFolders_.fetch_add(1, std::memory_order_relaxed);
    return std::shared_ptr<DirFd>(new DirFd(fd), [this](DirFd* d) {
        delete d;
        openFolders_.fetch_sub(1, std::memory_order_relaxed);
    });
}

}  // namespace mm::largefiles
