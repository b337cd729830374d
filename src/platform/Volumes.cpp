/*
 * Holds the process's one Volumes instance in a slot; a reference from volumes() must not be kept
 * across setVolumes.
 */
#include "platform/Volumes.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Volumes> gSlot("volumes");
}  // namespace

Volumes& volumes() {
    return gSlot.get();
}
void setVolumes(std::shared_ptr<Volumes> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<Volumes> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
