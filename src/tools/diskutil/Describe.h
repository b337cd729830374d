#pragma once
// The property lists of "list -plist" and "info -plist", in the keys and forms a Mac's disk tool uses.
#include "core/common/PropertyList.h"
#include "tools/diskutil/HostLayout.h"

namespace mm::diskutil {

plist::Value describeList(const HostLayout& layout);
plist::Value describeInfo(const HostLayout& layout, const BlockDevice& device);

// The file system's display name ("MS-DOS (FAT32)", "ExFAT"...); "" for what is no volume (swap,
// a physical volume of an LVM, an encrypted container).
std::string fileSystemName(const BlockDevice& device);
// "USB", "PCI-Express", "SATA", "Disk Image"... from the device's transport.
std::string busProtocol(const HostLayout& layout, const BlockDevice& device);
bool ejectable(const HostLayout& layout, const BlockDevice& device);

}  // namespace mm::diskutil
