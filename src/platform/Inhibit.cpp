/*
 * Gives access to one shared idle inhibitor; idleInhibitor() returns a plain reference, so the
 * caller gets no share in its ownership.
 */
#include "platform/Inhibit.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<IdleInhibitor> gSlot("idle inhibitor");
}

IdleInhibitor& idleInhibitor() {
    return gSlot.get();
}

void setIdleInhibitor(std::shared_ptr<IdleInhibitor> inhibitor) {
    gSlot.set(std::move(inhibitor));
}

void installHost(std::shared_ptr<IdleInhibitor> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
