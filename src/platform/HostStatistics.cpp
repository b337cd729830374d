/*
 * Routes the getter, the setter and the host factory to one slot, which constinit makes ready
 * before any dynamic initialiser runs.
 */
#include "platform/HostStatistics.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<HostStatistics> gSlot("host statistics");
}  // namespace

HostStatistics& hostStatistics() {
    return gSlot.get();
}
void setHostStatistics(std::shared_ptr<HostStatistics> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<HostStatistics> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
