#pragma once
// The marking rules of the duplicate list, free of widgets. The copy kept is always the LAST copy of a
// group in its current display order; marking every copy of a group needs a confirmation first.
// Group states: 0 none marked, 1 all marked, 2 some marked; a group's counter reads "marked/copies".
#include <cstdint>
#include <functional>
#include <vector>

#include "core/duplicates/SimpleNodeData.h"

namespace mm::app {

class DuplicateSelection {
  public:
    // Header box on: every copy of every group of `root` but the last is marked. Off: none is.
    void setAllSelectOrNoSelect(const TreeNode& root, bool on);
    // A group's box: marks all but its last copy when none is marked, otherwise unmarks them all.
    void clickGroup(const TreeNode& group);
    // A copy's box. Marking a group's last unmarked copy asks `confirmEveryCopy` first; answers
    // whether anything changed.
    bool clickCopy(const TreeNode::Ref& copy, const std::function<bool()>& confirmEveryCopy);

    // 0 when every group of `root` is unmarked, 1 when every group is all marked, 2 otherwise.
    static int headerState(const TreeNode& root);
    // Number of copies shown under `root` (all its groups' copies).
    static size_t copyCount(const TreeNode& root);

    bool isMarked(const TreeNode* copy) const;
    size_t markedCount() const { return allSelectNumArr.size(); }
    void forget(const TreeNode* copy);
    void clear() { allSelectNumArr.clear(); }

    // The copies marked for removal (all categories), each once, in the order marked.
    std::vector<TreeNode::Ref> allSelectNumArr;

  private:
    void setCopy(const TreeNode::Ref& copy, bool marked);
    static void setGroup(const TreeNode& group, int32_t state, int marked);
};

// Updates the result trees after one copy was removed from disk: detaches it, and takes its group out
// of every root (all groups and the categories) when it holds one copy or none any more.
void removeCopyFromTrees(const TreeNode::Ref& copy, const std::vector<TreeNode*>& roots);

// "marked/copies".
std::string counterText(int marked, int copies);

}  // namespace mm::app
