#pragma once
// The mounted volumes as the host's mount table tells them, with what the host knows of each one's
// device. Which of them count as volumes a user has, and of which kind, is decided by the callers.
#include <memory>
#include <string>
#include <vector>

namespace mm::platform {

struct MountedVolume {
    std::string mountPoint;  // as the mount table names it
    std::string fileSystemType;
    std::string source;          // what is mounted ("/dev/sdb1", "server:/export")
    bool isOptical = false;      // a CD or DVD drive
    bool onExternalBus = false;  // USB, FireWire, Thunderbolt
    bool isRemovable = false;    // the medium can be taken out
};

struct MountTable {
    std::string source;                  // where the table was read (for a log line)
    bool readable = false;               // false: no volumes could be told at all
    std::vector<MountedVolume> volumes;  // in the table's order, one per mount
};

class Volumes {
  public:
    virtual ~Volumes() = default;
    virtual MountTable mountTable() const = 0;
};

// The process-wide volume list: the host's unless a test installs another (nullptr restores the host's).
Volumes& volumes();
void setVolumes(std::shared_ptr<Volumes> instance);
void installHost(std::shared_ptr<Volumes> (*makeHost)());

}  // namespace mm::platform
