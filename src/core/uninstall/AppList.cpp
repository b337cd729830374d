/*
 * Keeps three views of the same records in step: each group's records in scan order, each group's
 * ticks, and the rows shown for the current group. They hold shared pointers and are searched by
 * pointer, so two records with equal names stay distinct. Searching and sorting filter or reorder
 * only the shown rows, which lets a search edit or a group change rebuild them from the scan
 * order. A scan runs as begin, addScanned, end; in between, sorting and row ticks are refused.
 */
#include "core/uninstall/AppList.h"

#include <algorithm>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/uninstall/NameMatch.h"
#include "core/uninstall/Texts.h"

namespace mm {

namespace {

int count(const std::vector<AMAppItemRef>& list) {
    return static_cast<int>(list.size());
}

void eraseItem(std::vector<AMAppItemRef>& list, const AMAppItemRef& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// isSort_ holds the direction of the next click, not the current one. On the first click it is
// false, so the rows sort descending and it flips to true, which reads here as Descending.
SortIndicator AppList::sortIndicator(const std::string& column) const {
    if (column.empty() || column != aTableColumn_) return SortIndicator::None;
    // isSort was inverted after the indicator was set.
    return isSort_ ? SortIndicator::Descending : SortIndicator::Ascending;
}

void AppList::beginScan() {
    isScan_ = true;
    for (auto& list : sources_) list.clear();
    for (auto& list : ticked_) list.clear();
    showListArr_.clear();
}

// Only the shown group is emptied; the others keep their records and ticks.
void AppList::beginRefresh() {
    isScan_ = true;
    showListArr_.clear();
    ticked_[appsType_].clear();
    sources_[appsType_].clear();
}

void AppList::addScanned(int group, AMAppItemRef item) {
    if (group < 0 || group >= kGroupCount || !item) return;
    // Copied here before the move below, which leaves `item` empty.
    sources_[group].push_back(item);
    if (group == appsType_) showListArr_.push_back(std::move(item));
}

void AppList::endScan() {
    isScan_ = false;
    headerTitle_ = format(uninstalltexts::kScanDoneHeader, count(sources_[kApplications]));
}

void AppList::endRefresh() {
    isScan_ = false;
}

void AppList::segmentClick(int group) {
    if (group < 0 || group >= kGroupCount) return;
    if (!searchText_.empty()) searchText_ = " ";
    appsType_ = group;
    // Starting from the group's own vector drops any filter or sort order; the ticks of both
    // groups stay.
    showListArr_ = sources_[group];
    headerTitle_ = format(
        group == kApplications ? uninstalltexts::kApplicationsHeader : uninstalltexts::kItemsSwitchHeader,
        count(showListArr_));
}

void AppList::controlTextDidChange(const std::string& text) {
    searchText_ = text;
    const std::string needle = lowerCased(text);
    showListArr_.clear();
    // Filters the whole group, not the current rows, so shortening the text brings rows back.
    for (const auto& item : sources_[appsType_]) {
        if (needle.empty() || lowerCased(item->name).find(needle) != std::string::npos)
            showListArr_.push_back(item);
    }
    headerTitle_ = format(
        appsType_ == kApplications ? uninstalltexts::kApplicationsHeader : uninstalltexts::kItemsSearchHeader,
        count(showListArr_));
}

void AppList::didClickTableColumn(const std::string& column) {
    if (isScan_ || (column != kSizeColumn && column != kNameColumn)) return;
    const bool ascending = isSort_;
    const bool bySize = column == kSizeColumn;
    // Stable, so rows of equal size keep the order an earlier sort by name gave them.
    std::stable_sort(showListArr_.begin(), showListArr_.end(),
                     [&](const AMAppItemRef& a, const AMAppItemRef& b) {
                         if (bySize) {
                             // Sizes are stored as text, and as text "10" would sort before "9".
                             const uint64_t sa = CommUti::volSpaceFromString(a->size);
                             const uint64_t sb = CommUti::volSpaceFromString(b->size);
                             return ascending ? sa < sb : sa > sb;
                         }
                         return ascending ? a->name < b->name : a->name > b->name;
                     });
    aTableColumn_ = column;
    isSort_ = !isSort_;
}

void AppList::clickButtonAction(size_t row) {
    if (isScan_ || row >= showListArr_.size()) return;
    auto& ticked = ticked_[appsType_];
    const AMAppItemRef& item = showListArr_[row];
    const auto at = std::find(ticked.begin(), ticked.end(), item);
    if (at != ticked.end()) {
        ticked.erase(at);
    } else {
        ticked.push_back(item);
    }
}

void AppList::selectAllButtonAction() {
    auto& ticked = ticked_[appsType_];
    const size_t n = ticked.size();
    // n must be read before this. With 5 rows shown, 2 ticks give 2 != 5 and the 5 rows become the
    // ticks; 5 ticks give 5 == 5 and none remain.
    ticked.clear();
    if (n != showListArr_.size()) ticked = showListArr_;
}

bool AppList::isTicked(const AMAppItemRef& item) const {
    const auto& ticked = ticked_[appsType_];
    return std::find(ticked.begin(), ticked.end(), item) != ticked.end();
}

SelectionSummary AppList::changeSelectAllButtonState() const {
    const int n = count(ticked_[appsType_]);
    const int m = count(showListArr_);
    SelectionSummary summary;
    if (n == 0) {
        summary.countLabel = format(uninstalltexts::kTotalCount, m);
        return summary;
    }
    summary.removeEnabled = true;
    summary.headerBox = n < m ? HeaderBox::HalfChecked : HeaderBox::Checked;
    summary.boldPart = std::to_string(n);
    summary.countLabel = format(uninstalltexts::kSelectedCount, summary.boldPart.c_str(), m);
    return summary;
}

bool AppList::needsSize(AMAppItem& item) {
    if (item.bIsGetSize) return false;
    // Set when measuring starts, not when it ends, so showing the row again meanwhile does not
    // start a second measurement.
    item.bIsGetSize = true;
    return true;
}

int AppList::rowOf(const AMAppItemRef& item) const {
    const auto at = std::find(showListArr_.begin(), showListArr_.end(), item);
    return at == showListArr_.end() ? -1 : static_cast<int>(at - showListArr_.begin());
}

void AppList::completeCleanRelatedFiles(const std::vector<AMAppItemRef>& bundles, bool isUninsatllOne,
                                        const std::function<bool(const std::string&)>& stillExists) {
    auto& source = sources_[appsType_];
    auto& ticked = ticked_[appsType_];
    // `bundles` must not refer to this group's own records or ticks, since the loop erases from
    // both while walking it.
    for (const auto& bundle : bundles) {
        if (stillExists(bundle->path)) continue;
        eraseItem(source, bundle);
        eraseItem(ticked, bundle);
    }
    if (!isUninsatllOne) ticked.clear();
    showListArr_ = source;
}

}  // namespace mm
