/*
 * Builds small trees by hand and checks how TreeNode keeps its children, parent links and sort
 * orders. The helpers leaf and group make nodes with no parent, insertChild puts them in a tree,
 * and names reads the resulting order back. Children are held by shared reference and may sit in
 * more than one tree at once, while nodeParent names just one parent, which is what the detaching
 * tests turn on.
 */
#include <gtest/gtest.h>

#include "core/duplicates/SimpleNodeData.h"

namespace mm {
namespace {

// The date is given in seconds after the clock's epoch, so small numbers are enough to order
// leaves by date.
TreeNode::Ref leaf(const std::string& name, uint64_t size, int seconds) {
    auto data = SimpleNodeData::leafDataWithName(name);
    data->fileSize = size;
    data->ModificationDate = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    return std::make_shared<TreeNode>(std::move(data), nullptr);
}

TreeNode::Ref group(const std::string& name, std::vector<TreeNode::Ref> leaves) {
    auto data = SimpleNodeData::groupDataWithName(name);
    // Summed before the data is moved into the node, since this pointer is empty afterwards.
    for (const auto& child : leaves) data->fileSize += nodeDataOf(*child).fileSize;
    auto node = std::make_shared<TreeNode>(std::move(data), nullptr);
    for (const auto& child : leaves) node->insertChild(child, static_cast<size_t>(node->numberOfChildren()));
    return node;
}

std::vector<std::string> names(const TreeNode& node) {
    std::vector<std::string> out;
    for (const auto& child : node.children()) out.push_back(nodeDataOf(*child).name);
    return out;
}

TEST(TreeNode, NewPayloads) {
    const auto copy = SimpleNodeData::leafDataWithName("/a");
    EXPECT_TRUE(copy->isLeaf);
    EXPECT_FALSE(copy->isExpandable);
    EXPECT_FALSE(copy->isGroup());
    const auto set = SimpleNodeData::groupDataWithName("a");
    EXPECT_TRUE(set->isExpandable);
    EXPECT_EQ(set->showSelectNumStr, "");
    EXPECT_EQ(set->selectNum + set->fileType + static_cast<int>(set->fileSize), 0);
    TreeNode node(SimpleNodeData::groupDataWithName("g"), nullptr);
    EXPECT_EQ(node.description(), "{g}");
}

TEST(TreeNode, InsertRemoveAndDetach) {
    TreeNode root(SimpleNodeData::groupDataWithName("Root"), nullptr);
    const auto a = leaf("a", 1, 0);
    const auto b = leaf("b", 1, 0);
    root.insertChild(a, 0);
    root.insertChild(b, static_cast<size_t>(root.numberOfChildren()));
    // A node may be inserted twice: the list then holds it at 0 and 2, and a single removeChild
    // takes out both.
    root.insertChild(a, static_cast<size_t>(root.numberOfChildren()));
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(b->nodeParent(), &root);
    EXPECT_EQ(root.indexOfChild(b.get()), 1);

    root.removeChild(a.get());
    EXPECT_EQ(names(root), std::vector<std::string>{"b"});
    EXPECT_EQ(a->nodeParent(), nullptr);

    const auto stranger = leaf("s", 1, 0);
    // Removing a node that is not a child changes nothing, and its index is -1.
    root.removeChild(stranger.get());
    EXPECT_EQ(root.numberOfChildren(), 1);
    EXPECT_EQ(root.indexOfChild(stranger.get()), -1);

    b->removeFromParent();
    EXPECT_EQ(root.numberOfChildren(), 0);
}

TEST(TreeNode, DestroyingARootDetachesItsGroups) {
    const auto shared = group("g", {leaf("x", 1, 0)});
    auto other = std::make_unique<TreeNode>(SimpleNodeData::groupDataWithName("Other"), nullptr);
    {
        TreeNode root(SimpleNodeData::groupDataWithName("Root"), nullptr);
        root.insertChild(shared, 0);
        other->insertChild(shared, 0);
        // The parent is the latest tree inserted into, so a dying root may clear it only where it
        // still points to that root.
        EXPECT_EQ(shared->nodeParent(), other.get()) << "the root inserted into last";
    }
    EXPECT_EQ(shared->nodeParent(), other.get());
    other.reset();
    EXPECT_EQ(shared->nodeParent(), nullptr);
}

TEST(TreeNode, SortsGroupsAndTheirCopies) {
    TreeNode root(SimpleNodeData::groupDataWithName("Root"), nullptr);
    // The groups add up to 2 and 60, so the descending size sort swaps them; inside big, 30, 10,
    // 20 becomes 30, 20, 10.
    root.insertChild(group("small", {leaf("s2", 1, 5), leaf("s1", 1, 9)}), 0);
    root.insertChild(group("big", {leaf("b1", 30, 7), leaf("b2", 10, 3), leaf("b3", 20, 8)}), 1);

    root.decendingSortSize();
    EXPECT_EQ(names(root), (std::vector<std::string>{"big", "small"}));
    EXPECT_EQ(names(*root.childAtIndex(0)), (std::vector<std::string>{"b1", "b3", "b2"}));

    root.acendingSortName();
    EXPECT_EQ(names(root), (std::vector<std::string>{"big", "small"}));
    EXPECT_EQ(names(*root.childAtIndex(1)), (std::vector<std::string>{"s1", "s2"}));

    root.acendingSortDate();
    // Dates 7, 3, 8 sort to 3, 7, 8; the groups themselves stay where the name sort left them.
    EXPECT_EQ(names(*root.childAtIndex(0)), (std::vector<std::string>{"b2", "b1", "b3"}));
    root.decendingSortDate();
    EXPECT_EQ(names(*root.childAtIndex(1)), (std::vector<std::string>{"s1", "s2"}));
    root.acendingSortSize();
    EXPECT_EQ(names(root), (std::vector<std::string>{"small", "big"}));
}

}  // namespace
}  // namespace mm
