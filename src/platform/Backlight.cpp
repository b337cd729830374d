#include "platform/Backlight.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Backlight> gSlot(makeBacklight);
}  // namespace

Backlight& backlight() {
    return gSlot.get();
}
void setBacklight(std::shared_ptr<Backlight> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
