#pragma once
// The rows of the login-items screen and which of them are ticked for removal.
#include <vector>

#include "core/loginitems/ASLoginStartItem.h"

namespace mm {

class LoginItemSelection {
  public:
    // New rows, none ticked.
    void setRows(std::vector<ASLoginStartItemRef> rows);
    const std::vector<ASLoginStartItemRef>& allItems() const { return allItems_; }
    const std::vector<ASLoginStartItemRef>& deleteItems() const { return deleteItems_; }

    // Ticks the row, or unticks it when it is ticked.
    void setHideStar(size_t row);
    // The header box: unticks every row when all are ticked, else ticks every row.
    void setAllSelectOrNoSelect();
    void untick(const ASLoginStartItemRef& row);
    // 0 none ticked, 1 some, 2 all (no rows: 0).
    int changeSelectAllButtonState();
    int aSelectAllState() const { return aSelectAllState_; }
    bool canRemove() const { return !deleteItems_.empty(); }

  private:
    std::vector<ASLoginStartItemRef> allItems_;
    std::vector<ASLoginStartItemRef> deleteItems_;
    int aSelectAllState_ = 0;
};

}  // namespace mm
