#include "tools/diskutil/MountTable.h"

#include <fstream>
#include <sstream>

namespace mm::diskutil {

void forEachMount(const std::function<void(const MountEntry&)>& visit) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, root;
        MountEntry entry;
        fields >> id >> parent >> entry.deviceNumber >> root >> entry.mountPoint;
        const auto dash = line.find(" - ");
        if (dash != std::string::npos) {
            std::istringstream rest(line.substr(dash + 3));
            rest >> entry.fileSystemType >> entry.source;
        }
        visit(entry);
    }
}

}  // namespace mm::diskutil
