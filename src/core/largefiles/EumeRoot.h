#pragma once
// One scan of a chosen folder. The walkers publish their changes; the thread that reads the tree
// applies them (applyPublished), so the tree only ever changes on that thread. Applying a change
// links the new children, adds the new files' bytes to their folder and settles which folders are
// complete: a folder adds its total to its father once, when everything below it has been read, so
// a folder shows its own running total while its father counts only finished subfolders.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/largefiles/FileNode.h"
#include "core/largefiles/NodeTreeOperator.h"
#include "core/largefiles/TreeLevels.h"

namespace mm::largefiles {

class EumeRoot {
  public:
    // A missing path scans nothing; a file (or a link) becomes the single first-level node.
    explicit EumeRoot(std::string rootPath, unsigned workers = 0);
    ~EumeRoot();
    EumeRoot(const EumeRoot&) = delete;
    EumeRoot& operator=(const EumeRoot&) = delete;

    void eumeAllRootFileNodeWithRootArr();
    void stopScan();
    // Applies what the walkers published so far; answers whether the tree changed.
    bool applyPublished();
    // First-level entries handled × 100 ÷ entries of the folder; 100 for a file or an empty folder.
    float getProgress() const;
    bool isWalked() const { return !treeOperator_ || treeOperator_->isWalked(); }
    bool waitUntilWalked(std::chrono::milliseconds timeout);
    // Takes a removed node out of its level and settles the walk still owed below it.
    void detach(FileNode* node);

    // The invisible node of the chosen folder: its children are the first level.
    FileNode& top() { return *top_; }
    // The ordered levels a reader keeps of this tree, told of every change to them (nullptr: none).
    void setLevels(TreeLevels* levels) { levels_ = levels; }

    int32_t allFileCount = 0;
    int32_t eumeFileCount = 0;

  private:
    void apply(const Publication& change);
    void complete(FileNode* folder);
    void grow(FileNode* node, uint64_t bytes);

    NodeArena arena_;  // the top node and a single chosen file
    FileNode* top_ = nullptr;
    bool exists_ = false;
    bool isFile_ = false;
    std::unique_ptr<NodeTreeOperator> treeOperator_;
    TreeLevels* levels_ = nullptr;
};

}  // namespace mm::largefiles
