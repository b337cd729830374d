#pragma once
// The payload of the duplicate result tree: a copy (leaf), a group of identical copies, or the root.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/common/ImageRef.h"
#include "core/duplicates/TreeNode.h"

namespace mm {

class SimpleNodeData : public TreeNodeData {
  public:
    SimpleNodeData(std::string name, bool isLeaf);  // initWithName
    static std::unique_ptr<SimpleNodeData> leafDataWithName(std::string name);
    static std::unique_ptr<SimpleNodeData> groupDataWithName(std::string name);

    bool isGroup() const { return !isLeaf; }

    int compareName(const TreeNodeData& other) const override;
    int compareSize(const TreeNodeData& other) const override;
    int compareDate(const TreeNodeData& other) const override;
    int compareNameR(const TreeNodeData& other) const override;
    int compareSizeR(const TreeNodeData& other) const override;
    int compareDateR(const TreeNodeData& other) const override;
    std::string description() const override { return name; }

    // Ordered so that a leaf, of which a search may hold millions, packs without holes.
    std::string name;
    ImageRef iconRep;
    std::string extendName;
    std::string showSelectNumStr;
    std::optional<std::chrono::system_clock::time_point> ModificationDate;
    uint64_t fileSize = 0;
    int32_t selectNum = 0;
    int32_t fileType = 0;
    bool isLeaf;
    bool isExpandable;
    bool Mark = false;
    // A copy the search reached through a link directly inside the searched folder (removing it follows
    // that link, and only that one).
    bool throughLink = false;
};

// The payload of a node of the duplicate tree.
inline SimpleNodeData& nodeDataOf(const TreeNode& node) {
    return static_cast<SimpleNodeData&>(*node.nodeData());
}

}  // namespace mm
