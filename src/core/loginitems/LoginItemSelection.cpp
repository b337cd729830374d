/*
 * Keeps the ticked rows twice, as the deleteItems_ list and as bIsSelected on the shared row
 * objects, and the methods change both together. Rows are compared by pointer, so two rows with
 * equal text stay distinct. aSelectAllState_ is a cached summary of the two list sizes.
 */
#include "core/loginitems/LoginItemSelection.h"

#include <algorithm>

namespace mm {

void LoginItemSelection::setRows(std::vector<ASLoginStartItemRef> rows) {
    allItems_ = std::move(rows);
    deleteItems_.clear();
    for (const auto& row : allItems_) row->bIsSelected = false;
    changeSelectAllButtonState();
}

void LoginItemSelection::setHideStar(size_t row) {
    if (row >= allItems_.size()) return;
    const ASLoginStartItemRef& item = allItems_[row];
    const auto ticked = std::find(deleteItems_.begin(), deleteItems_.end(), item);
    if (ticked != deleteItems_.end()) {
        deleteItems_.erase(ticked);
        item->bIsSelected = false;
    } else {
        deleteItems_.push_back(item);
        item->bIsSelected = true;
    }
    changeSelectAllButtonState();
}

void LoginItemSelection::setAllSelectOrNoSelect() {
    // With no rows both sizes are 0, so this counts as all ticked and the list simply stays empty.
    const bool untickAll = deleteItems_.size() == allItems_.size();
    deleteItems_ = untickAll ? std::vector<ASLoginStartItemRef>{} : allItems_;
    for (const auto& row : allItems_) row->bIsSelected = !untickAll;
    changeSelectAllButtonState();
}

// The row must not be null. The cached header state is not recomputed here;
// changeSelectAllButtonState brings it up to date.
void LoginItemSelection::untick(const ASLoginStartItemRef& row) {
    std::erase(deleteItems_, row);
    row->bIsSelected = false;
}

int LoginItemSelection::changeSelectAllButtonState() {
    const size_t ticked = deleteItems_.size();
    aSelectAllState_ = ticked == 0 ? 0 : ticked < allItems_.size() ? 1 : 2;
    return aSelectAllState_;
}

}  // namespace mm
