#include "platform/HostStatistics.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<HostStatistics> gSlot(makeHostStatistics);
}  // namespace

HostStatistics& hostStatistics() {
    return gSlot.get();
}
void setHostStatistics(std::shared_ptr<HostStatistics> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
