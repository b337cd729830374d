/*
 * Decides whether a device shares a disk with the running system. The mount points in the layout
 * are checked first, for the whole disk and its partitions. Then the device node's number is
 * reduced to whole disks through sysfs and compared with the disks found the same way behind the
 * kernel's mounts and swap list. A match in either check refuses the device.
 */
#include "tools/diskutil/SystemGuard.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/diskutil/MountTable.h"

namespace mm::diskutil {

namespace {

const std::set<std::string> kSystemMounts = {"/", "/boot", "/boot/efi", "/usr", "/var", "/home", "[SWAP]"};

using DeviceNumber = std::pair<unsigned, unsigned>;

std::optional<DeviceNumber> parseNumber(const std::string& text) {
    unsigned major = 0, minor = 0;
    if (std::sscanf(text.c_str(), "%u:%u", &major, &minor) != 2) return std::nullopt;
    return DeviceNumber{major, minor};
}

std::optional<DeviceNumber> nodeNumber(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return std::nullopt;
    return DeviceNumber{major(st.st_rdev), minor(st.st_rdev)};
}

std::string sysFolder(DeviceNumber n) {
    return "/sys/dev/block/" + std::to_string(n.first) + ":" + std::to_string(n.second);
}

// The whole disks a device lives on: itself or its disk for a partition, and, for a mapped device
// (LVM, encryption), the disks of what it is made of.
void wholeDisksOf(DeviceNumber n, std::set<DeviceNumber>& out, int depth = 0) {
    // Bounds the walk through stacked devices. A logical volume on an encrypted partition uses
    // depths 0, 1 and 2.
    if (depth > 8) return;
    char resolved[PATH_MAX];
    if (!::realpath(sysFolder(n).c_str(), resolved)) {
        // Without a sysfs folder the device stands for itself, so there is still a number to
        // compare.
        out.insert(n);
        return;
    }
    std::string folder = resolved;
    struct stat st {};
    // A partition's folder lies inside its disk's and has a "partition" file: .../sda/sda2 becomes
    // .../sda, whose "dev" file gives the disk's number.
    if (::stat((folder + "/partition").c_str(), &st) == 0) folder = folder.substr(0, folder.rfind('/'));
    std::ifstream dev(folder + "/dev");
    std::string text;
    std::getline(dev, text);
    if (auto whole = parseNumber(text)) out.insert(*whole);
    else out.insert(n);
    // Read from the device's own folder, not the disk's. A mapped device has already been added
    // itself, and the disks below it join the same set.
    if (DIR* slaves = ::opendir((std::string(resolved) + "/slaves").c_str())) {
        while (dirent* e = ::readdir(slaves)) {
            if (e->d_name[0] == '.') continue;
            if (auto inner = nodeNumber(std::string("/dev/") + e->d_name)) wholeDisksOf(*inner, out, depth + 1);
        }
        ::closedir(slaves);
    }
}

// The device numbers behind the system's mounts and swap, as the kernel lists them.
std::set<DeviceNumber> systemDisksOfKernel() {
    std::set<DeviceNumber> disks;
    forEachMount([&](const MountEntry& m) {
        if (!kSystemMounts.count(m.mountPoint)) return;
        // Major 0 marks a mount without a block device number of its own, as btrfs has; the source
        // path on the next line can still lead to the disk.
        if (auto n = parseNumber(m.deviceNumber); n && n->first != 0) wholeDisksOf(*n, disks);
        if (auto n = nodeNumber(m.source)) wholeDisksOf(*n, disks);
    });
    std::string line;
    std::ifstream swaps("/proc/swaps");
    std::getline(swaps, line);  // the heading
    while (std::getline(swaps, line)) {
        std::istringstream fields(line);
        std::string source;
        fields >> source;
        if (auto n = nodeNumber(source)) wholeDisksOf(*n, disks);
    }
    return disks;
}

bool holdsSystemMount(const BlockDevice& d) {
    for (const auto& point : d.mountPoints)
        if (kSystemMounts.count(point)) return true;
    return false;
}

}  // namespace

std::optional<std::string> refusalForSystem(const HostLayout& layout, const BlockDevice& device) {
    const std::string refusal = device.name + " is on the disk that holds the running system";
    const BlockDevice* disk = layout.wholeDiskOf(device);
    if (disk) {
        if (holdsSystemMount(*disk)) return refusal;
        for (const auto& part : disk->partitions)
            if (holdsSystemMount(part)) return refusal;
    }
    if (auto n = nodeNumber(device.path)) {
        std::set<DeviceNumber> mine;
        wholeDisksOf(*n, mine);
        const std::set<DeviceNumber> system = systemDisksOfKernel();
        // A device may span several disks, and one in common with the system is enough to refuse.
        for (const auto& whole : mine)
            if (system.count(whole)) return refusal;
    }
    return std::nullopt;
}

}  // namespace mm::diskutil
