#include "platform/SmcController.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<SmcController> gSlot(makeSmcController);
}  // namespace

SmcController& smcController() {
    return gSlot.get();
}
void setSmcController(std::shared_ptr<SmcController> controller) {
    gSlot.set(std::move(controller));
}

}  // namespace mm::platform
