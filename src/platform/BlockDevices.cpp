#include "platform/BlockDevices.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<BlockDevices> gSlot(makeBlockDevices);
}  // namespace

BlockDevices& blockDevices() {
    return gSlot.get();
}
void setBlockDevices(std::shared_ptr<BlockDevices> devices) {
    gSlot.set(std::move(devices));
}

}  // namespace mm::platform
