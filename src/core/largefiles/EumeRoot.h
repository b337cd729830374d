#pragma once
// One scan of a chosen folder. The walk runs as a job of its own and publishes its changes; the thread
// that reads the tree applies them (applyPublished), so the tree only ever changes on that thread.
// Applying a change links the new children, adds the new files' bytes to their folder and, when a folder
// is done, adds its total to its father once: a folder shows its own running total while its father
// counts only finished subfolders.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/common/Job.h"
#include "core/largefiles/FileNode.h"
#include "core/largefiles/NodeTreeOperator.h"
#include "core/largefiles/TreeLevels.h"

namespace mm {

class EumeRoot {
  public:
    // A missing path scans nothing; a file becomes the single first-level node. A chosen path that is a
    // link to a folder is that folder.
    explicit EumeRoot(std::string rootPath, unsigned workers = 0);
    ~EumeRoot();
    EumeRoot(const EumeRoot&) = delete;
    EumeRoot& operator=(const EumeRoot&) = delete;

    // Starts the walk and returns at once. `changed` (optional) is called on a walking thread when
    // changes wait and none did before, so once until the next applyPublished; `walked` is delivered to
    // `receiver` on the main queue when the walk is over (whether it ended or was stopped).
    void eumeAllRootFileNodeWithRootArr(std::function<void()> changed = {});
    void eumeAllRootFileNodeWithRootArr(std::function<void()> changed, const dispatch::Receiver& receiver,
                                        dispatch::Task walked);
    // Asks the walk to stop (it keeps the tree built so far) and does not wait.
    void stopScan();
    // Applies what the walk published so far; answers whether the tree changed.
    bool applyPublished();
    // First-level entries handled × 100 ÷ entries of the folder; 100 for a file or an empty folder.
    float getProgress() const;
    // Whether the walk is over (all its changes are published then).
    // The folders below the chosen one that could not be read (shown as empty, or as far as read).
    std::vector<NodeTreeOperator::Unreadable> unreadableFolders() const {
        return treeOperator_ ? treeOperator_->unreadableFolders()
                             : std::vector<NodeTreeOperator::Unreadable>{};
    }
    bool isWalked() const;
    bool waitUntilWalked(std::chrono::milliseconds timeout);
    // Takes a removed node out of its level and out of its father's total.
    void detach(FileNode* node);

    // The invisible node of the chosen folder: its children are the first level.
    FileNode& top() { return *top_; }
    // The ordered levels a reader keeps of this tree, told of every change to them (nullptr: none).
    void setLevels(TreeLevels* levels) { levels_ = levels; }

    int32_t allFileCount = 0;
    int32_t eumeFileCount = 0;

  private:
    void start(std::function<void()> changed);
    void apply(const Publication& change);
    void complete(FileNode* folder);
    void grow(FileNode* node, uint64_t bytes);

    NodeArena arena_;  // the top node and a single chosen file
    FileNode* top_ = nullptr;
    bool exists_ = false;
    bool isFile_ = false;
    bool listed_ = false;  // the chosen folder's entries are known (or it could not be read)
    std::unique_ptr<NodeTreeOperator> treeOperator_;
    TreeLevels* levels_ = nullptr;

    mutable std::mutex lock_;
    std::condition_variable walkedChanged_;
    bool walked_ = true;  // until a walk starts
    Job walk_;            // last: stopped and joined before the rest goes
};

}  // namespace mm
