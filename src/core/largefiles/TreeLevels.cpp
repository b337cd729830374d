/*
 * Keeps sorted child lists for the folders that were read and repairs them from recorded changes.
 * children() builds a level and flags its folder as read; from then on added() and touched()
 * record changes through note(), and refresh() applies them. Each level stores the sizes its order
 * was made with, because the live sizes in the nodes move on between refreshes and could no longer
 * guide a binary search.
 */
#include "core/largefiles/TreeLevels.h"

#include <algorithm>

#include "core/largefiles/NodeTreeOperator.h"

namespace mm {

namespace {

constexpr size_t kNowhere = SIZE_MAX;

// The tree's order, by the size an entry had when it was put in place.
bool placedBefore(uint64_t sizeA, const FileNode* a, uint64_t sizeB, const FileNode* b) {
    // Larger entries come first, and equal sizes go by the higher read index: of two 10-byte
    // entries with indexes 3 and 5, the one with 5 leads.
    if (sizeA != sizeB) return sizeA > sizeB;
    return a->readIndex() > b->readIndex();
}

}  // namespace

const std::vector<FileNode*>& TreeLevels::children(FileNode* folder) {
    // A level that exists is returned as it stands, even with changes waiting. The reference holds
    // until clear(), though refresh() alters what it shows.
    auto [it, added] = levels_.try_emplace(folder);
    if (added) build(folder, it->second);
    return it->second.order;
}

void TreeLevels::added(FileNode* folder, FileNode* head, FileNode* tail) {
    if (!folder->isLevelRead() || !head) return;
    for (FileNode* node = head;; node = node->nextSibling()) {
        note(node, true);
        // The chain is already linked to the older children, so the walk has to stop at tail and
        // not at the end of the list.
        if (node == tail) break;
    }
}

void TreeLevels::touched(FileNode* node) {
    note(node, false);
}

void TreeLevels::note(FileNode* node, bool isNew) {
    FileNode* folder = node->parentLink();
    // A detached node has left its level already (its walk may still be settling below it).
    if (!folder || !folder->isLevelRead() || node->isTouched() || node->isDetached()) return;
    auto it = levels_.find(folder);
    if (it == levels_.end()) return;
    node->setTouched(true);
    // For a touched node this is still the old size, the key by which refresh() finds its present
    // place.
    it->second.changes.push_back({node, node->size, isNew});
}

bool TreeLevels::refresh() {
    bool changed = false;
    for (auto& [folder, level] : levels_) {
        if (level.changes.empty()) continue;
        changed = true;
        const bool anyDetached = std::any_of(level.changes.begin(), level.changes.end(),
                                             [](const Change& c) { return c.node->isDetached(); });
        const bool applied = level.changes.size() <= kFewChanges ? moveChanged(level) : mergeChanged(level);
        if (!applied) {
            // A failed attempt may have left the level half changed, so it is made anew from the
            // folder's children. build() also drops the changes and compacts, hence the skip.
            build(folder, level);
            continue;
        }
        forget(level);
        if (anyDetached) folder->compactChildren();
    }
    return changed;
}

bool TreeLevels::hasChanges() const {
    return std::any_of(levels_.begin(), levels_.end(),
                       [](const auto& l) { return !l.second.changes.empty(); });
}

void TreeLevels::clear() {
    for (auto& [folder, level] : levels_) {
        // The flags live in the nodes, so the nodes must still exist here. A touched flag left on
        // would block later records for that node.
        forget(level);
        folder->setLevelRead(false);
    }
    levels_.clear();
}

void TreeLevels::build(FileNode* folder, Level& level) {
    forget(level);
    folder->compactChildren();
    level.order = NodeTreeOperator::orderedChildren(*folder);
    level.sizes.resize(level.order.size());
    for (size_t i = 0; i < level.order.size(); ++i) level.sizes[i] = level.order[i]->size;
    folder->setLevelRead(true);
}

void TreeLevels::forget(Level& level) {
    for (const Change& change : level.changes) change.node->setTouched(false);
    level.changes.clear();
}

size_t TreeLevels::positionOf(const Level& level, const Change& change) {
    const size_t at = placeFor(level, change.orderedSize, change.node);
    // Equal sizes are told apart by read index, so the search lands on the node itself if the
    // level still matches. Any other entry there means it does not.
    return at < level.order.size() && level.order[at] == change.node ? at : kNowhere;
}

size_t TreeLevels::placeFor(const Level& level, uint64_t size, const FileNode* node) {
    size_t low = 0;
    size_t high = level.order.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (placedBefore(level.sizes[mid], level.order[mid], size, node)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

bool TreeLevels::moveChanged(Level& level) {
    // Each search sees the level as the previous change left it. It stays ordered by its stored
    // sizes, even while nodes further down the list of changes already have new live sizes.
    for (const Change& change : level.changes) {
        if (!change.isNew) {
            const size_t at = positionOf(level, change);
            if (at == kNowhere) return false;
            level.order.erase(level.order.begin() + static_cast<ptrdiff_t>(at));
            level.sizes.erase(level.sizes.begin() + static_cast<ptrdiff_t>(at));
        }
        // A detached node is taken out and not put back; a new one detached before the refresh
        // never enters.
        if (change.node->isDetached()) continue;
        const auto to = static_cast<ptrdiff_t>(placeFor(level, change.node->size, change.node));
        level.order.insert(level.order.begin() + to, change.node);
        level.sizes.insert(level.sizes.begin() + to, change.node->size);
    }
    return true;
}

bool TreeLevels::mergeChanged(Level& level) {
    // Many changes: take them all out in one pass, order them, and merge them back in.
    // Every place is found before any is emptied, so the searches see a whole level.
    std::vector<size_t> places;
    std::vector<FileNode*> moved;
    for (const Change& change : level.changes) {
        if (!change.isNew) {
            places.push_back(positionOf(level, change));
            if (places.back() == kNowhere) return false;
        }
        if (!change.node->isDetached()) moved.push_back(change.node);
    }
    // Emptied places keep their index, so the other places found above stay right.
    for (size_t at : places) level.order[at] = nullptr;
    // The merge below needs this order to agree with placedBefore on the live sizes.
    std::sort(moved.begin(), moved.end(), isOrderedBefore);
    std::vector<FileNode*> order;
    std::vector<uint64_t> sizes;
    order.reserve(level.order.size() + moved.size());
    sizes.reserve(order.capacity());
    auto next = moved.begin();
    for (size_t i = 0; i < level.order.size(); ++i) {
        FileNode* kept = level.order[i];
        if (!kept) continue;
        // Moved nodes go in ahead of the first kept entry they precede: kept sizes 9 and 4 with
        // moved 6 and 2 give 9, 6, 4, and the loop after this one adds the 2.
        for (; next != moved.end() && placedBefore((*next)->size, *next, level.sizes[i], kept); ++next) {
            order.push_back(*next);
            sizes.push_back((*next)->size);
        }
        order.push_back(kept);
        sizes.push_back(level.sizes[i]);
    }
    for (; next != moved.end(); ++next) {
        order.push_back(*next);
        sizes.push_back((*next)->size);
    }
    level.order.swap(order);
    level.sizes.swap(sizes);
    return true;
}

}  // namespace mm
