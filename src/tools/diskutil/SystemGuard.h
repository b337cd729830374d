#pragma once
// The volumes the disk tool never erases, reformats, unmounts or ejects, whatever it is asked: those of
// the disk that holds the running system (the mounts of "/", /boot, /usr, /var, /home and swap).
#include <optional>
#include <string>

#include "tools/diskutil/HostLayout.h"

namespace mm::diskutil {

// Why `device` may not be touched, or nullopt. Judged on the layout (every member of the device's
// disk) and, whatever the layout says, on the kernel's own mount table and swap list against the
// device node's number, so no listing can talk the tool into the system disk.
std::optional<std::string> refusalForSystem(const HostLayout& layout, const BlockDevice& device);

}  // namespace mm::diskutil
