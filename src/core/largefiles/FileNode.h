#pragma once
// One entry of a scanned tree. Nodes come from a scan's arena (see NodeArena) and are built for
// millions of entries: the name is stored once right after the node, the path is rebuilt from the
// father links on request, and children are a sibling chain whose size order is kept only for the
// levels a reader looks at (TreeLevels), and only brought up to date when it reads them again.
//
// Threads: a worker fills a node completely before publishing it; from then on only the thread that
// reads the tree (the main thread) changes its mutable fields (size, state, links, flags), while
// workers may still read the immutable ones (name, father) to find the folder on disk.
#include <cstdint>
#include <string>
#include <string_view>

namespace mm {

class FileNode {
  public:
    // `isTop` marks the invisible node standing for the chosen folder; its name is the folder's path.
    FileNode(FileNode* father, uint32_t readIndex, bool isDirectory, bool isTop, std::string_view name);

    std::string_view name() const { return {nameBytes(), nameLength_}; }
    // The entry name shown to the user (invalid UTF-8 bytes become replacement characters).
    std::string displayName() const;
    // The absolute path, rebuilt from the father links.
    std::string path() const;
    bool isDirectory() const { return kind_ & kDirectory; }
    // Whether the path is one of the listed system paths (which can never be marked).
    bool isSystemFile() const;
    // Absent (nullptr) for first-level nodes.
    FileNode* father() const { return father_ && !father_->isTop() ? father_ : nullptr; }

    bool isExpand() const { return flags_ & kExpand; }
    void setExpand(bool expanded) { setFlag(kExpand, expanded); }

    // Position among the father's entries in listing order; a later-read entry wins a size tie.
    uint32_t readIndex() const { return readIndex_; }

    // Tree plumbing used by the scan and the level cache.
    bool isTop() const { return kind_ & kTop; }
    FileNode* parentLink() const { return father_; }
    FileNode* firstChild() const { return firstChild_; }
    FileNode* nextSibling() const { return nextSibling_; }
    void setNextSibling(FileNode* next) { nextSibling_ = next; }
    // Puts the chain head..tail (linked through nextSibling) in front of the children.
    void adoptChain(FileNode* head, FileNode* tail);
    // A detached node (removed from disk) stays in the chain until the next compaction, so that
    // removing thousands of siblings costs one pass instead of one search each.
    bool isDetached() const { return flags_ & kDetached; }
    void setDetached() { setFlag(kDetached, true); }
    void compactChildren();
    template <typename Fn>
    void forEachChild(Fn&& fn) const {
        for (FileNode* child = firstChild_; child; child = child->nextSibling_) {
            if (!child->isDetached()) fn(child);
        }
    }
    // Whether a reader keeps this folder's children in order (so changes to them must be told).
    // Whether any child is left (stops at the first: the screen asks this for every row it lays out).
    bool hasChildren() const {
        for (const FileNode* child = firstChild_; child; child = child->nextSibling_) {
            if (!child->isDetached()) return true;
        }
        return false;
    }
    // Whether a reader keeps this folder's children in order (so changes to them must be told).
    bool isLevelRead() const { return flags_ & kLevelRead; }
    void setLevelRead(bool read) { setFlag(kLevelRead, read); }
    // Whether everything below the folder has been read (its total is then in its father's). Kept by the
    // scan; a file is done from the start.
    bool isDone() const { return flags_ & kDone; }
    void setDone() { setFlag(kDone, true); }
    // Whether the node's change has been told to the reader since its level was last put in order.
    bool isTouched() const { return flags_ & kTouched; }
    void setTouched(bool touched) { setFlag(kTouched, touched); }
    // Bytes an arena must give a node with a name of `nameLength` bytes.
    static size_t allocationSize(size_t nameLength) { return sizeof(FileNode) + nameLength + 1; }

  private:
    // What the node is never changes (workers may read it); how it is shown does (main thread only).
    enum : uint8_t { kDirectory = 1, kTop = 2 };
    enum : uint8_t { kExpand = 1, kDetached = 2, kLevelRead = 4, kTouched = 8, kDone = 16 };
    const char* nameBytes() const { return reinterpret_cast<const char*>(this + 1); }
    void setFlag(uint8_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }

    FileNode* father_;
    FileNode* firstChild_ = nullptr;
    FileNode* nextSibling_ = nullptr;

  public:
    // Bytes: a file's data size; a folder's running, then final, total.
    uint64_t size = 0;

  private:
    uint32_t readIndex_;
    uint16_t nameLength_;

  public:
    // Check-box state: 0 not selected, 1 selected, 2 partly selected.
    int8_t state = 0;

  private:
    uint8_t kind_;
    uint8_t flags_ = 0;
};

// The order of every level: largest first; among equal sizes the later-read entry first.
inline bool isOrderedBefore(const FileNode* a, const FileNode* b) {
    if (a->size != b->size) return a->size > b->size;
    return a->readIndex() > b->readIndex();
}

}  // namespace mm
