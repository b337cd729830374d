#include "platform/MountEvents.h"

#include <mutex>

namespace mm::platform {

std::shared_ptr<MountEventSource> hostMountEventSource();

namespace {
std::mutex gLock;
std::shared_ptr<MountEventSource> gSource;
}  // namespace

std::shared_ptr<MountEventSource> mountEventSource() {
    std::lock_guard guard(gLock);
    if (!gSource) gSource = hostMountEventSource();
    return gSource;
}

void setMountEventSource(std::shared_ptr<MountEventSource> source) {
    std::lock_guard guard(gLock);
    gSource = std::move(source);
}

}  // namespace mm::platform
