/*
 * Gives readers of storage one process-wide device service, held in a slot that the functions
 * below fill and read.
 */
#include "platform/BlockDevices.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
// Internal to this file, so the service is changed only through these functions.
constinit ServiceSlot<BlockDevices> gSlot("block devices");
}  // namespace

BlockDevices& blockDevices() {
    return gSlot.get();
}
void setBlockDevices(std::shared_ptr<BlockDevices> devices) {
    gSlot.set(std::move(devices));
}
void installHost(std::shared_ptr<BlockDevices> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
