#pragma once
// Block devices a test describes: which devices turn, and where each open file's data starts.
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "platform/BlockDevices.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeBlockDevices final : public BlockDevices {
  public:
    std::optional<bool> isRotational(uint64_t device) override {
        std::lock_guard guard(lock);
        const auto it = rotational.find(device);
        if (it == rotational.end()) return std::nullopt;
        return it->second;
    }
    // Looked up by the open file's inode number.
    std::optional<uint64_t> firstExtent(int fd) override {
        struct stat info;
        if (fstat(fd, &info) != 0) return std::nullopt;
        std::lock_guard guard(lock);
        const auto it = extents.find(info.st_ino);
        if (it == extents.end()) return std::nullopt;
        return it->second;
    }

    std::mutex lock;
    std::map<uint64_t, bool> rotational;
    std::map<uint64_t, uint64_t> extents;  // inode -> device offset
};

using ScopedBlockDevices = ScopedFake<FakeBlockDevices, BlockDevices, setBlockDevices>;

}  // namespace mm::platform
