#pragma once
// The volumes the disk module shows, asked of the disk tool: its disk and partition layout, then the
// details of every candidate, less the many system-only volumes a Mac carries (preboot, recovery, VM,
// update and hardware volumes, the data half of the system volume, EFI and boot support partitions,
// disk images, very small volumes). Each volume is described by a dictionary of strings and booleans
// (MakeVolumeInfo).
#include <optional>
#include <vector>

#include "core/common/PropertyList.h"

namespace mm {

class CVolumeMgr {
  public:
    // The volume descriptions in discovery order; nullopt within about a second of the previous
    // listing (the listing guard; cleared on the main queue) or when the disk tool could not be run.
    std::optional<std::vector<plist::Dictionary>> enumDiskVolumesInfo();
    // The info of one device ("disk2s1"), or nullopt for no identifier or unreadable output.
    std::optional<plist::Dictionary> EUGetDiskInfo(const char* deviceIdentifier);
    static plist::Dictionary MakeVolumeInfo(const plist::Dictionary& info);
    // Clears the listing guard.
    static void changeIValue();

  private:
    // The volumes among one whole-disk entry of the listing.
    void addVolumesOfDisk(const plist::Dictionary& disk, std::vector<plist::Dictionary>& result);
    bool childIsShown(const plist::Dictionary& child, const plist::Dictionary& info,
                      const plist::Dictionary& description);

    std::optional<std::string> recoveryIdentifier_;
    std::optional<std::string> booterIdentifier_;
};

}  // namespace mm
