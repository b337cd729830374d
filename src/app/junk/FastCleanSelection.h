#pragma once
// The selection rules of the junk screen, kept apart from the widgets: which box a category shows,
// what a click on it does, the totals and the label texts.
#include <cstdint>
#include <string>
#include <vector>

#include "app/toolkit/CheckBoxCell.h"
#include "core/junk/TCTreeNode.h"

namespace mm::app {

// Disabled when the category's size text is "0.00 KB"; otherwise all, some or none of its items.
CheckState categoryCheckState(const TCTreeNode& category);
// A click on a category's box: all selected → none; otherwise all (no items: unchanged).
void toggleCategory(TCTreeNode& category);
// Selected items and their bytes (read back from the size texts).
int selectedCount(const TCTreeNode& category);
int64_t selectedBytes(const TCTreeNode& category);
int64_t selectedBytes(const std::vector<TCTreeNodeRef>& categories);
bool anyItemSelected(const std::vector<TCTreeNodeRef>& categories);
// Bytes of every item left in the category (after a clean).
int64_t remainingBytes(const TCTreeNode& category);

// The item list's header box: none → unselected (0), all → checked (1), some → half-checked (2).
int selectAllState(const TCTreeNode& category);
// A click on an item's box; a click on the header box (state as selectAllState answered).
void toggleItem(TCTreeNode& item);
int setAllSelectOrNoSelect(TCTreeNode& category, int state);

std::string selectLabelText(const TCTreeNode& category);
std::string sizeText(int64_t bytes);

}  // namespace mm::app
