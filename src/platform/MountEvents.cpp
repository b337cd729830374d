/*
 * Hands out the mount event source as a shared_ptr, so a caller blocked in watch() can keep its
 * source alive after another is set.
 */
#include "platform/MountEvents.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<MountEventSource> gSlot("mount events");
}  // namespace

std::shared_ptr<MountEventSource> mountEventSource() {
    return gSlot.share();
}
void setMountEventSource(std::shared_ptr<MountEventSource> source) {
    gSlot.set(std::move(source));
}
void installHost(std::shared_ptr<MountEventSource> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
