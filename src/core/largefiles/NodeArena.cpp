/*
 * Places nodes one after another in 1 MiB blocks and opens a new block when the next node does not
 * fit.
 */
#include "core/largefiles/NodeArena.h"

#include <new>
#include <type_traits>

namespace mm {

static_assert(std::is_trivially_destructible_v<FileNode>, "arena nodes are never destroyed one by one");
// A million entries should cost about 50 bytes each plus their names.
static_assert(sizeof(FileNode) <= 48, "keep the node small");

FileNode* NodeArena::make(FileNode* father, uint32_t readIndex, bool isDirectory, std::string_view name,
                          bool isTop) {
    if (name.size() > UINT16_MAX) name = name.substr(0, UINT16_MAX);
    // Rounding up keeps the next node aligned: with an alignment of 8, 50 bytes take 56.
    const size_t bytes =
        (FileNode::allocationSize(name.size()) + alignof(FileNode) - 1) & ~(alignof(FileNode) - 1);
    // used_ starts at kBlockSize, so the first call opens a block before back() is used.
    if (used_ + bytes > kBlockSize) {
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize));
        used_ = 0;
    }
    void* place = blocks_.back().get() + used_;
    used_ += bytes;
    return new (place) FileNode(father, readIndex, isDirectory, isTop, name);
}

}  // namespace mm
