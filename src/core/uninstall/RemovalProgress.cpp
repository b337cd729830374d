/*
 * Tallies outcomes as they come in. Every item passes through record, including those
 * markUnreported adds after a stop, so the count, the two lists and the freed bytes stay in step.
 */
#include "core/uninstall/RemovalProgress.h"

#include <algorithm>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/uninstall/Texts.h"

namespace mm {

int RemovalProgress::record(const AMAppItemRef& item, bool removed) {
    ++deleteCount_;
    if (removed) {
        totalSize_ += CommUti::volSpaceFromString(item->size);
        removed_.push_back(item);
    } else {
        failed_.push_back(item);
    }
    return percent();
}

void RemovalProgress::markUnreported(const std::vector<AMAppItemRef>& sent) {
    for (const auto& item : sent) {
        const bool reported = std::find(removed_.begin(), removed_.end(), item) != removed_.end() ||
                              std::find(failed_.begin(), failed_.end(), item) != failed_.end();
        // Recorded as failed, the item is found by the search above next time, so a repeated call
        // does not count it twice.
        if (!reported) record(item, false);
    }
}

int RemovalProgress::percent() const {
    // Multiplying first keeps the integer division useful: 1 of 3 gives 33, not 0. With nothing
    // sent the answer is 100.
    return allSelectCount_ > 0 ? deleteCount_ * 100 / allSelectCount_ : 100;
}

std::string RemovalProgress::endMessage() const {
    const std::string freed = CommUti::convertVolSpace(totalSize_);
    if (failed_.empty()) return format(uninstalltexts::kRemovedAll, freed.c_str());
    return format(uninstalltexts::kSomeNotRemoved, static_cast<int>(failed_.size()), freed.c_str());
}

}  // namespace mm
