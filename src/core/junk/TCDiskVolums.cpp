#include "core/junk/TCDiskVolums.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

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

// Mount-table fields escape blanks and a few other bytes as \ooo.
std::string unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::strtol(octal.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The block device of a mount source ("/dev/sdb1"), examined through sysfs: its whole disk tells
// whether it is optical, removable or on an external bus.
TCVolumeFacts deviceFacts(const std::string& source, const std::string& fileSystemType) {
    TCVolumeFacts facts;
    facts.fileSystemType = fileSystemType;
    if (source.rfind("/dev/", 0) != 0) return facts;
    const auto& env = platform::environment();
    std::string name = source.substr(source.rfind('/') + 1);
    const std::string classPath = env.systemPath("/sys/class/block/" + name);
    struct stat st {};
    if (::stat((classPath + "/partition").c_str(), &st) == 0) {
        const std::string parent = resolved(classPath + "/..");
        if (!parent.empty()) name = parent.substr(parent.rfind('/') + 1);
    }
    const std::string block = env.systemPath("/sys/block/" + name);
    facts.isOptical = name.rfind("sr", 0) == 0 || readFirstLine(block + "/device/type") == "5";
    facts.isRemovable = readFirstLine(block + "/removable") == "1";
    const std::string device = resolved(block);
    facts.onExternalBus = device.find("/usb") != std::string::npos ||
                          device.find("/firewire") != std::string::npos ||
                          device.find("/thunderbolt") != std::string::npos;
    return facts;
}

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

const std::vector<TCVolumDetail>& TCDiskVolums::allDiskVolums() {
    volumesArr.clear();
    enumVolumesInfo();
    return volumesArr;
}

bool TCDiskVolums::isNetworkVolume(const std::string& fileSystemType) {
    return kNetworkFileSystems.count(fileSystemType) > 0;
}

uint64_t TCDiskVolums::getVolumeType(const TCVolumeFacts& facts) {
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
    const std::string table = env.systemPath("/proc/self/mountinfo");
    std::ifstream in(table);
    if (!in) {
        logLine(format(junk::texts::kCouldNotReadMountTable, table.c_str()));
        return;
    }
    std::set<std::string> seen;
    std::string line;
    int16_t index = 0;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint, options, field;
        fields >> id >> parent >> devno >> root >> mountPoint >> options;
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        mountPoint = unescape(mountPoint);
        if (mountPoint.empty() || kPseudoFileSystems.count(type) || !seen.insert(mountPoint).second) continue;

        TCVolumDetail volume;
        volume.volumeMountPoint = mountPoint;
        volume.volRootDir = env.systemPath(mountPoint);
        struct statvfs vfs {};
        if (::statvfs(volume.volRootDir.c_str(), &vfs) != 0) continue;
        volume.nTotalSize = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        if (volume.nTotalSize == 0) continue;
        volume.nFreeSize = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        volume.totalSpace = CommUti::convertVolSpace(volume.nTotalSize);
        volume.freeSpace = CommUti::convertVolSpace(volume.nFreeSize);
        volume.volumeName = lastComponent(mountPoint);
        volume.volRefNumber = ++index;
        volume.bIsDefaultVol = mountPoint == "/";
        volume.volIcon = ImageRef::fileIcon(volume.volRootDir);
        volume.volType = getVolumeType(deviceFacts(unescape(source), type));
        volume.bCanEject = volIsEjectable(volume.volType);
        volumesArr.push_back(std::move(volume));
    }
}

}  // namespace mm
