#include "platform/Inhibit.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<IdleInhibitor> gSlot(hostIdleInhibitor);
}

IdleInhibitor& idleInhibitor() {
    return gSlot.get();
}

void setIdleInhibitor(std::shared_ptr<IdleInhibitor> inhibitor) {
    gSlot.set(std::move(inhibitor));
}

}  // namespace mm::platform
