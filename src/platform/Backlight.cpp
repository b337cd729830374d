/*
 * Keeps the process-wide backlight service in one slot shared by the three functions below.
 */
#include "platform/Backlight.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Backlight> gSlot("backlight");
}  // namespace

Backlight& backlight() {
    return gSlot.get();
}
// Ownership is shared: a caller that keeps its own pointer keeps the instance alive too.
void setBacklight(std::shared_ptr<Backlight> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<Backlight> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
