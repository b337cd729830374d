/*
 * Spreads a check-box change through the tree and sums up the result. After a node is set with
 * selectDownwards, selectUpwards has to run on it so that its ancestors agree; overallState then
 * reads only the first level.
 */
#include "core/largefiles/NodeSelection.h"

#include <vector>

namespace mm {

namespace {

void setState(FileNode* node, bool selected) {
    // Clearing works on any node, while marking a system file leaves it at 0.
    node->state = selected && !node->isSystemFile() ? 1 : 0;
}

}  // namespace

void selectDownwards(FileNode* node, bool selected) {
    if (selected && node->isSystemFile()) return;
    // Iterative: a deep expanded chain must not recurse.
    std::vector<FileNode*> stack{node};
    setState(node, selected);
    while (!stack.empty()) {
        FileNode* folder = stack.back();
        stack.pop_back();
        if (!folder->isDirectory()) continue;
        folder->forEachChild([&](FileNode* child) {
            setState(child, selected);
            // The children of a collapsed folder are set, but nothing deeper. The state test keeps
            // a refused system folder from passing the mark on to its contents.
            if (folder->isExpand() && child->isDirectory() && child->state == (selected ? 1 : 0)) {
                stack.push_back(child);
            }
        });
    }
}

void selectUpwards(FileNode* node) {
    // Works from the bottom up, because each father's new state is counted by the next one.
    for (FileNode* father = node->father(); father; father = father->father()) {
        size_t children = 0;
        size_t marked = 0;
        bool holdsFolder = false;
        father->forEachChild([&](FileNode* child) {
            ++children;
            if (child->state != 0) ++marked;
            if (child->isDirectory()) holdsFolder = true;
        });
        // A father that holds a folder gets 2 at most: three marked children out of three, one of
        // them a folder, still give 2.
        if (marked == children && children > 0 && !holdsFolder) {
            father->state = 1;
        } else {
            father->state = marked > 0 ? 2 : 0;
        }
    }
}

void selectAll(FileNode& top, bool selected) {
    top.forEachChild([&](FileNode* node) {
        if (node->isExpand()) {
            selectDownwards(node, selected);
        } else {
            setState(node, selected);
        }
    });
}

OverallState overallState(FileNode& top) {
    int nodes = 0;
    int full = 0;
    bool partly = false;
    top.forEachChild([&](FileNode* node) {
        if (node->isSystemFile()) return;  // can never be marked, so it cannot hold "all" back
        ++nodes;
        if (node->state == 1) ++full;
        if (node->state == 2) partly = true;
    });
    // Two full nodes of three give {2, 2}; no countable nodes give {0, 0}.
    if (nodes > 0 && full == nodes) return {1, full};
    return {full > 0 || partly ? 2 : 0, full};
}

}  // namespace mm
