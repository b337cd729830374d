#pragma once
// The ordered levels a reader (the screen) has looked at. A level is ordered when it is first read
// and kept as it is until refresh(), so rows stay put between two redraws; refresh() re-orders only
// the levels that changed since. Main thread only, like the tree.
#include <unordered_map>
#include <vector>

#include "core/largefiles/FileNode.h"

namespace mm::largefiles {

class TreeLevels {
  public:
    const std::vector<FileNode*>& children(FileNode* folder);
    // Re-orders the read levels that changed; answers whether any did.
    bool refresh();
    void clear() { levels_.clear(); }

  private:
    void build(FileNode* folder, std::vector<FileNode*>& level);
    std::unordered_map<FileNode*, std::vector<FileNode*>> levels_;
};

}  // namespace mm::largefiles
