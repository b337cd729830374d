/*
 * Keeps the ticks as one flat list across all groups, separate from the groups themselves, so the
 * list's order is the removal order. A group's state is not stored: groupTick counts it afresh
 * from the list, and toggleGroup decides from that count.
 */
#include "core/uninstall/RelatedFilesSelection.h"

#include <algorithm>

#include "core/common/CommUti.h"

namespace mm {

void RelatedFilesSelection::setAllRelaltedFiles(std::vector<std::vector<AMAppItemRef>> groups) {
    groups_ = std::move(groups);
    ticked_.clear();
    for (const auto& group : groups_) {
        for (size_t i = 0; i < group.size(); ++i) {
            // A group of bundle, exact match, loose match starts with the first two ticked; index
            // 0 is ticked even if it is marked loose.
            if (i == 0 || !group[i]->isLooseMatch) ticked_.push_back(group[i]);
        }
    }
}

bool RelatedFilesSelection::isTicked(const AMAppItemRef& item) const {
    return std::find(ticked_.begin(), ticked_.end(), item) != ticked_.end();
}

GroupTick RelatedFilesSelection::groupTick(size_t group) const {
    if (group >= groups_.size()) return GroupTick::None;
    const auto& items = groups_[group];
    const auto ticked = std::count_if(items.begin(), items.end(), [&](const auto& i) { return isTicked(i); });
    // Tested before the comparison below, where an empty group (0 of 0) would come out as All.
    if (ticked == 0) return GroupTick::None;
    return static_cast<size_t>(ticked) == items.size() ? GroupTick::All : GroupTick::Some;
}

void RelatedFilesSelection::toggleGroup(size_t group) {
    if (group >= groups_.size()) return;
    const auto& items = groups_[group];
    if (groupTick(group) == GroupTick::All) {
        for (const auto& item : items)
            ticked_.erase(std::remove(ticked_.begin(), ticked_.end(), item), ticked_.end());
        return;
    }
    for (const auto& item : items) {
        // Skipping ticked entries avoids duplicates and keeps their places: with C ticked,
        // toggling the group A, B, C gives C, A, B.
        if (!isTicked(item)) ticked_.push_back(item);
    }
}

void RelatedFilesSelection::toggleItem(const AMAppItemRef& item) {
    const auto at = std::find(ticked_.begin(), ticked_.end(), item);
    if (at != ticked_.end()) {
        ticked_.erase(at);
    } else {
        // Ticking again puts the entry last: A, B with A toggled twice becomes B, A.
        ticked_.push_back(item);
    }
}

std::string RelatedFilesSelection::groupSize(size_t group) const {
    uint64_t total = 0;
    if (group < groups_.size()) {
        // Sizes are read at each call, so one measured later shows in the next answer.
        for (const auto& item : groups_[group]) total += CommUti::volSpaceFromString(item->size);
    }
    return CommUti::convertVolSpace(total);
}

void RelatedFilesSelection::clear() {
    ticked_.clear();
    groups_.clear();
}

}  // namespace mm
