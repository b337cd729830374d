// The mounted volumes of this host: the kernel's mount table, and sysfs for what a block device is. The
// kernel's files are read through the environment's system paths, so a re-rooted system (a sample, a
// test) brings its own.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/Environment.h"
#include "platform/Volumes.h"
#include "platform/linux/MountInfo.h"

namespace mm::platform {

namespace {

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

// A block device ("/dev/sdb1") examined through sysfs: its whole disk tells whether it is optical,
// removable or on an external bus.
void addDeviceFacts(MountedVolume& volume) {
    if (volume.source.rfind("/dev/", 0) != 0) return;
    const auto& env = environment();
    std::string name = volume.source.substr(volume.source.rfind('/') + 1);
    const std::string classPath = env.systemPath("/sys/class/block/" + name);
    struct stat st {};
    if (::stat((classPath + "/partition").c_str(), &st) == 0) {
        const std::string parent = resolved(classPath + "/..");
        if (!parent.empty()) name = parent.substr(parent.rfind('/') + 1);
    }
    const std::string block = env.systemPath("/sys/block/" + name);
    volume.isOptical = name.rfind("sr", 0) == 0 || readFirstLine(block + "/device/type") == "5";
    volume.isRemovable = readFirstLine(block + "/removable") == "1";
    const std::string device = resolved(block);
    volume.onExternalBus = device.find("/usb") != std::string::npos ||
                           device.find("/firewire") != std::string::npos ||
                           device.find("/thunderbolt") != std::string::npos;
}

class LinuxVolumes final : public Volumes {
  public:
    MountTable mountTable() const override {
        MountTable table;
        table.source = environment().systemPath("/proc/self/mountinfo");
        table.readable = forEachMount(table.source, [&](const MountInfoEntry& mount) {
            MountedVolume volume;
            volume.mountPoint = mount.mountPoint;
            volume.fileSystemType = mount.fileSystemType;
            volume.source = mount.source;
            addDeviceFacts(volume);
            table.volumes.push_back(std::move(volume));
            return true;
        });
        return table;
    }
};

}  // namespace

std::shared_ptr<Volumes> hostVolumes() {
    return std::make_shared<LinuxVolumes>();
}

}  // namespace mm::platform
