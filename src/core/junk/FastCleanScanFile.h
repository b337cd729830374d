#pragma once
// The junk scanner: builds the five categories' locations, lists every entry and measures it, and hands
// back the categories with their items. Deletes nothing. Progress and item paths are posted to the
// delegate on the main queue in the order they happen.
#include <atomic>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/junk/JunkLocations.h"
#include "core/junk/TCTreeNode.h"

namespace mm {

// The scanner's listener. Both messages arrive on the main queue: every item path of a category, then
// the category's index once it is finished. They are bound to the delegate's receiver: a message for a
// delegate that has gone is dropped.
class FastCleanScanFileDelegate {
  public:
    virtual ~FastCleanScanFileDelegate() = default;
    virtual void getProgress(int categoryIndex) { (void)categoryIndex; }
    virtual void getPath(const std::string& path) { (void)path; }
    virtual const dispatch::Receiver& receiver() const = 0;
};

class FastCleanScanFile {
  public:
    static FastCleanScanFile& shareInstall();

    // Set on the main thread before scanning (nullptr: no messages).
    void setDelegate(FastCleanScanFileDelegate* delegate);

    // Runs on the calling (background) thread; answers the five categories in index order. A stop
    // asked through `stop` (the scan's job is stopped) ends the scan at the next item; the categories
    // not reached stay empty.
    std::vector<TCTreeNodeRef> beginScan(std::stop_token stop = {});
    // May be called from any thread: the category being scanned finishes, the later ones stay empty.
    void setBeStop(bool stop) { beStop = stop; }

    static std::vector<std::string> getName();
    static std::vector<std::string> subName();
    static std::vector<std::string> getIcon();

    struct Listener {
        FastCleanScanFileDelegate* delegate = nullptr;
        dispatch::Receiver::Token receiver;
    };

  private:
    class ScanRun;

    std::mutex lock_;
    Listener listener_;  // guarded by lock_
    std::atomic<bool> beStop{false};
};

}  // namespace mm
