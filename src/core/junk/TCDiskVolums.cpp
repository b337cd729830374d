/*
 * Reads the mount table and turns each usable mount into a volume record with its sizes, type and
 * display texts. Kernel mounts, repeated mount points and mounts that report no size are left out.
 * The list is filled on construction and rebuilt from scratch on every request, so a caller sees
 * the current mounts. The type is decided from the mount's facts, and whether it can be ejected
 * follows from the type.
 */
#include "core/junk/TCDiskVolums.h"

#include <sys/statvfs.h>

#include <set>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/junk/Texts.h"
#include "platform/Environment.h"

namespace mm {

namespace {

constexpr size_t kInitialCapacity = 10;

const std::set<std::string> kNetworkFileSystems = {"nfs",        "nfs4",        "cifs",  "smb3",      "smbfs",
                                                   "afs",        "9p",          "ceph",  "glusterfs", "davfs",
                                                   "fuse.sshfs", "fuse.rclone", "afpfs", "ncpfs"};
// Kernel bookkeeping mounts are not volumes a user has.
const std::set<std::string> kPseudoFileSystems = {
    "proc",      "sysfs",       "cgroup",     "cgroup2", "devpts",   "mqueue",  "debugfs",
    "tracefs",   "securityfs",  "pstore",     "bpf",     "configfs", "fusectl", "autofs",
    "hugetlbfs", "binfmt_misc", "rpc_pipefs", "nsfs",    "efivarfs", "devtmpfs"};

// The root is handled first because cutting after its only slash would leave an empty name.
// "/Volumes/USB" gives "USB".
std::string lastComponent(const std::string& path) {
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TCDiskVolums::TCDiskVolums() {
    volumesArr.reserve(kInitialCapacity);
    enumVolumesInfo();
}

// The list is cleared first because the enumeration only appends. The returned reference points at
// this object's list, so the next call changes what the caller sees.
const std::vector<TCVolumDetail>& TCDiskVolums::allDiskVolums() {
    volumesArr.clear();
    enumVolumesInfo();
    return volumesArr;
}

bool TCDiskVolums::isNetworkVolume(const std::string& fileSystemType) {
    return kNetworkFileSystems.count(fileSystemType) > 0;
}

bool TCDiskVolums::isPseudoFileSystem(const std::string& fileSystemType) {
    return kPseudoFileSystems.count(fileSystemType) > 0;
}

// The first matching fact wins, so the order is a priority: an optical drive on an external bus
// counts as a CD or DVD, and a removable disk on an external bus counts as external.
uint64_t TCDiskVolums::getVolumeType(const platform::MountedVolume& facts) {
    if (isNetworkVolume(facts.fileSystemType)) return kVolumeNetwork;
    if (facts.isOptical) return kVolumeCDorDVD;
    if (facts.onExternalBus) return kVolumeExternalBus;
    if (facts.isRemovable) return kVolumeRemovable;
    return kVolumeFixed;
}

bool TCDiskVolums::volIsEjectable(uint64_t volType) {
    return volType != kVolumeFixed;
}

void TCDiskVolums::enumVolumesInfo() {
    const auto& env = platform::environment();
    const platform::MountTable table = platform::volumes().mountTable();
    if (!table.readable) {
        logLine(format(junktexts::kCouldNotReadMountTable, table.source.c_str()));
        return;
    }
    std::set<std::string> seen;
    int16_t index = 0;
    for (const auto& mount : table.volumes) {
        const std::string& mountPoint = mount.mountPoint;
        // A pseudo file system is rejected before its mount point is remembered, so it cannot hide
        // a real volume mounted at the same place. Among the others, the first mount at a point
        // wins.
        if (isPseudoFileSystem(mount.fileSystemType) || !seen.insert(mountPoint).second) continue;
        TCVolumDetail volume;
        volume.volumeMountPoint = mountPoint;
        volume.volRootDir = env.systemPath(mountPoint);
        struct statvfs vfs {};
        if (::statvfs(volume.volRootDir.c_str(), &vfs) != 0) continue;
        // Widened before multiplying so a narrow block count cannot overflow: 2,000,000 blocks of
        // 4,096 bytes are 8,192,000,000 bytes, more than 32 bits hold.
        volume.nTotalSize = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        if (volume.nTotalSize == 0) continue;
        // f_bavail counts the blocks an ordinary user can still fill, which can be fewer than all
        // free blocks.
        volume.nFreeSize = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        volume.totalSpace = CommUti::convertVolSpace(volume.nTotalSize);
        volume.freeSpace = CommUti::convertVolSpace(volume.nFreeSize);
        volume.volumeName = lastComponent(mountPoint);
        // Counted only for mounts that passed the checks above, so numbers start at 1 and have no
        // gaps.
        volume.volRefNumber = ++index;
        volume.bIsDefaultVol = mountPoint == "/";
        volume.volIcon = ImageRef::fileIcon(volume.volRootDir);
        volume.volType = getVolumeType(mount);
        volume.bCanEject = volIsEjectable(volume.volType);
        volumesArr.push_back(std::move(volume));
    }
}

}  // namespace mm
