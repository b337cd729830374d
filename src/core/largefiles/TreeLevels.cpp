#include "core/largefiles/TreeLevels.h"

#include "core/largefiles/NodeTreeOperator.h"

namespace mm::largefiles {

const std::vector<FileNode*>& TreeLevels::children(FileNode* folder) {
    auto [it, added] = levels_.try_emplace(folder);
    if (added) build(folder, it->second);
    return it->second;
}

bool TreeLevels::refresh() {
    bool changed = false;
    for (auto& [folder, level] : levels_) {
        if (!folder->isLevelDirty()) continue;
        build(folder, level);
        changed = true;
    }
    return changed;
}

void TreeLevels::build(FileNode* folder, std::vector<FileNode*>& level) {
    folder->compactChildren();
    level = NodeTreeOperator::orderedChildren(*folder);
    folder->setLevelDirty(false);
}

}  // namespace mm::largefiles
