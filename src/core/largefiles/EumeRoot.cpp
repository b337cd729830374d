/*
 * Resolves the chosen path once, then runs a walk whose results reach the tree in two steps. A
 * tree operator exists only when the path names a folder; for a file or a missing path the walk,
 * apply and stop calls have nothing to do. The walking job publishes changes, and applyPublished,
 * called on the reading thread, links nodes, adds bytes and counts finished first-level entries
 * for getProgress. The lock guards only the walked flag; sizes, counters and links rely on being
 * touched by the reading thread alone.
 */
#include "core/largefiles/EumeRoot.h"

#include "platform/DirectoryReader.h"

namespace mm {

namespace {

// Keeps a lone slash, so "/data//" becomes "/data" while "///" becomes "/" and never an empty
// path.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

EumeRoot::EumeRoot(std::string rootPath, unsigned workers) {
    rootPath = withoutTrailingSlash(std::move(rootPath));
    const auto& reader = platform::directoryReader();
    auto st = reader.statPath(rootPath, false);
    // The folder the user chose is what a link there names.
    if (st && st->kind == platform::EntryKind::Link) {
        // A link whose target is missing or is no folder keeps its own facts and is handled as a
        // file below.
        if (auto target = reader.statPath(rootPath, true); target && target->isFolder()) st = target;
    }
    exists_ = st.has_value();
    if (!exists_) {
        top_ = arena_.make(nullptr, 0, true, rootPath, true);
        return;
    }
    if (!st->isFolder()) {
        // A chosen file: the top stands for its folder and holds it as the only entry.
        isFile_ = true;
        // "/tmp/a.bin" splits into "/tmp" and "a.bin", "/a.bin" into "/" and "a.bin", and a bare
        // "a.bin" gets "." as its folder.
        const size_t slash = rootPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : rootPath.substr(0, slash);
        const std::string name = slash == std::string::npos ? rootPath : rootPath.substr(slash + 1);
        top_ = arena_.make(nullptr, 0, true, folder, true);
        FileNode* file = arena_.make(top_, 0, false, name);
        file->size = st->size;
        top_->adoptChain(file, file);
        allFileCount = eumeFileCount = 1;
        return;
    }
    top_ = arena_.make(nullptr, 0, true, rootPath, true);
    treeOperator_ = std::make_unique<NodeTreeOperator>(top_, workers);
}

EumeRoot::~EumeRoot() {
    // The job's function uses this object's operator, lock and condition, so it has to end before
    // any of them is destroyed.
    walk_.stop();
}

void EumeRoot::start(std::function<void()> changed) {
    if (!treeOperator_) return;
    treeOperator_->setChangeHandler(std::move(changed));
    std::lock_guard guard(lock_);
    // Cleared before the job starts; otherwise a caller waiting right after the start could see
    // the initial true and return early. Without an operator the flag stays true, so waiting ends
    // at once.
    walked_ = false;
}

void EumeRoot::eumeAllRootFileNodeWithRootArr(std::function<void()> changed) {
    start(std::move(changed));
    if (!treeOperator_) return;
    walk_.start([this](std::stop_token stop) {
        treeOperator_->walk(stop);
        std::lock_guard guard(lock_);
        walked_ = true;
        walkedChanged_.notify_all();
    });
}

void EumeRoot::eumeAllRootFileNodeWithRootArr(std::function<void()> changed, const dispatch::Receiver& receiver,
                                              dispatch::Task walked) {
    start(std::move(changed));
    if (!treeOperator_) {
        // Nothing to walk, yet the caller still gets its end notice, through the main queue as
        // after a real walk.
        dispatch::main(receiver, std::move(walked));
        return;
    }
    walk_.start(
        [this](std::stop_token stop) {
            treeOperator_->walk(stop);
            // Set only after walk() has returned, and under the lock, so a waiter cannot miss the
            // change between its test and its sleep.
            std::lock_guard guard(lock_);
            walked_ = true;
            walkedChanged_.notify_all();
        },
        receiver, std::move(walked));
}

void EumeRoot::stopScan() {
    walk_.requestStop();
}

bool EumeRoot::isWalked() const {
    std::lock_guard guard(lock_);
    return walked_;
}

bool EumeRoot::waitUntilWalked(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return walkedChanged_.wait_for(guard, timeout, [&] { return walked_; });
}

float EumeRoot::getProgress() const {
    if (!exists_) return 0;
    if (isFile_) return 100;
    if (allFileCount == 0) return listed_ ? 100 : 0;  // read, and empty or unreadable
    // With 3 of 12 first-level entries finished this gives 25. The zero divisor is handled above.
    return static_cast<float>(eumeFileCount) * 100.0f / static_cast<float>(allFileCount);
}

bool EumeRoot::applyPublished() {
    if (!treeOperator_) return false;
    const auto changes = treeOperator_->takePublished();
    for (const auto& change : changes) apply(change);
    return !changes.empty();
}

// The order matters: children and bytes go in before completion, because complete() hands the
// folder's size to its father. A folder at 300 bytes whose last change brings 50 must pass on 350.
void EumeRoot::apply(const Publication& change) {
    FileNode* folder = change.folder;
    if (change.listed >= 0 && folder->isTop()) {
        allFileCount = static_cast<int32_t>(change.listed);
        listed_ = true;
    }
    if (change.head) {
        folder->adoptChain(change.head, change.tail);
        if (levels_) levels_->added(folder, change.head, change.tail);
    }
    // First-level files count as handled as soon as they are published; first-level folders are
    // counted in complete().
    if (folder->isTop()) eumeFileCount += static_cast<int32_t>(change.files);
    grow(folder, change.bytes);
    if (change.done) complete(folder);
}

void EumeRoot::complete(FileNode* folder) {
    if (folder->isTop()) {
        listed_ = true;
        return;
    }
    folder->setDone();
    // A detached folder adds nothing to its father, and detach() has already counted it if it was
    // first-level.
    if (folder->isDetached()) return;
    FileNode* father = folder->parentLink();
    if (father->isTop()) ++eumeFileCount;
    grow(father, folder->size);
}

void EumeRoot::grow(FileNode* node, uint64_t bytes) {
    if (bytes == 0) return;
    // Told before the change: the reader finds the node's place by the size it was ordered by.
    if (levels_) levels_->touched(node);
    node->size += bytes;
}

void EumeRoot::detach(FileNode* node) {
    // A second call must not count the same unfinished entry again.
    if (node->isDetached()) return;
    FileNode* father = node->parentLink();
    const bool unfinished = !node->isDone();
    if (levels_) levels_->touched(node);
    node->setDetached();
    // The walk below it no longer counts: its father no longer waits for it.
    if (unfinished && father->isTop()) ++eumeFileCount;
}

}  // namespace mm
