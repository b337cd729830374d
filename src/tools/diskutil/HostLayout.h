#pragma once
// This host's disks and partitions as the disk tool sees them: lsblk's tree (its JSON), completed by
// blkid where no device manager filled in the file-system facts, by /sys for disk images, and by
// statvfs for free space.
//
// Test seam: MM_DISKUTIL_LSBLK names a file holding lsblk JSON to read instead of running lsblk (and
// then nothing of the file is completed from the host), MM_DISKUTIL_SYS a folder standing in for /sys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mm::diskutil {

struct BlockDevice {
    std::string name;  // the kernel's name: sda, sda1, loop0, nvme0n1p2
    std::string path;  // /dev/<name>
    std::string type;  // disk, part, loop, rom, lvm, crypt...
    std::string parent;  // the whole disk of a partition ("" for a whole disk)
    int64_t size = 0;
    std::string fsType, fsVersion, label, uuid, partUuid, partType, partTableType, majMin;
    std::vector<std::string> mountPoints;
    bool removable = false, hotplug = false, readOnly = false;
    std::string transport;
    int64_t fsAvail = -1;  // free bytes as lsblk reported them; -1 when it did not
    bool diskImage = false;  // a loop device backed by a file
    std::vector<BlockDevice> partitions;  // of a whole disk

    bool isWholeDisk() const { return parent.empty(); }
    std::string mountPoint() const { return mountPoints.empty() ? std::string() : mountPoints.front(); }
};

struct HostLayout {
    std::vector<BlockDevice> disks;  // whole disks, each with its partitions
    bool fromFixture = false;

    // A whole disk or partition by kernel name.
    const BlockDevice* find(const std::string& name) const;
    const BlockDevice* wholeDiskOf(const BlockDevice& device) const;
};

// nullopt (with a line on stderr) when lsblk cannot be run or read.
std::optional<HostLayout> readHostLayout();
// The same from lsblk JSON text (used for the fixture and for what lsblk printed).
std::optional<HostLayout> layoutFromLsblkJson(const std::string& json, const std::string& sysRoot);

// Free bytes of a mounted device (statvfs of its mount point; lsblk's figure for a fixture); 0 if unknown.
int64_t freeBytes(const HostLayout& layout, const BlockDevice& device);
// Whether the device's file system is mounted read-only (or the device itself is).
bool mountedReadOnly(const HostLayout& layout, const BlockDevice& device);

// Resolves what a caller names a volume by: a kernel name with or without "/dev/", "/Volumes/NAME[/]"
// (the volume of that name wherever this host mounted it), a mount point, or a disk or volume UUID.
// Answers the device, or nullptr with `error` set.
const BlockDevice* resolveDevice(const HostLayout& layout, const std::string& what, std::string& error);

}  // namespace mm::diskutil
