/*
 * Forwards to one controller slot for the process; the reference smcController returns owns
 * nothing, so don't keep it across a setSmcController call.
 */
#include "platform/SmcController.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<SmcController> gSlot("SMC controller");
}  // namespace

SmcController& smcController() {
    return gSlot.get();
}
void setSmcController(std::shared_ptr<SmcController> controller) {
    gSlot.set(std::move(controller));
}
void installHost(std::shared_ptr<SmcController> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
