#pragma once
// The kernel's mount table as this process sees it (/proc/self/mountinfo), one mount at a time.
#include <cstdint>
#include <functional>
#include <string>

namespace mm::platform {

struct MountInfoEntry {
    uint64_t id = 0;           // what statx reports as the mount id
    std::string deviceNumber;  // "major:minor"
    std::string mountPoint;    // unescaped, as this process sees it
    std::string fileSystemType;
    std::string source;  // unescaped
};

// Hands each line of a mountinfo file to `visit` until it answers false. False when the file cannot be read.
bool forEachMount(const std::string& table, const std::function<bool(const MountInfoEntry&)>& visit);

// Whether something is mounted anywhere below the open folder `fd`; true when that cannot be told.
bool mountedBelow(int fd);

}  // namespace mm::platform
