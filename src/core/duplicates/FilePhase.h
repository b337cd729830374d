#pragma once
// The file phase of one search. Pivots are taken from the front of the listed files in list order; a
// pivot's group is every remaining file of equal size, head checksum and whole checksum, stored as the
// matches in list order followed by the pivot. Files of one size, then of one head, are found through
// indexes that keep list order, so the cost grows with the number of files, not with its square.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/duplicates/Algorithm.h"

namespace mm {

class FilePhase {
  public:
    struct Hooks {
        const std::atomic<bool>& stop;
        std::atomic<uint64_t>& progress;
        std::function<void(const std::string&)> setCurrentPath;
        ReadObserver* observer = nullptr;
        unsigned threads = 0;
    };

    FilePhase(std::vector<fileAttrbItem>& files, Hooks hooks);
    // Appends the groups found to `groups` (indexes into the files), group after group.
    void run(std::vector<uint32_t>& groups);

  private:
    void buildSizeBuckets();
    void orderByHead();
    std::vector<uint32_t> wholeTasks() const;
    // Position range [first, last) in m_order of the files sharing `index`'s size and head.
    std::pair<size_t, size_t> headClass(uint32_t index) const;
    void resolveHeadClass(class ChecksumPool& pool, uint32_t index);
    void takeGroup(uint32_t pivot, std::vector<uint32_t>& groups, uint64_t& remaining);
    bool sameKey(uint32_t a, uint32_t b, bool withWhole) const;

    std::vector<fileAttrbItem>& m_files;
    Hooks m_hooks;
    std::vector<uint32_t> m_order;          // files by size, head, whole, then list position
    std::vector<uint32_t> m_position;       // where each file stands in m_order
    std::vector<uint32_t> m_bucket;         // size bucket of each file
    std::vector<uint32_t> m_aliveInBucket;  // files of each bucket not yet taken
    std::vector<uint8_t> m_headFailed;
    std::vector<uint8_t> m_wholeFailed;
    std::vector<uint8_t> m_taken;
    std::vector<uint8_t> m_resolved;
};

}  // namespace mm
