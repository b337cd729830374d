#pragma once
// The tri-state check-box rules of a scanned tree (main thread). System files are never marked.
#include "core/largefiles/FileNode.h"

namespace mm {

struct OverallState {
    int state = 0;  // 0 none, 1 all, 2 some
    int count = 0;  // fully marked first-level nodes
};

// The node becomes marked or not; its children follow, and so on below every expanded folder.
void selectDownwards(FileNode* node, bool selected);
// Recomputes the states of the node's ancestors up to the first level.
void selectUpwards(FileNode* node);
// Every first-level node gets the state, passed on below the expanded ones.
void selectAll(FileNode& top, bool selected);
OverallState overallState(FileNode& top);

}  // namespace mm
