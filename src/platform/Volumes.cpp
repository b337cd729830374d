#include "platform/Volumes.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Volumes> gSlot(hostVolumes);
}  // namespace

Volumes& volumes() {
    return gSlot.get();
}
void setVolumes(std::shared_ptr<Volumes> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
