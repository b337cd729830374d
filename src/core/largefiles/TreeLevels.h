#pragma once
// The ordered levels a reader (the screen) has looked at. A level is ordered when it is first read
// and kept as it is until refresh(), so rows stay put between two redraws. The scan tells every
// change to a read level (a new child, a child whose size is about to change, a child taken out);
// refresh() then moves only those children to their new places by binary search, so a redraw costs
// about (changes × log n) comparisons however large the level is. Main thread only, like the tree.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/largefiles/FileNode.h"

namespace mm {

class TreeLevels {
  public:
    const std::vector<FileNode*>& children(FileNode* folder);
    // The chain head..tail was just put in front of a folder's children.
    void added(FileNode* folder, FileNode* head, FileNode* tail);
    // `node`'s size is about to change, or it is about to be detached. Call it before the change.
    void touched(FileNode* node);
    // Moves the changed children of the read levels to their places; answers whether any changed.
    bool refresh();
    // Whether refresh() has anything to move.
    bool hasChanges() const;
    void clear();

    // At most this many changes in a level are moved one by one; more are sorted and merged in.
    static constexpr size_t kFewChanges = 16;

  private:
    struct Change {
        FileNode* node;
        uint64_t orderedSize;  // the size the node has its place by; unused for a new node
        bool isNew;
    };
    struct Level {
        std::vector<FileNode*> order;
        std::vector<uint64_t> sizes;  // each entry's size when it was put in place
        std::vector<Change> changes;
    };

    void build(FileNode* folder, Level& level);
    void note(FileNode* node, bool isNew);
    static void forget(Level& level);
    // Applies the changes; false when the level no longer matches them (then it is rebuilt).
    static bool moveChanged(Level& level);
    static bool mergeChanged(Level& level);
    // Where a changed node stands now (SIZE_MAX when it is not there).
    static size_t positionOf(const Level& level, const Change& change);
    // The first place whose entry does not come before a node of that size.
    static size_t placeFor(const Level& level, uint64_t size, const FileNode* node);

    std::unordered_map<FileNode*, Level> levels_;
};

}  // namespace mm
