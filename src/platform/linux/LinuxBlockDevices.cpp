// The host's block devices as the kernel describes them under /sys (through the root prefix, so tests can
// give a tree of their own), and the extents the file system reports for a file.
#include "platform/BlockDevices.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <fstream>
#include <string>
#include <mutex>
#include <unordered_map>

#include "platform/Environment.h"

namespace mm::platform {

namespace {

class LinuxBlockDevices final : public BlockDevices {
  public:
    std::optional<bool> isRotational(uint64_t device) override {
        std::lock_guard guard(lock_);
        const auto known = answers_.find(device);
        if (known != answers_.end()) return known->second;
        const std::optional<bool> answer = readRotational(device);
        answers_.emplace(device, answer);
        return answer;
    }

    std::optional<uint64_t> firstExtent(int fd) override {
        // The request with room for one extent after it.
        alignas(fiemap) unsigned char request[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
        auto* map = reinterpret_cast<fiemap*>(request);
        map->fm_start = 0;
        map->fm_length = FIEMAP_MAX_OFFSET;
        map->fm_extent_count = 1;
        if (ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return std::nullopt;
        const fiemap_extent& extent = map->fm_extents[0];
        // Data still in memory only, or kept inside the metadata, has no place of its own on the device.
        const uint32_t noPlace = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_DATA_INLINE;
        if ((extent.fe_flags & noPlace) != 0) return std::nullopt;
        return extent.fe_physical;
    }

  private:
    // A partition has no queue of its own: its disk's is one folder up.
    std::optional<bool> readRotational(uint64_t device) const {
        const std::string base = environment().systemPath("/sys/dev/block/") + std::to_string(device >> 32) + ":" +
                                 std::to_string(device & 0xffffffffu);
        // A paravirtual disk does not know what stores it and says it turns: the one measured here read a
        // tree 3.5 times faster with 16 readers than with one, which no turning disk does.
        for (const char* bus : {"/device/modalias", "/../device/modalias"}) {
            std::ifstream in(base + bus);
            std::string alias;
            if (in >> alias) {
                if (alias.starts_with("virtio:") || alias.starts_with("xen:")) return std::nullopt;
                break;
            }
        }
        for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
            std::ifstream in(base + queue);
            int value = -1;
            if (in >> value && (value == 0 || value == 1)) return value == 1;
        }
        return std::nullopt;
    }

    std::mutex lock_;
    std::unordered_map<uint64_t, std::optional<bool>> answers_;
};

}  // namespace

std::shared_ptr<BlockDevices> makeBlockDevices() {
    return std::make_shared<LinuxBlockDevices>();
}

}  // namespace mm::platform
