/*
 * Works out box states, totals and label texts from the selectState of a category's items, and
 * applies clicks by writing that same field. selectedCount is the base for the box states and the
 * enabling test, while the byte totals parse the items' size texts. Nothing is cached, so an
 * answer holds only until the next toggle.
 */
#include "app/junk/FastCleanSelection.h"

#include <algorithm>

#include "app/junk/Texts.h"
#include "core/common/CommUti.h"
#include "core/common/Log.h"

namespace mm::app {

namespace {

// The number is rebuilt from the displayed text, so a total can be no more exact than those texts.
int64_t bytesOf(const TCTreeNode& item) {
    return static_cast<int64_t>(CommUti::volSpaceFromString(item.size));
}

}  // namespace

CheckState categoryCheckState(const TCTreeNode& category) {
    if (category.size == junktexts::kZeroSize) return CheckState::Disabled;
    const int selected = selectedCount(category);
    // Tested before the comparison below: with no items, 0 == 0 would otherwise answer All.
    if (selected == 0) return CheckState::None;
    return selected == static_cast<int>(category.detailChildren.size()) ? CheckState::All : CheckState::Some;
}

void toggleCategory(TCTreeNode& category) {
    if (category.detailChildren.empty()) return;
    // With 2 of 3 items selected this is false, so a click on a half-checked category selects all
    // 3; the next click clears them.
    const bool all = selectedCount(category) == static_cast<int>(category.detailChildren.size());
    for (auto& item : category.detailChildren) item->selectState = all ? 0 : 1;
}

int selectedCount(const TCTreeNode& category) {
    return static_cast<int>(std::count_if(category.detailChildren.begin(), category.detailChildren.end(),
                                          [](const TCTreeNodeRef& item) { return item->selectState == 1; }));
}

int64_t selectedBytes(const TCTreeNode& category) {
    int64_t bytes = 0;
    for (const auto& item : category.detailChildren) {
        if (item->selectState == 1) bytes += bytesOf(*item);
    }
    return bytes;
}

int64_t selectedBytes(const std::vector<TCTreeNodeRef>& categories) {
    int64_t bytes = 0;
    for (const auto& category : categories) bytes += selectedBytes(*category);
    return bytes < 1 ? 0 : bytes;
}

bool anyItemSelected(const std::vector<TCTreeNodeRef>& categories) {
    return std::any_of(categories.begin(), categories.end(),
                       [](const TCTreeNodeRef& category) { return selectedCount(*category) > 0; });
}

int64_t remainingBytes(const TCTreeNode& category) {
    int64_t bytes = 0;
    for (const auto& item : category.detailChildren) bytes += bytesOf(*item);
    return std::max<int64_t>(bytes, 0);
}

int selectAllState(const TCTreeNode& category) {
    const int selected = selectedCount(category);
    if (selected == 0) return 0;
    return selected == static_cast<int>(category.detailChildren.size()) ? 1 : 2;
}

void toggleItem(TCTreeNode& item) {
    item.selectState = item.selectState == 1 ? 0 : 1;
}

int setAllSelectOrNoSelect(TCTreeNode& category, int state) {
    if (category.detailChildren.empty()) return state;
    // States 0 and 2 both lead to 1. The items are not counted again here, so the state passed in
    // must be current.
    const int next = state == 1 ? 0 : 1;
    for (auto& item : category.detailChildren) item->selectState = next;
    return next;
}

std::string selectLabelText(const TCTreeNode& category) {
    return format(junktexts::kSelectedFormat, selectedCount(category),
                  CommUti::longlongConvertVolSpace(selectedBytes(category)).c_str());
}

std::string sizeText(int64_t bytes) {
    // Clamped before the cast, as a negative value would turn into a huge unsigned one.
    return CommUti::convertVolSpace(static_cast<uint64_t>(std::max<int64_t>(bytes, 0)));
}

}  // namespace mm::app
