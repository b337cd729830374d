// Lines look like "36 35 98:0 / /mnt rw,noatime shared:1 - ext4 /dev/sda1 rw": the mount id, its parent's,
// the device, the root within it, the mount point, its options, optional fields up to "-", then the type,
// the source and the super-block's options. Blanks and a few other bytes in fields are written as \ooo.
#include "platform/linux/MountInfo.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mm::platform {

namespace {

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

}  // namespace

bool forEachMount(const std::string& table, const std::function<bool(const MountInfoEntry&)>& visit) {
    std::ifstream in(table);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        MountInfoEntry mount;
        std::string parent, root, mountPoint, options, field;
        fields >> mount.id >> parent >> mount.deviceNumber >> root >> mountPoint >> options;
        while (fields >> field && field != "-") {
        }
        fields >> mount.fileSystemType >> mount.source;
        mount.mountPoint = unescape(mountPoint);
        mount.source = unescape(mount.source);
        if (mount.mountPoint.empty()) continue;
        if (!visit(mount)) break;
    }
    return true;
}

bool mountedBelow(int fd) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer) || buffer[0] != '/') return true;
    std::string folder(buffer, static_cast<size_t>(length));
    if (folder.back() != '/') folder.push_back('/');
    bool below = false;
    const bool read = forEachMount("/proc/self/mountinfo", [&](const MountInfoEntry& mount) {
        below = mount.mountPoint.size() > folder.size() && mount.mountPoint.compare(0, folder.size(), folder) == 0;
        return !below;
    });
    return below || !read;
}

}  // namespace mm::platform
