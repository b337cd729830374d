#pragma once
// A generic tree of payloads with child management and whole-subtree sorting. Children are shared:
// a group node may stand in two roots at once (all groups, and its category).
#include <memory>
#include <string>
#include <vector>

namespace mm {

// Payload base. Comparisons answer -1, 0 or +1; the base orders ascending for the plain three and
// descending for the reversed three.
class TreeNodeData {
  public:
    virtual ~TreeNodeData() = default;
    virtual int compareName(const TreeNodeData&) const { return -1; }
    virtual int compareSize(const TreeNodeData&) const { return -1; }
    virtual int compareDate(const TreeNodeData&) const { return -1; }
    virtual int compareNameR(const TreeNodeData&) const { return 1; }
    virtual int compareSizeR(const TreeNodeData&) const { return 1; }
    virtual int compareDateR(const TreeNodeData&) const { return 1; }
    virtual std::string description() const { return {}; }
};

class TreeNode {
  public:
    using Ref = std::shared_ptr<TreeNode>;

    // The initial children are copied into the node's own list; their parents are left as they are.
    TreeNode(std::unique_ptr<TreeNodeData> data, TreeNode* parent, std::vector<Ref> children = {});
    // Detaches every child that still names this node as its parent.
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeNodeData* nodeData() const { return m_nodeData.get(); }
    void setNodeData(std::unique_ptr<TreeNodeData> data) { m_nodeData = std::move(data); }
    TreeNode* nodeParent() const { return m_nodeParent; }
    void setNodeParent(TreeNode* parent) { m_nodeParent = parent; }

    void insertChild(const Ref& child, size_t index);
    // Removes every entry that is `child` and clears its parent; a node that is no child is ignored.
    void removeChild(const TreeNode* child);
    void removeFromParent();
    int indexOfChild(const TreeNode* child) const;
    int numberOfChildren() const { return static_cast<int>(m_nodeChildren.size()); }
    std::vector<Ref> children() const { return m_nodeChildren; }
    Ref childAtIndex(size_t index) const { return m_nodeChildren.at(index); }

    // Each sorts this node's children and then, level by level, every subtree below.
    void acendingSortName();
    void acendingSortSize();
    void acendingSortDate();
    void decendingSortName();
    void decendingSortSize();
    void decendingSortDate();

    int compareName(const TreeNode& other) const { return m_nodeData->compareName(*other.m_nodeData); }
    int compareSize(const TreeNode& other) const { return m_nodeData->compareSize(*other.m_nodeData); }
    int compareDate(const TreeNode& other) const { return m_nodeData->compareDate(*other.m_nodeData); }
    int compareNameR(const TreeNode& other) const { return m_nodeData->compareNameR(*other.m_nodeData); }
    int compareSizeR(const TreeNode& other) const { return m_nodeData->compareSizeR(*other.m_nodeData); }
    int compareDateR(const TreeNode& other) const { return m_nodeData->compareDateR(*other.m_nodeData); }

    std::string description() const;

  private:
    using Comparison = int (TreeNode::*)(const TreeNode&) const;
    void sortSubtree(Comparison compare);

    TreeNode* m_nodeParent;
    std::unique_ptr<TreeNodeData> m_nodeData;
    std::vector<Ref> m_nodeChildren;
};

// The tree node of the duplicate finder; it adds nothing to TreeNode.
using SimpleTreeNode = TreeNode;

}  // namespace mm
