#pragma once
// What the shell asks of particular modules beyond the module protocol. A module controller that has
// the capability answers it from the matching ViewDelegate hook.
#include <string>
#include <vector>

namespace mm::app {

// One volume of the disk module's list, as far as the status item shows it.
struct VolumeSummary {
    std::string volumeName;
    std::string volumeFreeSize;  // size text
    std::string mountPoint;
};

// The disk module. The shell calls getallVolumes on the GUI thread right after creating it; the module
// loads its volume list in a job of its own (stopped and joined with the module) and answers the list on
// the GUI thread.
class DiskVolumeSource {
  public:
    virtual ~DiskVolumeSource() = default;
    virtual void getallVolumes() = 0;
    virtual std::vector<VolumeSummary> allVolumeArr() const = 0;
};

// The quick-actions module: re-reads the desktop's appearance for its dark-mode switch.
class DarkModeSwitchOwner {
  public:
    virtual ~DarkModeSwitchOwner() = default;
    virtual void changeDarkModeBut() = 0;
};

}  // namespace mm::app
