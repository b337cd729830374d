#pragma once
// Re-posts the system's mount and unmount events as "MCVolumeMount" and "MCVolumeUnmount" to its
// observers on the main queue. The watching is a job of its own; it ends with the object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "platform/MountEvents.h"

namespace mm {

inline constexpr const char* MCVolumeMountNotification = "MCVolumeMount";
inline constexpr const char* MCVolumeUnmountNotification = "MCVolumeUnmount";

class WatchMountUnmount {
  public:
    // name: one of the two notification names; mountPoints: the volumes it is about.
    using Observer = std::function<void(const std::string& name, const std::vector<std::string>& mountPoints)>;

    explicit WatchMountUnmount(std::shared_ptr<platform::MountEventSource> source = platform::mountEventSource());
    ~WatchMountUnmount();

    void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }
    void registerNotifications();

  private:
    void post(const char* name, const std::vector<std::string>& mountPoints);

    std::shared_ptr<platform::MountEventSource> source_;
    std::vector<Observer> observers_;
    Job watching_;
    dispatch::Receiver receiver_;
};

}  // namespace mm
