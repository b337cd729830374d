#pragma once
// The category filter of the duplicate list: the root of all groups and six category roots, each group
// placed in exactly one category by its extension (bundle groups and the unknown ones in "others").
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/duplicates/SimpleNodeData.h"

namespace mm::app {

// fileType of a group: 1 documents, 2 music, 3 videos, 4 archives, 5 pictures, 6 others.
int categoryOfExtension(const std::string& extendName);

class DuplicateCategories {
  public:
    // Builds the six category roots from the groups of `allTreeNode` (constructSubtrees).
    void constructSubtrees(const std::shared_ptr<SimpleTreeNode>& allTreeNode);
    // Empties every root (copies detached from groups, groups from roots) and the sizes.
    void clear();

    // The root shown for a filter segment: 0 all groups, then documents, videos, music, archives,
    // pictures, others.
    SimpleTreeNode* rootOfSegment(int segment) const;
    // Every root that may list a group.
    std::vector<TreeNode*> allRoots() const;
    uint64_t sizeOfCategory(int fileType) const { return m_sizes.at(static_cast<size_t>(fileType)); }

  private:
    std::shared_ptr<SimpleTreeNode> m_all;
    std::array<std::shared_ptr<SimpleTreeNode>, 7> m_byType;  // index = fileType 1..6
    std::array<uint64_t, 7> m_sizes{};
};

}  // namespace mm::app
