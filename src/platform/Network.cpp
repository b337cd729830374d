#include "platform/Network.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Network> gSlot(hostNetwork);
}  // namespace

Network& network() {
    return gSlot.get();
}
void setNetwork(std::shared_ptr<Network> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
