/*
 * Keeps the marks of the duplicate list in two places that have to agree: selectNum on each node,
 * which the list draws, and allSelectNumArr, which the removal works through. Marks on copies go
 * through setCopy, which updates both, and setGroup then stores the group's state and counter.
 * removeCopyFromTrees works on the trees alone, so a removed copy stays in allSelectNumArr until
 * forget is called.
 */
#include "app/duplicates/DuplicateSelection.h"

#include <algorithm>

#include "core/common/Log.h"

namespace mm::app {

std::string counterText(int marked, int copies) {
    return format("%d/%d", marked, copies);
}

void DuplicateSelection::setGroup(const TreeNode& group, int32_t state, int marked) {
    SimpleNodeData& data = nodeDataOf(group);
    data.selectNum = state;
    data.showSelectNumStr = counterText(marked, group.numberOfChildren());
}

// Copies are compared by node address and not by path. The search is linear in the number of
// marked copies.
bool DuplicateSelection::isMarked(const TreeNode* copy) const {
    return std::any_of(allSelectNumArr.begin(), allSelectNumArr.end(),
                       [&](const TreeNode::Ref& entry) { return entry.get() == copy; });
}

void DuplicateSelection::forget(const TreeNode* copy) {
    std::erase_if(allSelectNumArr, [&](const TreeNode::Ref& entry) { return entry.get() == copy; });
}

// Looks for the copy before adding it, so marking a copy twice does not list it twice for removal.
void DuplicateSelection::setCopy(const TreeNode::Ref& copy, bool marked) {
    nodeDataOf(*copy).selectNum = marked ? 1 : 0;
    if (!marked) {
        forget(copy.get());
    } else if (!isMarked(copy.get())) {
        allSelectNumArr.push_back(copy);
    }
}

void DuplicateSelection::setAllSelectOrNoSelect(const TreeNode& root, bool on) {
    for (const auto& group : root.children()) {
        const auto copies = group->children();
        // The last copy is set to unmarked explicitly, so a mark it had before is taken away.
        // Writing at + 1 < size avoids subtracting from an unsigned zero. With three copies the
        // first two are marked and the group reads "2/3".
        for (size_t at = 0; at < copies.size(); ++at) setCopy(copies[at], on && at + 1 < copies.size());
        const int count = static_cast<int>(copies.size());
        setGroup(*group, on ? 2 : 0, on ? count - 1 : 0);
    }
}

void DuplicateSelection::clickGroup(const TreeNode& group) {
    // Any mark at all, partial or complete, makes the click clear the group; only an unmarked
    // group gets marked.
    const bool hasMarks = nodeDataOf(group).selectNum != 0;
    const auto copies = group.children();
    for (size_t at = 0; at < copies.size(); ++at) setCopy(copies[at], !hasMarks && at + 1 < copies.size());
    const int count = static_cast<int>(copies.size());
    setGroup(group, hasMarks ? 0 : 2, hasMarks ? 0 : count - 1);
}

bool DuplicateSelection::clickCopy(const TreeNode::Ref& copy, const std::function<bool()>& confirmEveryCopy) {
    TreeNode* group = copy->nodeParent();
    if (group == nullptr) return false;
    const auto copies = group->children();
    const int count = static_cast<int>(copies.size());
    const int marked = static_cast<int>(std::count_if(
        copies.begin(), copies.end(), [](const TreeNode::Ref& c) { return nodeDataOf(*c).selectNum == 1; }));
    if (nodeDataOf(*copy).selectNum == 1) {
        setCopy(copy, false);
        // marked still includes the copy just cleared, hence the - 1. With three copies all
        // marked, unmarked is 3 - 2 = 1, giving state 2 and "2/3". With one of three marked it is
        // 3 - 0 = 3, giving state 0 and "0/3".
        const int unmarked = count - (marked - 1);
        setGroup(*group, unmarked == count ? 0 : (unmarked > 0 ? 2 : 1), count - unmarked);
        return true;
    }
    // At least one other copy stays unmarked here. With three copies, a first and a second mark
    // pass without a question, and the third reaches the confirmation.
    if (marked < count - 1) {
        setCopy(copy, true);
        setGroup(*group, 2, marked + 1);
        return true;
    }
    // Asked before anything is written, so a refusal leaves nodes, counter and list as they were.
    if (!confirmEveryCopy()) return false;
    setCopy(copy, true);
    setGroup(*group, 1, count);
    return true;
}

int DuplicateSelection::headerState(const TreeNode& root) {
    const auto groups = root.children();
    const bool none = std::all_of(groups.begin(), groups.end(),
                                  [](const TreeNode::Ref& g) { return nodeDataOf(*g).selectNum == 0; });
    // An empty root also ends here, because all_of is true for an empty range.
    if (none) return 0;
    const bool all = std::all_of(groups.begin(), groups.end(),
                                 [](const TreeNode::Ref& g) { return nodeDataOf(*g).selectNum == 1; });
    return all ? 1 : 2;
}

size_t DuplicateSelection::copyCount(const TreeNode& root) {
    size_t count = 0;
    for (const auto& group : root.children()) count += static_cast<size_t>(group->numberOfChildren());
    return count;
}

void removeCopyFromTrees(const TreeNode::Ref& copy, const std::vector<TreeNode*>& roots) {
    TreeNode* group = copy->nodeParent();
    if (group == nullptr) return;
    SimpleNodeData& data = nodeDataOf(*group);
    // Takes off no more than the group has, since the unsigned size would otherwise wrap round to
    // a huge number.
    data.fileSize -= std::min(data.fileSize, nodeDataOf(*copy).fileSize);
    group->removeChild(copy.get());
    const auto remaining = group->children();
    const int left = static_cast<int>(remaining.size());
    const int marked =
        static_cast<int>(std::count_if(remaining.begin(), remaining.end(),
                                       [](const TreeNode::Ref& c) { return nodeDataOf(*c).selectNum == 1; }));
    // A single copy is no longer a duplicate. (A group that had all its copies marked keeps its last
    // copies until they are removed too.)
    const bool dropGroup = left == 0 || (data.selectNum == 2 && left == 1);
    // Take a group at "2/3". After the first removal two copies are left, one of them marked, and
    // it reads "1/2"; after the second only one is left in state 2 and the group goes. A group in
    // state 1 stays until no copy is left.
    if (dropGroup) {
        for (TreeNode* root : roots) {
            if (root != nullptr) root->removeChild(group);
        }
        return;
    }
    if (data.selectNum == 2) data.selectNum = marked > 0 ? 2 : 0;
    data.showSelectNumStr = counterText(data.selectNum == 0 ? 0 : marked, left);
}

}  // namespace mm::app
