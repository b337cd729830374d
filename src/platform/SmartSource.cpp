/*
 * Keeps one SMART source for the process and hands out shared ownership, so a caller's source
 * lives on after setSmartSource replaces it.
 */
#include "platform/SmartSource.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<SmartSource> gSlot("SMART source");
}  // namespace

std::shared_ptr<SmartSource> smartSource() {
    return gSlot.share();
}
void setSmartSource(std::shared_ptr<SmartSource> source) {
    gSlot.set(std::move(source));
}
void installHost(std::shared_ptr<SmartSource> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
