#pragma once
// Cleaning the selected junk: every selected item goes through the shared remover, never following a
// link below the folder it was listed from; the items removed leave their category, the others stay
// listed and selected. The trash is emptied the same way: exactly the trash items the user saw listed
// and chose, nothing put there since.
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "core/junk/TCTreeNode.h"

namespace mm {

struct CleanResult {
    int64_t cleanTotalSize = 0;  // bytes of the removed items, read back from their size texts
    std::vector<std::string> removed;
    std::vector<std::string> failed;
};

// Runs on the calling (background) thread. A stop asked through `stop` ends the clean before the next
// item; what was not reached stays listed.
CleanResult cleanSelectedItems(const std::vector<TCTreeNodeRef>& categories, std::stop_token stop = {});

}  // namespace mm
