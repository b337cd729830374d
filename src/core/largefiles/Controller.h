#pragma once
// What the large-file screen talks to: the current scan, its ordered levels, the check-box
// selection and the removal of the marked entries. Main thread, except where a member says so.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/largefiles/EumeRoot.h"
#include "core/largefiles/FileNode.h"
#include "core/largefiles/TreeLevels.h"

namespace mm {

// Told on the main thread; a method not overridden is not acted on.
class ControllerDelegate {
  public:
    virtual ~ControllerDelegate() = default;
    // The tree or its selection changed; redraw.
    virtual void reloadTreeList() {}
    // Removal progress 0-100 and the path being removed; 100 means the removal is over.
    virtual void changeProgressWithPoint(int /*point*/, const std::string& /*path*/) {}
    // Overall state (0 none, 1 all, 2 some) and the number of fully marked first-level nodes.
    virtual void changeSelectAllButtonState(int /*state*/, int /*count*/) {}
    // Told just before the final progress report when some marked entries could not be removed.
    virtual void removeFailedWithCount(int /*count*/) {}
};

class Controller {
  public:
    static Controller& getController();

    // Starts scanning `rootPath` in a new tree (the old one is dropped) and returns at once. The walk's
    // changes are applied on the main thread kApplyInterval after the first of them waits.
    void eumeAllRootFileNodeWithRootArr(const std::string& rootPath);
    float getProgress() const;
    void stopScan();
    // Ends the scan (waiting for its walk) and drops its tree (the screen going back to its start view).
    void clearTree();

    // The first level, in order as of the last redraw; and any read level.
    const std::vector<FileNode*>& aRootArr();
    const std::vector<FileNode*>& childrenOf(FileNode* folder);
    // Re-orders the read levels that changed; answers whether any did.
    bool refreshOrder();
    bool isOrderChanged() const { return levels_.hasChanges(); }
    // The current scan (nullptr before the first).
    std::shared_ptr<EumeRoot> eumeRoot() const { return eumeRoot_; }

    void changeSelectWithNode(FileNode* node, bool selected);
    void changeFatherNodeSelectStateWithFileNode(FileNode* node, bool selected);
    void selectAllFileNode(bool selected);
    void changeSelectAllButtonState();
    void openFileWithFileNode(FileNode* node);

    // Removes every marked entry on a job of its own, reporting progress to the delegate.
    void deleteFilesWithDic();
    // Asks the removal to stop after the entry it is removing; does not wait.
    void stopRemove() { remove_.requestStop(); }
    bool isRemoving() const { return remove_.running(); }
    void reloadTree();

    ControllerDelegate* aDelegate = nullptr;
    static constexpr std::chrono::milliseconds kApplyInterval{100};

  private:
    void applyChanges(const std::weak_ptr<EumeRoot>& scan);
    bool isCurrent(const std::weak_ptr<EumeRoot>& scan) const;
    std::vector<FileNode*> collectMarked();
    void removed(FileNode* node, bool ok);

    std::shared_ptr<EumeRoot> eumeRoot_;
    TreeLevels levels_;
    std::vector<FileNode*> noLevel_;
    dispatch::Receiver receiver_;  // every delivery of the scan and the removal
    Job remove_;
};

}  // namespace mm
