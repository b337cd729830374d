#pragma once
// The kernel's mount table (/proc/self/mountinfo), line by line.
#include <functional>
#include <string>

namespace mm::diskutil {

struct MountEntry {
    std::string deviceNumber;  // "major:minor"
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;
};

void forEachMount(const std::function<void(const MountEntry&)>& visit);

}  // namespace mm::diskutil
