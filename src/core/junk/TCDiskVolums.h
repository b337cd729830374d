#pragma once
// The mounted volumes, from the kernel's mount table and statvfs. The kind of each volume is decided
// from what the kernel tells about its device (network file system, optical drive, a disk on an
// external bus, a removable medium, otherwise fixed). All kernel files are read through the
// environment's system paths, so a re-rooted system brings its own mount table.
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/ImageRef.h"

namespace mm {

enum TCVolumeType : uint64_t {
    kVolumeFixed = 1,
    kVolumeExternalBus = 2,
    kVolumeCDorDVD = 3,
    kVolumeNetwork = 4,
    kVolumeRemovable = 5,
};

struct TCVolumDetail {
    int16_t volRefNumber = 0;
    uint64_t volType = 0;
    bool bIsDefaultVol = false;
    std::string volumeName;
    std::string freeSpace;
    std::string totalSpace;
    std::string volRootDir;        // where the volume's files are reached (under the system root)
    std::string volumeMountPoint;  // the mount point as the mount table names it
    ImageRef volIcon;
    bool bCanEject = false;
    uint64_t nTotalSize = 0;
    uint64_t nFreeSize = 0;
};

// What the kernel tells about a volume's device.
struct TCVolumeFacts {
    std::string fileSystemType;
    bool isOptical = false;      // a CD or DVD drive
    bool onExternalBus = false;  // USB, FireWire, Thunderbolt
    bool isRemovable = false;    // the medium can be taken out
};

class TCDiskVolums {
  public:
    TCDiskVolums();
    // Enumerates afresh.
    const std::vector<TCVolumDetail>& allDiskVolums();

    static bool isNetworkVolume(const std::string& fileSystemType);
    static uint64_t getVolumeType(const TCVolumeFacts& facts);
    static bool volIsEjectable(uint64_t volType);

  private:
    void enumVolumesInfo();
    std::vector<TCVolumDetail> volumesArr;
};

}  // namespace mm
