#pragma once
// The mounted volumes a user has, from the host's mount table (platform::volumes()) and statvfs. The
// rules are here: which mounts count (not the kernel's bookkeeping mounts, one per mount point, not
// empty) and the kind of each volume from what the host tells about its device (network file system,
// optical drive, a disk on an external bus, a removable medium, otherwise fixed).
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/ImageRef.h"
#include "platform/Volumes.h"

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

class TCDiskVolums {
  public:
    TCDiskVolums();
    // Enumerates afresh.
    const std::vector<TCVolumDetail>& allDiskVolums();

    static bool isNetworkVolume(const std::string& fileSystemType);
    static uint64_t getVolumeType(const platform::MountedVolume& facts);
    // Whether a mount is one of the kernel's bookkeeping mounts rather than a volume.
    static bool isPseudoFileSystem(const std::string& fileSystemType);
    static bool volIsEjectable(uint64_t volType);

  private:
    void enumVolumesInfo();
    std::vector<TCVolumDetail> volumesArr;
};

}  // namespace mm
