#pragma once
// One volume of the disk list, made from a volume description (VolumeMgr.h).
#include <cstdint>
#include <string>

#include "core/common/PropertyList.h"

namespace mm {

struct VolumeObj {
    std::string volumeName;
    std::string BusProtocol;
    bool bCanEject = false;  // false: an internal volume, true: an external one
    std::string volumeTotalSize;  // size texts
    std::string diskType;         // the file system's display name
    std::string volumeFreeSize;
    std::string volumePath;  // the device identifier
    std::string parentWholeDisk;
    std::string volumeMountPoint;
    std::string diskUUID;
    int64_t volumeTotalSizeNum = 0;
    int64_t volumeFreeSizeNum = 0;
    bool isWritable = false;

    // The fields of the record, from a volume description.
    static VolumeObj fromDescription(const plist::Dictionary& description);
    bool operator==(const VolumeObj&) const = default;
};

}  // namespace mm
