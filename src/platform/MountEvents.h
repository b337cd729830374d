#pragma once
// Mount and unmount events of the whole system: the host's source watches the kernel's mount table.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace mm::platform {

struct MountChange {
    std::vector<std::string> mounted;    // mount points that appeared
    std::vector<std::string> unmounted;  // mount points that went
};

class MountEventSource {
  public:
    virtual ~MountEventSource() = default;
    // Calls `changed` for every change, on the calling thread, until `stop` is requested.
    virtual void watch(std::stop_token stop, const std::function<void(const MountChange&)>& changed) = 0;
};

// The process-wide source: the host's unless a test installs another (nullptr restores the host's).
std::shared_ptr<MountEventSource> mountEventSource();
void setMountEventSource(std::shared_ptr<MountEventSource> source);
void installHost(std::shared_ptr<MountEventSource> (*makeHost)());

}  // namespace mm::platform
