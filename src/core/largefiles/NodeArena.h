#pragma once
// Bump allocation of nodes for one walker thread: no per-node heap header, freed all at once with the
// scan. Nodes are trivially destructible, so nothing runs per node on release.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "core/largefiles/FileNode.h"

namespace mm {

class NodeArena {
  public:
    FileNode* make(FileNode* father, uint32_t readIndex, bool isDirectory, std::string_view name,
                   bool isTop = false);

  private:
    static constexpr size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t used_ = kBlockSize;
};

}  // namespace mm
