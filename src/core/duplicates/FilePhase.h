#pragma once
// The file phase of one search. Pivots are taken from the front of the listed files in list order; a
// pivot's group is every remaining file of equal size, head checksum and whole checksum, stored as the
// matches in list order followed by the pivot. Only files that share their size with another are read,
// by size bucket (see ChecksumReaders), so the cost grows with the number of files, not with its square.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/duplicates/Algorithm.h"
#include "core/duplicates/ListedFiles.h"

namespace mm {

class FilePhase {
  public:
    struct Hooks {
        std::stop_token stop;
        std::atomic<uint64_t>& progress;
        std::function<void(const std::string&)> setCurrentPath;
        ReadObserver* observer = nullptr;
        std::optional<unsigned> threads;  // readers; unset: as the machine and the work warrant
        bool seekingDisk = false;  // the files are on a disk that turns
    };

    FilePhase(ListedFiles& files, Hooks hooks);
    // Appends the groups found to `groups` (indexes into the files), group after group.
    void run(std::vector<uint32_t>& groups);

  private:
    ListedFiles& m_files;
    Hooks m_hooks;
};

}  // namespace mm
