#pragma once
// The junk scanner: builds the five categories' locations, measures every entry and hands back the
// categories with their items. Deletes nothing. Progress and item paths are posted to the main queue
// in the order they happen.
#include <atomic>
#include <string>
#include <vector>

#include "core/junk/JunkLocations.h"
#include "core/junk/TCTreeNode.h"

namespace mm {

// The scanner's listener. Both messages arrive on the main queue: every item path of a category,
// then the category's index once it is finished.
class FastCleanScanFileDelegate {
  public:
    virtual ~FastCleanScanFileDelegate() = default;
    virtual void getProgress(int categoryIndex) { (void)categoryIndex; }
    virtual void getPath(const std::string& path) { (void)path; }
};

class FastCleanScanFile {
  public:
    static FastCleanScanFile& shareInstall();

    // Set before scanning. The delegate must outlive the messages posted to it.
    void setDelegate(FastCleanScanFileDelegate* delegate);

    // Runs on the calling (background) thread; answers the five categories in index order.
    std::vector<TCTreeNodeRef> beginScan();
    // May be called from any thread: the category being scanned finishes, the later ones stay empty.
    void setBeStop(bool stop) { beStop = stop; }

    static std::vector<std::string> getName();
    static std::vector<std::string> subName();
    static std::vector<std::string> getIcon();

  private:
    class ScanRun;

    std::atomic<FastCleanScanFileDelegate*> delegate_{nullptr};
    std::atomic<bool> beStop{false};
};

}  // namespace mm
