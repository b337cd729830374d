#pragma once
// What a reader of many files wants to know of the storage under them: whether the device seeks (a
// spinning disk serves one stream well and many badly), and where a file's data lies on it, so files can
// be read in the order of the device rather than sought back and forth.
#include <cstdint>
#include <memory>
#include <optional>

namespace mm::platform {

class BlockDevices {
  public:
    virtual ~BlockDevices() = default;
    // Whether the block device with this number turns; nullopt when it cannot be told. The number is the
    // directory reader's (EntryStat::device: the major number in the high 32 bits, the minor in the low);
    // nothing is known of a network share, a memory file system or a volume of several devices.
    virtual std::optional<bool> isRotational(uint64_t device) = 0;
    // The device offset, in bytes, where the data of the open file `fd` begins; nullopt when the file
    // system does not say (or the file has no data on the device).
    virtual std::optional<uint64_t> firstExtent(int fd) = 0;
};

// The process-wide service: the host's unless a test installs another (nullptr restores the host's).
BlockDevices& blockDevices();
void setBlockDevices(std::shared_ptr<BlockDevices> devices);
void installHost(std::shared_ptr<BlockDevices> (*makeHost)());

}  // namespace mm::platform
