#pragma once
// The count of a running removal: items reported back, the percentage, the bytes freed, the items that
// could not be removed, and the end message.
#include <cstdint>
#include <string>
#include <vector>

#include "core/uninstall/AMAppItem.h"

namespace mm {

class RemovalProgress {
  public:
    // `allSelectCount` items were sent for removal.
    explicit RemovalProgress(int allSelectCount = 0) : allSelectCount_(allSelectCount) {}

    // One item reported back; answers the percentage reached (deleteCount × 100 / allSelectCount).
    int record(const AMAppItemRef& item, bool removed);
    // Items sent but never reported (the removal was stopped) count as not removed.
    void markUnreported(const std::vector<AMAppItemRef>& sent);

    int percent() const;
    bool finished() const { return deleteCount_ >= allSelectCount_; }
    int deleteCount() const { return deleteCount_; }
    uint64_t totalSize() const { return totalSize_; }
    const std::vector<AMAppItemRef>& failed() const { return failed_; }
    const std::vector<AMAppItemRef>& removed() const { return removed_; }
    // The success message, or how many items could not be removed; the size freed counts only what went.
    std::string endMessage() const;

  private:
    int allSelectCount_;
    int deleteCount_ = 0;
    uint64_t totalSize_ = 0;
    std::vector<AMAppItemRef> removed_;
    std::vector<AMAppItemRef> failed_;
};

}  // namespace mm
