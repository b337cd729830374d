#include "core/largefiles/EumeRoot.h"

#include <sys/stat.h>

namespace mm::largefiles {

namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

EumeRoot::EumeRoot(std::string rootPath, unsigned workers) {
    rootPath = withoutTrailingSlash(std::move(rootPath));
    struct stat st {};
    exists_ = ::lstat(rootPath.c_str(), &st) == 0;
    if (!exists_) {
        top_ = arena_.make(nullptr, 0, true, rootPath, true);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        // A chosen file: the top stands for its folder and holds it as the only entry.
        isFile_ = true;
        const size_t slash = rootPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : rootPath.substr(0, slash);
        const std::string name = slash == std::string::npos ? rootPath : rootPath.substr(slash + 1);
        top_ = arena_.make(nullptr, 0, true, folder, true);
        FileNode* file = arena_.make(top_, 0, false, name);
        file->size = static_cast<uint64_t>(st.st_size);
        top_->adoptChain(file, file);
        top_->pending = 0;
        allFileCount = eumeFileCount = 1;
        return;
    }
    top_ = arena_.make(nullptr, 0, true, rootPath, true);
    treeOperator_ = std::make_unique<NodeTreeOperator>(top_, workers);
}

EumeRoot::~EumeRoot() = default;

void EumeRoot::eumeAllRootFileNodeWithRootArr() {
    if (treeOperator_) treeOperator_->start();
}

void EumeRoot::stopScan() {
    if (treeOperator_) treeOperator_->stopScan();
}

bool EumeRoot::waitUntilWalked(std::chrono::milliseconds timeout) {
    return !treeOperator_ || treeOperator_->waitUntilWalked(timeout);
}

float EumeRoot::getProgress() const {
    if (!exists_) return 0;
    if (isFile_) return 100;
    if (top_->pending == 0 && allFileCount == 0) return 100;  // read, and empty or unreadable
    if (allFileCount == 0) return 0;
    return static_cast<float>(eumeFileCount) * 100.0f / static_cast<float>(allFileCount);
}

bool EumeRoot::applyPublished() {
    if (!treeOperator_) return false;
    const auto changes = treeOperator_->takePublished();
    for (const auto& change : changes) apply(change);
    return !changes.empty();
}

void EumeRoot::apply(const Publication& change) {
    FileNode* folder = change.folder;
    if (change.listed >= 0 && folder->isTop()) allFileCount = static_cast<int32_t>(change.listed);
    if (change.head) {
        folder->adoptChain(change.head, change.tail);
        if (levels_) levels_->added(folder, change.head, change.tail);
    }
    if (folder->isTop()) eumeFileCount += static_cast<int32_t>(change.files);
    grow(folder, change.bytes);
    folder->pending += change.pendingDelta;
    if (folder->pending == 0) complete(folder);
}

void EumeRoot::complete(FileNode* folder) {
    // Iterative: a deep chain of folders finishing at once must not recurse.
    while (!folder->isTop() && !folder->isDetached()) {
        FileNode* father = folder->parentLink();
        if (father->isTop()) ++eumeFileCount;
        grow(father, folder->size);
        if (--father->pending != 0) return;
        folder = father;
    }
}

void EumeRoot::grow(FileNode* node, uint64_t bytes) {
    if (bytes == 0) return;
    // Told before the change: the reader finds the node's place by the size it was ordered by.
    if (levels_) levels_->touched(node);
    node->size += bytes;
}

void EumeRoot::detach(FileNode* node) {
    if (node->isDetached()) return;
    FileNode* father = node->parentLink();
    const bool unfinished = node->isDirectory() && node->pending > 0;
    if (levels_) levels_->touched(node);
    node->setDetached();
    if (!unfinished) return;
    // The walk below it no longer counts: its father no longer waits for it.
    if (father->isTop()) ++eumeFileCount;
    if (--father->pending == 0) complete(father);
}

}  // namespace mm::largefiles
