#pragma once
// The disk tool's operations on this host. Each answers the tool's exit status: 0 when done, non-zero
// after a line on stderr. Mounting, unmounting and ejecting go through udisks2 (udisksctl, as the
// user); where udisks2 is not installed and the tool runs as root, through mount, umount and losetup.
#include <string>

#include "tools/diskutil/HostLayout.h"

namespace mm::diskutil {

int mountVolume(const HostLayout& layout, const std::string& what);
int unmountVolume(const HostLayout& layout, const std::string& what);
int ejectDisk(const HostLayout& layout, const std::string& what);
int renameVolume(const HostLayout& layout, const std::string& what, const std::string& name);
// `fileSystem` as a Mac names it ("ExFAT", "MS-DOS FAT32", "Journaled HFS+"), or a display name.
int eraseVolume(const HostLayout& layout, const std::string& fileSystem, const std::string& name,
                const std::string& what);
// Erases a volume again with its own file system and name.
int reformatVolume(const HostLayout& layout, const std::string& what);
// The checker's output is written as it comes; a mounted volume is unmounted for a repair and mounted
// again after it.
int verifyVolume(const HostLayout& layout, const std::string& what);
int repairVolume(const HostLayout& layout, const std::string& what);

}  // namespace mm::diskutil
