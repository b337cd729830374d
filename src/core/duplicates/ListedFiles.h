#pragma once
// The files a duplicate search lists, kept compactly for trees of millions of files: every folder's path
// is stored once, every file is its name in one shared buffer plus a small fixed record, and a file's
// full path is put together only when it is needed (to open the file, or for the result).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/duplicates/Blocks.h"
#include "core/duplicates/FileAttrbItem.h"

namespace mm {

class ListedFiles {
  public:
    struct Record {
        uint64_t size = 0;     // the entry's own length (a first-level link's own, not its target's)
        uint64_t md5 = 0;      // whole-content checksum; 0: not computed
        uint64_t md5_1k = 0;   // checksum of the first 1024 bytes; 0: not computed
        int64_t modified = 0;  // nanoseconds since the epoch
        uint64_t inode = 0;    // of what is read (a link's target); orders cold reads along the disk
        uint32_t folder = 0;
        uint32_t nameOffset = 0;
        uint16_t nameLength = 0;
        bool throughLink = false;  // reached through a link directly inside the searched folder
    };

    uint32_t addFolder(std::string_view path);
    uint32_t add(uint32_t folder, std::string_view name, uint64_t size, int64_t modified, uint64_t inode,
                 bool throughLink);

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    Record& operator[](size_t index) { return records_[index]; }
    const Record& operator[](size_t index) const { return records_[index]; }

    std::string_view folderPath(uint32_t folder) const;
    std::string_view name(size_t index) const;
    std::string path(size_t index) const;
    // The same into `out`, whose storage is reused.
    void pathInto(size_t index, std::string& out) const;
    std::chrono::system_clock::time_point modified(size_t index) const;
    // The record as the rest of the system knows it.
    fileAttrbItem item(size_t index) const;

    // Keeps the records named by `order`, in that order: record `at` becomes the one that was
    // `order[at]`; the records it does not name are dropped, and so are their names when that frees much.
    void select(std::vector<uint32_t> order);

  private:
    struct Folder {
        uint32_t pathOffset;
        uint32_t pathLength;
    };
    std::string folderPaths_;
    std::vector<Folder> folders_;
    Blocks<char, 16> names_;  // a name's bytes are never split between two blocks
    Blocks<Record, 12> records_;
};

}  // namespace mm
