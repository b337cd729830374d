/*
 * Builds the payloads of the duplicate tree and compares them by name, size or date. Each
 * ascending comparison and its reversed twin use the same helper with the operands swapped, so
 * TreeNode's sorting needs no direction of its own.
 */
#include "core/duplicates/SimpleNodeData.h"

namespace mm {

namespace {

// Needs only operator<, so it serves strings, sizes and dates alike: order(3, 5) is -1, order(5,
// 3) is 1 and order(4, 4) is 0.
template <typename T>
int order(const T& one, const T& other) {
    if (one < other) return -1;
    return other < one ? 1 : 0;
}

// The cast is unchecked, so every payload compared within one tree must be a SimpleNodeData.
const SimpleNodeData& simple(const TreeNodeData& data) {
    return static_cast<const SimpleNodeData&>(data);
}

int dateOrder(const SimpleNodeData& one, const SimpleNodeData& other) {
    // Groups carry no date: two of them compare equal.
    if (!one.ModificationDate || !other.ModificationDate) return 0;
    return order(*one.ModificationDate, *other.ModificationDate);
}

}  // namespace

SimpleNodeData::SimpleNodeData(std::string nodeName, bool leaf)
    : name(std::move(nodeName)), isLeaf(leaf), isExpandable(!leaf) {}

std::unique_ptr<SimpleNodeData> SimpleNodeData::leafDataWithName(std::string name) {
    return std::make_unique<SimpleNodeData>(std::move(name), true);
}

std::unique_ptr<SimpleNodeData> SimpleNodeData::groupDataWithName(std::string name) {
    // Not being a leaf also makes the node expandable, as the constructor derives one from the
    // other.
    return std::make_unique<SimpleNodeData>(std::move(name), false);
}

int SimpleNodeData::compareName(const TreeNodeData& other) const {
    return order(name, simple(other).name);
}
int SimpleNodeData::compareSize(const TreeNodeData& other) const {
    return order(fileSize, simple(other).fileSize);
}
int SimpleNodeData::compareDate(const TreeNodeData& other) const {
    return dateOrder(*this, simple(other));
}
int SimpleNodeData::compareNameR(const TreeNodeData& other) const {
    return order(simple(other).name, name);
}
int SimpleNodeData::compareSizeR(const TreeNodeData& other) const {
    return order(simple(other).fileSize, fileSize);
}
int SimpleNodeData::compareDateR(const TreeNodeData& other) const {
    return dateOrder(simple(other), *this);
}

}  // namespace mm
