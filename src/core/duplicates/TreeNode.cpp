/*
 * Manages a tree whose children are shared while each child points back to a single parent without
 * owning it. Inserting, removing and destroying nodes keep that pointer in step with the child
 * lists, and sorting works through a whole subtree with one chosen comparison.
 */
#include "core/duplicates/TreeNode.h"

#include <algorithm>

namespace mm {

TreeNode::TreeNode(std::unique_ptr<TreeNodeData> data, TreeNode* parent, std::vector<Ref> children)
    : m_nodeParent(parent), m_nodeData(std::move(data)), m_nodeChildren(std::move(children)) {}

// Shared children may outlive this node and must not keep a dangling parent. A child that
// meanwhile names another parent is left alone.
TreeNode::~TreeNode() {
    for (const Ref& child : m_nodeChildren) {
        if (child && child->m_nodeParent == this) child->m_nodeParent = nullptr;
    }
}

void TreeNode::insertChild(const Ref& child, size_t index) {
    if (!child) return;
    // An index past the end appends.
    index = std::min(index, m_nodeChildren.size());
    m_nodeChildren.insert(m_nodeChildren.begin() + static_cast<std::ptrdiff_t>(index), child);
    // A node standing in several lists names the latest one as its parent, and removeFromParent()
    // leaves only that list.
    child->m_nodeParent = this;
}

void TreeNode::removeChild(const TreeNode* child) {
    const auto isChild = [&](const Ref& entry) { return entry.get() == child; };
    const auto found = std::find_if(m_nodeChildren.begin(), m_nodeChildren.end(), isChild);
    if (found == m_nodeChildren.end()) return;
    // Keep the node alive while it is detached: the list may hold its last reference.
    const Ref keep = *found;
    keep->m_nodeParent = nullptr;
    m_nodeChildren.erase(std::remove_if(m_nodeChildren.begin(), m_nodeChildren.end(), isChild),
                         m_nodeChildren.end());
}

void TreeNode::removeFromParent() {
    // The list may have held the last reference, so this node may be gone when the call returns
    // and must not be touched afterwards.
    if (m_nodeParent != nullptr) m_nodeParent->removeChild(this);
}

int TreeNode::indexOfChild(const TreeNode* child) const {
    for (size_t at = 0; at < m_nodeChildren.size(); ++at) {
        if (m_nodeChildren[at].get() == child) return static_cast<int>(at);
    }
    return -1;
}

// Every node below this one needs a payload, since the comparisons dereference it.
void TreeNode::sortSubtree(Comparison compare) {
    std::vector<TreeNode*> pending{this};
    while (!pending.empty()) {
        TreeNode* node = pending.back();
        pending.pop_back();
        // Being stable, the sort keeps equal children in their earlier order: sorting by name and
        // then by size leaves equal sizes in name order.
        std::stable_sort(node->m_nodeChildren.begin(), node->m_nodeChildren.end(),
                         [&](const Ref& a, const Ref& b) { return ((*a).*compare)(*b) < 0; });
        for (const Ref& child : node->m_nodeChildren) pending.push_back(child.get());
    }
}

void TreeNode::acendingSortName() {
    sortSubtree(&TreeNode::compareName);
}
void TreeNode::acendingSortSize() {
    sortSubtree(&TreeNode::compareSize);
}
void TreeNode::acendingSortDate() {
    sortSubtree(&TreeNode::compareDate);
}
void TreeNode::decendingSortName() {
    sortSubtree(&TreeNode::compareNameR);
}
void TreeNode::decendingSortSize() {
    sortSubtree(&TreeNode::compareSizeR);
}
void TreeNode::decendingSortDate() {
    sortSubtree(&TreeNode::compareDateR);
}

std::string TreeNode::description() const {
    // A node without a payload gives "{}".
    return "{" + (m_nodeData ? m_nodeData->description() : "") + "}";
}

}  // namespace mm
