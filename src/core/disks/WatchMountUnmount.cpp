/*
 * A job runs the source's watch, and each non-empty list of mount points is copied into a task for
 * the main queue, where post calls the observers in the order they were added.
 */
#include "core/disks/WatchMountUnmount.h"

namespace mm {

WatchMountUnmount::WatchMountUnmount(std::shared_ptr<platform::MountEventSource> source) : source_(std::move(source)) {}

WatchMountUnmount::~WatchMountUnmount() {
    watching_.stop();
}

void WatchMountUnmount::registerNotifications() {
    // Without a source nothing is started, and a repeated call while the job runs has no effect.
    if (!source_ || watching_.running()) return;
    watching_.start([this, source = source_](std::stop_token stop) {
        source->watch(stop, [this](const platform::MountChange& change) {
            if (!change.mounted.empty()) {
                dispatch::main(receiver_, [this, points = change.mounted] { post(MCVolumeMountNotification, points); });
            }
            if (!change.unmounted.empty()) {
                dispatch::main(receiver_,
                               [this, points = change.unmounted] { post(MCVolumeUnmountNotification, points); });
            }
        });
    });
}

void WatchMountUnmount::post(const char* name, const std::vector<std::string>& mountPoints) {
    for (const auto& observer : observers_) observer(name, mountPoints);
}

}  // namespace mm
