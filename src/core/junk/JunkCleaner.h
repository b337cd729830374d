#pragma once
// Cleaning the selected junk: every selected item goes through the shared remover; the items removed
// leave their category, the others stay listed and selected. When the whole trash category is chosen
// the home trash is also emptied by a command.
#include <cstdint>
#include <string>
#include <vector>

#include "core/junk/TCTreeNode.h"

namespace mm::junk {

struct CleanResult {
    int64_t cleanTotalSize = 0;  // bytes of the removed items, read back from their size texts
    std::vector<std::string> removed;
    std::vector<std::string> failed;
};

// Runs on the calling (background) thread.
CleanResult cleanSelectedItems(const std::vector<TCTreeNodeRef>& categories);

// The command that empties the home trash without ever waiting for a password.
std::string trashEmptyingCommand();

}  // namespace mm::junk
